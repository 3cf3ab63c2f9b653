/*
 * Runs one play session: onEnter builds the panels and the board once, loads the stored counters,
 * then starts the first level and the 0.1 s tick. A finished touch makes the board return the
 * removed chain, which goes to onRemoveElements; points given to addScore reach the level manager,
 * the score widget and the flying label. A refresh clears the board, and its ready notification
 * starts the level again. The flags paused, gameOver_ and leaving_ are shared by pausing,
 * resuming, leaving and finishing and decide which of them may still act, so a new way out has to
 * test them too.
 */
#include "QvBaseGameLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "ModalAlert.h"
#include "PlatformWrapper.h"
#include "QvBaseBackground.h"
#include "QvComfort.h"
#include "QvGame.h"
#include "QvGameOverDialog.h"
#include "QvGameServiceIds.h"
#include "QvGrid.h"
#include "QvHintButton.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvOverlayPage.h"
#include "QvPlatformeManager.h"
#include "QvPoolBoardViewFactory.h"
#include "QvPoolManager.h"
#include "QvScoreWidget.h"
#include "QvScreenSwitch.h"
#include "QvToggleButton.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Random.h"
#include "render/Texture2D.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"
#include "zelString.h"

namespace {

constexpr const char* kTickKey = "qv_play_tick";
constexpr const char* kChainWindowKey = "qv_chain_window";
constexpr const char* kFieldRefreshKey = "qv_field_refresh";
constexpr float kTick = 0.1f;
constexpr float kChainWindow = 3.0f;
constexpr float kPanelSlide = 0.4f;
// A countdown stepped by 0.1 s ticks lands a hair off zero in float; this
// much counts as zero, so a 7 s wait is 70 ticks and not 71.
constexpr float kTimeEpsilon = 1e-3f;

QvBoardViewFactory* boardParts = nullptr;

// A factory given to setBoardParts wins. Otherwise the pool factory is built on first use and kept
// until the program ends, so its element size is the one the platform manager gave at that first
// call.
QvBoardViewFactory* partsForBoards() {
    if (boardParts) return boardParts;
    static std::unique_ptr<QvPoolBoardViewFactory> shared;
    if (!shared) {
        shared = std::make_unique<QvPoolBoardViewFactory>(
            QvPoolManager::sharedPoolManager(), QvPlatformeManager::manager()->getElementSize());
    }
    return shared.get();
}

void click() {
    zelSoundManager::sharedSoundManager()->playSound(0, 1, false);
}

bool isMovesMode(GameMode mode) {
    return mode == MODE_WHITE_STEP || mode == MODE_HARDCORE_STEP || mode == MODE_CASUAL_STEP;
}

// A strip of "bg_panels" repeated across the width of the screen.
eng::Sprite* panelStrip(int width) {
    eng::Texture2D* texture = QvPlatformeManager::manager()->getTexture("bg_panels", 0);
    if (!texture) {
        eng::log("QvBaseGameLayer: no bg_panels picture; the panel strip is left out");
        return eng::Sprite::create();
    }
    eng::TexParams params;
    params.wrapS = params.wrapT = eng::TextureWrap::Repeat;
    texture->setTexParameters(params);
    const float h = texture->getContentSize().height;
    return eng::Sprite::createWithTexture(texture, {0, 0, static_cast<float>(width), h});
}

const eng::Vector<ElementData>& noRecords() {
    static const eng::Vector<ElementData> empty;
    return empty;
}

}  // namespace

// Read when a layer builds its board in onEnter, so it affects only layers entered for the first
// time afterwards. Null brings back the shared pools.
void QvBaseGameLayer::setBoardParts(QvBoardViewFactory* parts) {
    boardParts = parts;
}

QvBaseGameLayer::QvBaseGameLayer(GameMode gameMode) : mode(gameMode) {}

bool QvBaseGameLayer::init() {
    if (!eng::Layer::init()) return false;
    zelSoundManager::sharedSoundManager()->playSound(0, 0, true);
    return true;
}

QvBaseGameLayer::~QvBaseGameLayer() {
    // The observers capture this, and onExit leaves them registered. Without this call the
    // notification centre would go on calling into a destroyed layer.
    eng::NotificationCenter::getInstance().removeAllObservers(this);
}

// onEnter reads the count back under the same key with a default of 0, so changing the suffix or
// the achievement id would make the stored count look like 0.
std::string QvBaseGameLayer::tipsKey() {
    return QvGameServiceIds::achievement("ACH_BONUS_USER") + "Tip";
}

std::string QvBaseGameLayer::shufflesKey() {
    return QvGameServiceIds::achievement("ACH_BONUS_USER") + "Shuffle";
}

QvGrid* QvBaseGameLayer::getGrid() const {
    return board ? dynamic_cast<QvGrid*>(board->getGrid()) : nullptr;
}

void QvBaseGameLayer::submit(float value, const char* achievement) const {
    PlatformWrapper::submitAchievement(value, QvGameServiceIds::achievement(achievement));
}

void QvBaseGameLayer::storeCounter(const std::string& key, int value) {
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(key, value);
    store.flush();
}

// --- entering ---------------------------------------------------------------------

void QvBaseGameLayer::onEnter() {
    eng::Layer::onEnter();
    if (board) return;  // entered before: everything below is built once
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    if (QvBaseBackground* background = QvBaseBackground::create()) addChild(background, -10);

    const int E = QvPlatformeManager::manager()->getElementSize();
    const int H = QvPlatformeManager::manager()->getHeight();
    flyingLabel = eng::RefPtr<QvLabelTTF>::adopt(QvLabelTTF::create("", static_cast<float>(E), {}));
    if (flyingLabel) {
        flyingLabel->setLableColor(LABEL_COLOR_GREEN);
        flyingLabel->setOpacity(130);
        addChild(flyingLabel.get());
    }

    // Both panels come before the board and the first level: they set boardTop and boardBottom for
    // setCorners and create the score widget that addScore writes to.
    createTopPanel();
    createBottomPanel();

    // Loaded before startLevel and addMoneyCount, which write elementsRemoved and coinsCollected
    // back to the store. With the order turned round, the saved totals would be overwritten with
    // 0.
    auto& store = eng::UserDefault::getInstance();
    elementsRemoved =
        store.getIntegerForKey(QvGameServiceIds::achievement("ACH_ELEMENTS_REMOVED"), 0);
    levelsCompleted =
        store.getIntegerForKey(QvGameServiceIds::achievement("ACH_LEVELS_COMPLETED"), 0);
    coinsCollected =
        store.getIntegerForKey(QvGameServiceIds::achievement("ACH_COINS_COLLECTED"), 0);
    tipsUsed = store.getIntegerForKey(tipsKey(), 0);
    shufflesUsed = store.getIntegerForKey(shufflesKey(), 0);

    runLength = 0;
    runKind = -1;

    boardHolder = eng::LayerColor::create({0, 0, 0, 0});
    boardHolder->setAnchorPoint({0.5f, 0.5f});
    board = QvGame::create(partsForBoards());
    board->setHost(this);
    boardHolder->addChild(board, 1);
    board->initGameWithMode(mode);
    // The panel edges are measured from the screen's centre and the corners from its bottom, hence
    // the added H / 2. With H = 960 and edges at -458 and 461 the board gets 22 and 941.
    board->setCorners(H / 2 + boardBottom, H / 2 + boardTop);
    addChild(boardHolder, -1);

    QvLevelManager::sharedLevelManager()->reset(mode, true);
    startLevel(true);
    addMoneyCount(0);

    scheduleOnce([this](float dt) { A_chainTimer(dt); }, kChainWindow, kChainWindowKey);
    schedule([this](float dt) { timerHandler(dt); }, kTickKey, kTick);

    auto& centre = eng::NotificationCenter::getInstance();
    observeBackground();
    centre.addObserver(this, "ButtonBack", [this](eng::Ref* sender) { togglePauseScreen(sender); });
    centre.addObserver(this, "FieldIsReady", [this](eng::Ref* sender) { fieldIsReady(sender); });
    // The rules ask from inside a move: the refresh starts on the next frame,
    // not under their feet.
    centre.addObserver(this, "FieldRefresh", [this](eng::Ref*) {
        scheduleOnce([this](float) { refreshField(nullptr); }, 0, kFieldRefreshKey);
    });
}

void QvBaseGameLayer::onExit() {
    eng::Layer::onExit();
}

void QvBaseGameLayer::observeBackground() {
    eng::NotificationCenter::getInstance().addObserver(
        this, "GoingToBackground", [this](eng::Ref* sender) { showPauseScreen(sender); });
}

void QvBaseGameLayer::createBottomPanel() {
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth(), H = manager->getHeight();
    bottomPanel = eng::Layer::create();

    eng::Sprite* strip = panelStrip(W);
    const float h = strip->getContentSize().height;
    strip->setAnchorPoint({0, 0});
    strip->setPosition(-W / 2.0f, -H / 2.0f - 0.644f * h);
    bottomPanel->addChild(strip, 1);
    panelOffset = static_cast<int>(h) / 2;

    pauseButton = QvToggleButton::create(
        this, "pause.png", static_cast<eng::SEL_CCControlHandler>(&QvBaseGameLayer::pauseTapped));
    if (pauseButton) {
        pauseButton->addFrame();
        pauseButton->setNewTouchEffect();
        const eng::Size b = pauseButton->getContentSize();
        pauseButton->setAnchorPoint({1, 0});
        pauseButton->setPosition(W / 2.0f - 0.2f * b.width, -H / 2.0f + 0.2f * b.height);
        bottomPanel->addChild(pauseButton, 2);
    }

    bottomPanel->setPosition(0, static_cast<float>(-panelOffset));
    bottomPanel->runAction(QvComfort::moveTo(
        eng::EaseElasticOut::create(eng::MoveTo::create(kPanelSlide, {0, 0}), 1.0f), kPanelSlide,
        {0, 0}));
    addChild(bottomPanel, 1);
    // The strip hangs 0.644 h below the screen, so the board's lower edge ends up 0.863 - 0.644 =
    // 0.219 h above the screen's. For h = 100 and H = 960 that is 86.3 - 544.4, cut to -458.
    boardBottom = static_cast<int>(0.863f * h + strip->getPositionY());
    // The three moves modes get neither a hint nor a shuffle button from here, which is why later
    // uses of both pointers check for null.
    if (isMovesMode(mode)) return;

    hintButton = QvHintButton::create(
        this, static_cast<eng::SEL_CCControlHandler>(&QvBaseGameLayer::hintTapped));
    if (hintButton) {
        const eng::Size s = hintButton->getContentSize();
        hintButton->setAnchorPoint({0, 0});
        hintButton->setPosition(-W / 2.0f + 0.2f * s.width, -H / 2.0f + 0.2f * s.height);
        bottomPanel->addChild(hintButton, 2);
    }
    shuffleButton = QvToggleButton::create(
        this, "refresh_field.png",
        static_cast<eng::SEL_CCControlHandler>(&QvBaseGameLayer::shuffleTapped));
    if (shuffleButton) {
        shuffleButton->addFrame();
        shuffleButton->setNewTouchEffect();
    }
    if (shuffleButton && hintButton) {
        const eng::Size h_ = hintButton->getContentSize();
        const eng::Size s = shuffleButton->getContentSize();
        shuffleButton->setAnchorPoint({0.5f, 0.5f});
        shuffleButton->setPosition(hintButton->getPositionX() + 1.1f * h_.width + 0.5f * s.width,
                                   -H / 2.0f + 0.2f * h_.height + 0.5f * s.height);
        bottomPanel->addChild(shuffleButton, 2);
    }
}

void QvBaseGameLayer::createTopPanel() {
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth(), H = manager->getHeight();
    topPanel = eng::Layer::create();

    eng::Sprite* strip = panelStrip(W);
    const float h = strip->getContentSize().height;
    strip->setAnchorPoint({0, 1});
    strip->setPosition(-W / 2.0f, H / 2.0f + 0.737f * h);
    topPanel->addChild(strip, 1);

    topPanel->setPosition(0, static_cast<float>(static_cast<int>(h) / 2));
    topPanel->runAction(QvComfort::moveTo(
        eng::EaseElasticOut::create(eng::MoveTo::create(kPanelSlide, {0, 0}), 1.0f), kPanelSlide,
        {0, 0}));
    addChild(topPanel, 1);

    scoreWidget = QvScoreWidget::create(hudFontSize(0.5f), false);
    // Centred on the panel (the endless screens): the score may take most of it.
    scoreWidget->setMaxWidth(0.9f * static_cast<float>(W));
    scoreWidget->setAnchorPoint({0.5f, 0.5f});
    scoreWidget->setPosition(0, H / 2.0f - 0.189f * 0.5f * h);
    topPanel->addChild(scoreWidget.get(), 2);
    // The strip rises 0.737 h above the screen, so the board ends 0.9238 - 0.737 = 0.1868 h below
    // the upper edge: 461 for h = 100 and H = 960.
    boardTop = static_cast<int>(strip->getPositionY() - 0.9238f * h);
}

// --- levels -------------------------------------------------------------------------

void QvBaseGameLayer::startLevel(bool fresh) {
    ++levelStarts;
    level = eng::RefPtr<QvGameSettings>::adopt(
        QvLevelManager::sharedLevelManager()->getCurrentLevel(mode));
    if (!level) {
        eng::log("QvBaseGameLayer: no level to start in mode %d", static_cast<int>(mode));
        return;
    }
    addScore(level->score, true, false);
    if (flyingLabel) flyingLabel->stopAllActions();
    board->start(std::move(*level), fresh);  // the board takes its map and drop matrix over

    // level still points at the settings object after the move. From here on only plain fields are
    // used, game_type now and score on leaving; the map belongs to the board.
    const int t = level->game_type;
    // Stage levels of type 1 or 2 and the white and hardcore modes get showHardcore and a hold of
    // 2 s in place of the 0.2 s from startTimer. The argument is true for white mode and a type 1
    // stage, false for hardcore mode and a type 2 stage.
    if (((t == 1 || t == 2) && mode == MODE_STAGES) || mode == MODE_WHITE ||
        mode == MODE_HARDCORE) {
        if (QvGrid* grid = getGrid())
            grid->showHardcore(mode == MODE_WHITE || (t == 1 && mode == MODE_STAGES));
        timerHold = 2.0f;
    } else {
        startTimer(0.1f);
    }
    storeCounter(QvGameServiceIds::achievement("ACH_ELEMENTS_REMOVED"), elementsRemoved);
}

bool QvBaseGameLayer::refreshField(eng::Ref*) {
    // Only one refresh runs at a time: the flag stays set until fieldIsReady clears it on the
    // FieldIsReady notification. The false result tells useBonusShuffle not to count the shuffle.
    if (refreshing) return false;
    refreshing = true;
    board->cleanWithAnimation(static_cast<int>(eng::random48() % 20) + 1, true);
    stopTimer();
    return true;
}

void QvBaseGameLayer::fieldIsReady(eng::Ref*) {
    refreshing = false;
    startLevel(false);
}

// --- touches ------------------------------------------------------------------------

bool QvBaseGameLayer::onTouchBegan(eng::Touch* touch) {
    if (board) board->touchBegan(board->convertTouchToNodeSpace(touch), touch->getLocation());
    return true;
}

void QvBaseGameLayer::onTouchMoved(eng::Touch* touch) {
    if (board) board->touchMoved(board->convertTouchToNodeSpace(touch), touch->getLocation());
}

void QvBaseGameLayer::onTouchEnded(eng::Touch* touch) {
    const float E = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    // Half an element left of the finger and one above it is where addScore starts the flying
    // label: with E = 64, (100, 50) becomes (68, 114). The point is updated even while paused,
    // when the board hears nothing of the touch.
    touchPoint = convertTouchToNodeSpace(touch);
    touchPoint.x -= E * 0.5f;
    touchPoint.y += E;
    if (paused || !board) return;
    const RecordList* removed = board->touchEnded({0, 0});
    // A chain of one or two is no chain: it scores nothing and leaves the hint
    // wait alone. No chain at all, or a real one, restarts the wait.
    if (removed && (removed->size() == 1 || removed->size() == 2)) {
        removed = nullptr;
    } else {
        hintCountdown = kHintWait;
    }
    // While a bought hint is active the wait is cut to a single tick, so the next hint follows the
    // move almost at once. This has to come after the reset above, which it overrides.
    if (hintBoost != -1) hintCountdown = 0.1f;
    onRemoveElements(removed ? *removed : noRecords(), true);
}

// --- scoring ------------------------------------------------------------------------

eng::Vec2 QvBaseGameLayer::addTopBarBacking(eng::Node* bar) {
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth(), H = manager->getHeight();
    eng::Sprite* back = manager->getSprite("progres_bar_bg", 0);
    if (!back) back = eng::Sprite::create();
    const eng::Size b = back->getContentSize();
    back->setAnchorPoint({0.5f, 1});
    back->setPositionY(H / 2.0f + 0.3f * b.height);
    bar->setPositionY(back->getPositionY() - 0.605f * b.height);
    topPanel->addChild(back, 2);
    // Halfway between the backing's edge and the screen's: W = 640 and a backing 240 wide give 160
    // + 60 = 220. That leaves 100 on either side, so a display may be 2 * 100 * 0.92 = 184 wide.
    const float side = static_cast<float>(W / 4) + 0.25f * b.width;
    const float room = std::min(W / 2.0f - side, side - 0.5f * b.width);
    sideWidth_ = std::max(0.0f, 2 * room * 0.92f);
    if (scoreWidget) scoreWidget->setMaxWidth(sideWidth_);
    return {side, bar->getPositionY()};
}

float QvBaseGameLayer::hudFontSize(float factor) {
    const float E = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    return factor * E * QvComfort::textScale();
}

// Zero at a text scale of 1; at 1.5 with E = 64 it is 0.5 * 0.5 * 64 = 16.
float QvBaseGameLayer::hudSpread() {
    const float E = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    return (QvComfort::textScale() - 1.0f) * 0.5f * E;
}

// The list ends at the first null record. Money is counted apart from the other two sums, so a
// coin record also adds to bonus or to plain: a coin taken by a boost with scoreGroup 6 gives
// money 1, bonus 6 and plain 0.
QvBaseGameLayer::RemovalTally QvBaseGameLayer::tallyRemoval(const RecordList& records) {
    RemovalTally t;
    for (const ElementData* r : records) {
        if (!r) break;
        if (r->boostType == BOOST_MONEY) ++t.money;
        if (r->byBoost) {
            t.bonus += r->scoreGroup;
        } else {
            ++t.plain;
        }
    }
    return t;
}

void QvBaseGameLayer::onRemoveElements(const RecordList&, bool) {}

// Longer chains pay more per element: 3 elements give 6, 5 give 20 and 10 give 90.
int QvBaseGameLayer::convertCountElementToScore(int count) {
    return count * (count - 1);
}

void QvBaseGameLayer::addScore(int points, bool apply, bool endless) {
    if (!apply) return;
    currentScore = getCurrentScore(points, endless);

    const float E = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    const eng::Vec2 target = scoreWidget ? scoreWidget->getPosition() : eng::Vec2{};
    flyingLabel->setPosition(touchPoint);
    const float dx = target.x - touchPoint.x, dy = target.y - touchPoint.y;
    // The flight takes one second for every 20 elements of distance: 640 units at E = 64 take 0.5
    // s.
    const float fly = std::sqrt(dx * dx + dy * dy) / (20 * E);
    flyingLabel->setOpacity(255);
    flyingLabel->setScale(1.0f);
    flyingLabel->stopAllActions();
    // The peak scale g grows with the logarithm of the points, and the added 5 keeps it positive
    // at 0 points. For 95 points g is 0.5 * ln(100), about 2.3, and each of the two scale steps
    // lasts 0.23 s.
    const float g = 0.5f * std::log(static_cast<float>(points) + 5);
    const float s = g / 10;
    if (QvComfort::reducedMotion())
        // The points stay where they were made for as long as they would fly.
        flyingLabel->runAction(
            eng::Sequence::create(eng::DelayTime::create(2 * s + fly), eng::FadeTo::create(0, 0)));
    else
        flyingLabel->runAction(
            eng::Sequence::create(eng::ScaleTo::create(s, g), eng::ScaleTo::create(s, 0.6f),
                                  eng::MoveTo::create(fly, target), eng::FadeTo::create(0, 0)));
    // The widget is given the full length of the label's animation, both scale steps and the
    // flight, so that the two can finish together. The points themselves were added at the top.
    scoreWidget->setScore(currentScore, 2 * s + fly);
    flyingLabel->setString(points >= 1 ? zelString("%1").arg(points).c_str() : "");

    if (!endless) return;
    const char* variant = mode == MODE_CASUAL     ? "casual"
                          : mode == MODE_WHITE    ? "white"
                          : mode == MODE_HARDCORE ? "hardcore"
                                                  : nullptr;
    if (!variant) return;
    const double score = static_cast<unsigned>(currentScore);
    const struct {
        const char* name;
        double goal;
    } goals[] = {{"ACH_SCORE_100K", 1e5}, {"ACH_SCORE_1M", 1e6}, {"ACH_SCORE_10M", 1e7}};
    // Each goal is sent its share in percent: 50000 points send 50, 5 and 0.5.
    for (const auto& goal : goals) {
        PlatformWrapper::submitAchievement(static_cast<float>(score / goal.goal * 100),
                                           QvGameServiceIds::achievement(goal.name, variant));
    }
}

int QvBaseGameLayer::getCurrentScore(int points, bool endless) {
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    levels->addRape(points, endless);
    return levels->getRape(endless);
}

// --- the tick -----------------------------------------------------------------------

void QvBaseGameLayer::timerHandler(float dt) {
    hintCountdown -= dt;
    // The hint is handled before the boost is counted down. With ticks of 0.1 s and no touches, a
    // bought hint repeats at ticks 14, 28 and so on up to 140; the boost ends at tick 150, the
    // wait already running shows one more hint at tick 154, and only then does the 7 s wait
    // return.
    if (hintCountdown <= kTimeEpsilon) {
        board->showHint();
        hintCountdown = hintBoost == -1 ? kHintWait : kBoostedHintWait;
    }
    if (hintBoost != -1) {
        hintBoost -= dt;
        if (hintBoost <= kTimeEpsilon) hintBoost = -1;
    }
}

// The delay argument has no effect: the hold is always kTimerHoldRunning.
void QvBaseGameLayer::startTimer(float) {
    if (hintButton) hintButton->startTimer();
    timerHold = kTimerHoldRunning;
}

// A hold of 10000 s, close to three hours, stands for stopped. The tick in this class does not
// count it down, so here it lasts until startTimer or startLevel sets a shorter one.
void QvBaseGameLayer::stopTimer() {
    if (hintButton) hintButton->stopTimer();
    timerHold = kTimerHoldStopped;
}

void QvBaseGameLayer::A_chainTimer(float) {
    // The one-shot sets itself again under the same key, so the count returns to 0 every 3 s while
    // the layer's scheduler runs.
    chainsInWindow = 0;
    scheduleOnce([this](float dt) { A_chainTimer(dt); }, kChainWindow, kChainWindowKey);
}

// --- bonuses ------------------------------------------------------------------------

void QvBaseGameLayer::useBonusHint(eng::Ref*) {
    PlatformWrapper::flurry_logEvent("BonusTip_activated");
    click();
    board->showHint();
    ++tipsUsed;
    hintBoost = kHintBoost;
    hintCountdown = kBoostedHintWait;
    storeCounter(tipsKey(), tipsUsed);
    checkAchieve();
}

void QvBaseGameLayer::useBonusShuffle(eng::Ref*) {
    if (shuffleButton) {
        // Back to 0 first: RotateTo has a fixed target of 180, and a button left there by the last
        // shuffle would not turn.
        shuffleButton->setRotation(0);
        shuffleButton->stopAllActions();
        shuffleButton->runAction(QvComfort::decoration(eng::RotateTo::create(0.3f, 180)));
    }
    PlatformWrapper::flurry_logEvent("BonusShuffle_activated");
    click();
    // A refresh already running refuses this one. The button has turned and the event is logged by
    // then, but the shuffle is not counted.
    if (!refreshField(nullptr)) return;
    ++shufflesUsed;
    storeCounter(shufflesKey(), shufflesUsed);
    checkAchieve();
}

void QvBaseGameLayer::checkAchieve() {
    if (tipsUsed >= 50 && shufflesUsed >= 50) {
        submit(100, "ACH_BONUS_USER");
    } else {
        submit(static_cast<float>(tipsUsed + shufflesUsed), "ACH_BONUS_USER");
    }
}

void QvBaseGameLayer::addMoneyCount(int count) {
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    levels->addMoney(count);
    const int balance = levels->getMoney();
    coinsCollected += count;
    coinsThisGame += count;
    if (coinsThisGame > 49) submit(100, "ACH_COINS_IN_GAME");
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey("coins", balance);
    store.setIntegerForKey(QvGameServiceIds::achievement("ACH_COINS_COLLECTED"), coinsCollected);
    store.flush();
    submit(static_cast<float>(coinsCollected), "ACH_COINS_COLLECTED");
}

// The three button handlers only adapt the control's signature. They go through virtual methods,
// so a mode layer's override answers its button as well.
void QvBaseGameLayer::pauseTapped(eng::Ref* sender, unsigned) {
    showPauseScreen(sender);
}

void QvBaseGameLayer::hintTapped(eng::Ref* sender, unsigned) {
    useBonusHint(sender);
}

void QvBaseGameLayer::shuffleTapped(eng::Ref* sender, unsigned) {
    useBonusShuffle(sender);
}

// --- pause, back key, leaving, game over ----------------------------------------------

void QvBaseGameLayer::pauseBoardAndLayer(bool pause) {
    if (pause) {
        // Pausing the layer holds its tick, the chain window and a refresh waiting for the next
        // frame. The board is a node of its own and is paused separately.
        pauseSchedulerAndActions();
        if (board) board->pauseSchedulerAndActions();
    } else {
        resumeSchedulerAndActions();
        if (board) board->resumeSchedulerAndActions();
    }
}

void QvBaseGameLayer::showPauseScreen(eng::Ref*) {
    // Once paused, left or over, a second pause (a second trip to the
    // background) has nothing to do.
    if (paused || gameOver_ || leaving_) return;
    board->cleanOffTheLighting(nullptr);
    board->clearSelect();
    zelSoundManager::sharedSoundManager()->setPauseAll(true);
    click();
    eng::NotificationCenter::getInstance().removeObserver(this, "GoingToBackground");
    pauseBoardAndLayer(true);
    board->setVisible(false);
    stopTimer();
    paused = true;
    // Both callbacks point to virtual members, so the popup reaches a mode layer's override.
    ModalAlert::pause(this, "",
                      static_cast<eng::SEL_CallFunc>(&QvBaseGameLayer::backToMenuWhithSave),
                      static_cast<eng::SEL_CallFunc>(&QvBaseGameLayer::resumeTapButton), true);
}

void QvBaseGameLayer::resumeTapButton() {
    // The popup gives its answer after closing: by then the game may be over
    // (the board stays hidden) or on its way to the menu.
    if (!paused || leaving_ || gameOver_) return;
    board->cleanOffTheLighting(nullptr);
    zelSoundManager::sharedSoundManager()->setPauseAll(false);
    click();
    observeBackground();
    pauseBoardAndLayer(false);
    board->setVisible(true);
    paused = false;
}

// One key serves four cases, tested in order: close an open page, leave a finished game, pause a
// running one, leave a paused one. Two presses in a row therefore take a running game to the menu.
void QvBaseGameLayer::togglePauseScreen(eng::Ref*) {
    eng::log("togglePauseScreen togglePauseScreen");
    if (QvOverlayPage::closeOpenPage()) return;  // a page over the screen closes first
    if (gameOver_) {
        // The game-over dialog's own back action: to the menu.
        switchGameScreen(SCREEN_MENU, MODE_NONE);
    } else if (!paused) {
        eng::log("pausing...");
        showPauseScreen(nullptr);
    } else {
        eng::log("exit to menu...");
        backToMenuWhithSave();
    }
}

void QvBaseGameLayer::saveRunScore() {
    if (scoreSaved_) return;
    // Set before the writes: the score is added to the total points below, and a second pass would
    // add it again.
    scoreSaved_ = true;
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const int score = levels->getRape(false);
    levels->setHighscore(static_cast<unsigned long>(score), levels->currentStage);
    levels->addGetTotalPoints(score);
}

void QvBaseGameLayer::backToMenuWhithSave() {
    if (leaving_) return;  // a back key during the leaving animation
    leaving_ = true;
    click();
    if (level) level->score = currentScore;
    backToMenuWithAnimation();
}

void QvBaseGameLayer::backToMenuWithAnimation() {
    if (board) board->resumeSchedulerAndActions();
    if (QvGrid* grid = getGrid()) grid->hideComboBar();
    const float offset = static_cast<float>(panelOffset);
    bottomPanel->stopAllActions();
    // Only this sequence carries the call to backToMenu; the top panel just moves. The screen thus
    // changes once, after the slide is over.
    bottomPanel->runAction(eng::Sequence::create(
        QvComfort::moveTo(
            eng::EaseElasticIn::create(eng::MoveTo::create(kPanelSlide, {0, -offset}), 1.0f),
            kPanelSlide, {0, -offset}),
        eng::CallFunc::create([this] { backToMenu(); })));
    topPanel->stopAllActions();
    topPanel->runAction(QvComfort::moveTo(
        eng::EaseElasticIn::create(eng::MoveTo::create(kPanelSlide, {0, offset}), 1.0f),
        kPanelSlide, {0, offset}));
}

void QvBaseGameLayer::backToMenu() {
    static const char* const minigames[] = {
        "StartMinigame_White",     "StartMinigame_Hardcore",     "StartMinigame_Casual",
        "StartMinigame_WhiteStep", "StartMinigame_HardcoreStep", "StartMinigame_CasualStep"};
    std::string event;
    if (mode == MODE_STAGES) {
        event = zelString("StartMainMode_%1")
                    .arg(QvLevelManager::sharedLevelManager()->currentStage)
                    .c_str();
    } else if (mode >= MODE_WHITE && mode <= MODE_CASUAL_STEP) {
        // The lookup relies on the six minigame modes being numbered 1 to 6 in the table's order,
        // so a mode added between them needs an entry at the same place. A mode outside the range
        // leaves the event empty and ends none.
        event = minigames[mode - 1];
    }
    // The screen change may take this layer with it: what it needs is read first.
    switchGameScreen(SCREEN_MENU, MODE_NONE);
    if (!event.empty()) PlatformWrapper::flurry_endTimedEvent(event);
}

void QvBaseGameLayer::showGameOverScreen() {
    if (!stopForGameOver()) return;
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const int score = levels->getRape(false);
    // Read before saveRunScore, which hands the new score to the high scores; the dialog is to
    // compare with the earlier best.
    const int best = levels->getHighscore(levels->currentStage);
    saveRunScore();
    openFinishScreen(static_cast<unsigned long>(score), best);
}

bool QvBaseGameLayer::stopForGameOver() {
    if (gameOver_ || leaving_) return false;  // leaving has saved the score already
    gameOver_ = true;
    board->cleanOffTheLighting(nullptr);
    zelSoundManager::sharedSoundManager()->setPauseAll(true);
    pauseBoardAndLayer(true);
    board->setVisible(false);
    stopTimer();

    eng::NotificationCenter::getInstance().removeObserver(this, "GoingToBackground");
    zelSoundManager::sharedSoundManager()->playSound(0, 6, false);
    setTouchEnabled(false);
    return true;
}

void QvBaseGameLayer::openFinishScreen(unsigned long score, int previousBest) {
    eng::log("game over: score %lu, best before %d, mode %d", score, previousBest,
             static_cast<int>(mode));
    // Keeps a second call from stacking another dialog. If none could be made, finishScreen_ stays
    // null and a later call tries again.
    if (finishScreen_) return;
    finishScreen_ = makeGameOverDialog(score, previousBest, mode);
    if (finishScreen_) addChild(finishScreen_, 11);
}
