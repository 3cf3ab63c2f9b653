/*
 * Joins the board rules to what the player sees and touches. A factory supplies element pools,
 * overlay and trail; initGameWithMode creates the rules object, setCorners gives the vertical
 * band, and start then hands the level's settings over and, if asked, lays out the holder node
 * around the board. Touches go to the rules first, and the chain they return drives the trail's
 * lights, the overlay and the combo bar. In the other direction the rules call back to place
 * elements and bursts, play sounds and queue delayed calls, which update runs on the board's own
 * clock.
 */
#include "QvGame.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "QvGameLogic.h"
#include "QvGameMotion.h"
#include "QvGamePlacement.h"
#include "QvLevelManager.h"
#include "QvLine.h"
#include "QvPlatformeManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"
#include "zelVec2.h"

// Read each time initBackgroundField plans the holder's motion, so a new value takes effect with
// the next layout, not on a motion already running.
int FIELD_MOVE_SPEED = 200;

namespace {

constexpr float kGridFrame = 1.0f / 60.0f;
constexpr float kTouchPause = 0.3f;  // after a super-bar tap
constexpr const char* kGridTimer = "qv_grid_redraw";
constexpr const char* kEnableTimer = "qv_enable_touch";
// Delayed calls due within this of the clock run on this frame: the clock is
// a sum of frame times and would otherwise miss a due time by a rounding.
constexpr double kCallSlack = 1e-6;

// Both mode helpers test a range of the GameMode enum, so they depend on the order of its values:
// a mode inserted between the end points joins the group.
bool isMiniMode(int mode) {
    return mode >= MODE_WHITE && mode <= MODE_CASUAL_STEP;
}
bool isMovesMode(int mode) {
    return mode >= MODE_WHITE_STEP && mode <= MODE_CASUAL_STEP;
}

}  // namespace

QvGame* QvGame::create(QvBoardViewFactory* factory) {
    auto* game = new QvGame(factory);
    if (game->init()) {
        game->autorelease();
        return game;
    }
    delete game;
    return nullptr;
}

QvGame::QvGame(QvBoardViewFactory* factory) : factory_(factory) {}

bool QvGame::init() {
    if (!eng::Layer::init()) return false;
    assert(factory_ && "a board view needs its factory");
    QvPlatformeManager* device = QvPlatformeManager::manager();
    setMetrics(device->getWidth(), device->getHeight(), device->getElementSize());
    // Starts the per-frame update, without which no call queued by runAfter would ever run.
    scheduleUpdate();
    return true;
}

QvGame::~QvGame() {
    // The rules cancel their delayed calls and hand their elements back as
    // they go, so they go first, while everything they call is still here.
    if (logic) logic->release();
    // Cleared so that the null checks on the rules hold for anything called during the rest of the
    // teardown.
    logic = nullptr;
    calls_.clear();
}

void QvGame::setMetrics(int screenWidth, int screenHeight, int elementSize) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    elementSize_ = elementSize;
    // Rules that already exist must hear of a new cell size too, or their cells and the centres
    // computed here would disagree.
    if (logic) logic->setElementSize(elementSize_);
}

// --- called by the play-screen layer -------------------------------------------

void QvGame::initGameWithMode(GameMode mode) {
    gameMode = mode;
    if (logic) logic->release();
    // The reference from new belongs to this view; it is released in the destructor or when
    // another mode is set up.
    logic = new QvGameLogic(this, factory_->pools(), mode);
    logic->initWithGame(GAME_TYPE_SLIDE);
    // The metrics were stored in init, before there were rules to receive them, so the size is
    // passed on here.
    logic->setElementSize(elementSize_);
}

// Needed before start: the band between the corners decides the row count of a mini field and
// where the holder is placed.
void QvGame::setCorners(int bottom, int top) {
    bottomCorner = bottom;
    topCorner = top;
}

// Replaces the settings' map and drop matrix with generated ones. The old records are released and
// nulled first, since the assignment of the new map would otherwise drop their references.
void QvGame::generateMiniField(QvGameSettings& s) {
    for (auto& column : s.level_map) {
        for (ElementData*& record : column) {
            if (record) record->release();
            record = nullptr;
        }
    }
    s.rows = QvGamePlacement::rowsForBand(bottomCorner, topCorner, elementSize_);
    s.colums = std::clamp(s.colums, 0, QvLevelDropMatrix::kMaxSide);
    // The old drop matrix is an input here, so it can be released only after this call.
    s.level_map = QvLevelManager::sharedLevelManager()->generateRandomField(
        s.drop_matrix, static_cast<GameMode>(s.game_type), s.colums, s.rows, s.elements_type_count,
        s.prefs);

    // A matrix the rules never took over would be lost here.
    if (s.drop_matrix && s.drop_matrix != handedMatrix_) s.drop_matrix->release();
    auto* matrix = new QvLevelDropMatrix();
    matrix->initWith(0, s.colums, s.rows);
    // One drop line down the middle: both halves slide toward the centre.
    matrix->addLine(new QvLine(zelVec2(4, 0), zelVec2(4, static_cast<float>(s.rows)), 0));
    s.drop_matrix = matrix;
}

void QvGame::start(QvGameSettings&& settings, bool withBackground) {
    if (!logic) {
        eng::log("QvGame: start before initGameWithMode; the board stays empty");
        return;
    }
    // Moved into a local so that the mini field can rewrite the settings and the layout can still
    // read what the rules leave behind.
    QvGameSettings s(std::move(settings));
    if (isMiniMode(gameMode)) generateMiniField(s);
    // Remembered only to compare pointers: generateMiniField must not release a matrix that has
    // gone to the rules.
    handedMatrix_ = s.drop_matrix;
    // The rules take the matrix and the records; the rest of the settings
    // (size, level, motion) stays readable here.
    logic->startGame(std::move(s));
    if (withBackground) initBackgroundField(s);

    if (grid) {
        // A missing key reads as 1, so a fresh install counts as a first start. The field height
        // comes from the rules' row count, which is why this follows startGame.
        if (eng::UserDefault::getInstance().getIntegerForKey("IS_FIRST_START", 1) != 0) {
            grid->showTutorialStep(s.level, getFieldHegth());
        } else {
            grid->showTutorialStep(-1, 0);
        }
    }
}

void QvGame::initBackgroundField(const QvGameSettings& s) {
    eng::Node* holder = getHolder();
    if (!light) {
        // Made once and kept for later levels. A factory that returns null is simply asked again
        // at the next layout.
        if (QvGameTrail* made = factory_->createTrail()) {
            light = made;
            lightNode_ = made->trailNode();
            if (holder) holder->addChild(lightNode_.get());
        }
    }
    if (grid) grid->setCorners(topCorner, bottomCorner);

    const QvGameFrame frame{screenWidth_,
                            screenHeight_,
                            bottomCorner,
                            topCorner,
                            static_cast<int>(getFieldWidth()),
                            static_cast<int>(getFieldHegth())};
    const eng::Size size{getFieldWidth(), getFieldHegth()};
    setContentSize(size);
    if (lightNode_) lightNode_->setContentSize(size);
    basePosition = QvGamePlacement::holderPosition(frame);

    // Tilt is switched off before the new plan is known, so a level without it does not inherit it
    // from the level before.
    tiltControl_ = false;
    setAccelerometerEnabled(false);
    if (holder) {
        // The previous level's motion may have left the holder turned or on its way somewhere; it
        // is brought to rest at its base place before the new plan is applied.
        holder->stopAllActions();
        holder->setRotation(0);
        holder->setScale(QvGamePlacement::holderScale(elementSize_, screenWidth_));
        holder->setContentSize(size);
        holder->setPosition(basePosition);
        const QvGameMotionPlan plan = QvGameMotion::plan(s.moving_type, isMiniMode(gameMode),
                                                         QvGamePlacement::keyPositions(frame),
                                                         static_cast<float>(FIELD_MOVE_SPEED));
        QvGameMotion::apply(plan, holder);
        if (plan.tilt) {
            tiltControl_ = true;
            setAccelerometerEnabled(true);
        }
    }

    if (s.level == 0) {
        eng::log("new 0 level");
    } else if (!host_ || !host_->isGamePaused()) {
        resumeSchedulerAndActions();
    }
}

float QvGame::getFieldWidth() const {
    return logic ? static_cast<float>(elementSize_ * logic->columns) : 0.0f;
}

float QvGame::getFieldHegth() const {
    return logic ? static_cast<float>(elementSize_ * logic->rows) : 0.0f;
}

void QvGame::showHint() {
    if (logic) logic->checkAvailableMoves(true);
}

void QvGame::cleanWithAnimation(int animationCase, bool discardBoosts) {
    if (logic) logic->cleanWithAnimation(animationCase, discardBoosts);
}

void QvGame::clearSelect() {
    if (logic) logic->clearSelect();
}

void QvGame::cleanOffTheLighting(eng::Ref* sender) {
    if (grid) grid->cleanGrid(sender);
    if (light) light->cleanOffTheLigth();
    if (grid) grid->generateTexture(0.01f, lightNode_.get());
}

// --- touches --------------------------------------------------------------------

// In whole pixels, as the elements land: on an odd cell size the lights sit on
// the elements' own centres, not half a pixel beside them.
eng::Vec2 QvGame::cellCentre(int column, int row) const {
    // Integer division drops the half pixel: with cells of 45, column 2 gives 22 + 90 = 112, not
    // 112.5.
    const int e = elementSize_;
    return {static_cast<float>(e / 2 + e * column), static_cast<float>(e / 2 + e * row)};
}

// Brings the trail's lights in step with the chain by its length alone, adding or removing at the
// end. With 3 lights and a chain of 5, records 3 and 4 are added as lights 4 and 5; back at 4, one
// light is removed. Callers check that there is a trail.
void QvGame::setShineToArray(const RecordList& chain) {
    const int length = static_cast<int>(chain.size());
    if (shineCount == length) return;
    if (length > shineCount) {
        for (int i = shineCount; i < length; ++i) {
            const ElementData* record = chain.at(static_cast<std::size_t>(i));
            light->setCurrentLight(cellCentre(record->column, record->row), record->color, i + 1);
        }
    } else {
        for (int i = length; i < shineCount; ++i) light->removeLastLight();
    }
    shineCount = length;
}

void QvGame::touchBegan(const eng::Vec2& p, const eng::Vec2& finger) {
    if (!touchEnabled || !logic) return;
    // Kept for the whole touch: -1 marks a tap on a charged bar, and touchMoved and touchEnded
    // test it again. Without an overlay there is no bar, so 1 stands for an ordinary touch.
    comboStatus = grid ? grid->getComboCoefStatus() : 1.0f;
    const bool tap = comboStatus == -1.0f;
    RecordList& chain = logic->touchBegan(p, tap);
    if (light) setShineToArray(chain);
    if (grid) grid->setFingerPosition(finger, logic->getColorForPoint(p));
    if (!tap || chain.empty()) return;

    // A charged super bar removes the tapped group at once; touches rest a
    // moment so the same finger cannot tap again into the falling board.
    shineCount = 0;
    if (light) light->finishSlide();
    if (grid) grid->finishSlide();
    touchEnabled = false;
    // While the host is paused, touches come back at once rather than depending on a timer.
    if (host_ && host_->isGamePaused()) {
        enableTouch();
    } else {
        scheduleOnce([this](float) { enableTouch(); }, kTouchPause, kEnableTimer);
    }
    if (host_) host_->onRemoveElements(chain, true);
}

void QvGame::enableTouch() {
    eng::log("enable touch");
    touchEnabled = true;
}

// A tap on a charged bar is complete in itself: its moves and its lift are
// not played, or the lift would hand the tapped group back a second time.
const QvGame::RecordList* QvGame::touchMoved(const eng::Vec2& p, const eng::Vec2& finger) {
    // Null means the move was not played, while an empty list means it was played and no chain is
    // held. The list belongs to the rules.
    if (!logic || comboStatus == -1.0f || !touchEnabled) return nullptr;
    RecordList& chain = logic->touchMoved(p);
    if (!chain.empty()) {
        if (light) {
            setShineToArray(chain);
            light->moveCurrentPoint(p);
        }
    }
    if (grid) grid->setFingerPosition(finger, logic->getColorForPoint(p));
    return &chain;
}

const QvGame::RecordList* QvGame::touchEnded(const eng::Vec2& p) {
    if (!logic || comboStatus == -1.0f || !touchEnabled) return nullptr;
    shineCount = 0;
    if (light) light->finishSlide();
    if (grid) grid->finishSlide();
    // Read before the rules handle the lift, so the combo test below sees the state from before
    // this call.
    const bool endedBefore = logic->touchFinished;
    RecordList& removed = logic->touchEnded(p);
    // Only finger chains outside the moves-limited modes feed the combo bar,
    // and only once per touch.
    if (grid && !endedBefore && !isMovesMode(gameMode)) {
        // Three or more removed elements raise the combo under the first one's colour, one or two
        // break it, and none leaves it as it was.
        if (removed.size() > 2) {
            grid->addCombo(removed.at(0)->colorType, static_cast<int>(removed.size()));
        } else if (!removed.empty()) {
            grid->removeCombo();
        }
    }
    return &removed;
}

// --- QvBoardView ------------------------------------------------------------------

void QvGame::applyShineToElement(ElementData* record) {
    if (!light || !record) return;
    light->applyShineToElement(cellCentre(record->column, record->row), record->color,
                               record->byPlayer);
}

void QvGame::removeShineFromElement(ElementData* record) {
    if (!light || !record) return;
    light->removeShineFromElement(record->column, record->row);
}

void QvGame::showScoreTip(const eng::Vector<ElementData>& records) {
    if (host_) host_->onRemoveElements(records, false);
}

void QvGame::addElementToBoard(QvBoardElement* element, int zOrder) {
    // The rules know elements only by their interface, so the node is found by a cross-cast; an
    // element that is no node is ignored.
    auto* node = dynamic_cast<eng::Node*>(element);
    if (!node) return;
    if (node->getParent() == this) {
        reorderChild(node, zOrder);
        return;
    }
    // Moved without cleanup, so its running actions and timers survive the change of parent.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    addChild(node, zOrder);
}

void QvGame::addEmitterToBoard(QvBoardEmitter* emitter) {
    auto* node = dynamic_cast<eng::Node*>(emitter);
    if (!node) return;
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    // Bursts play over the elements (z-order 100).
    addChild(node, 200);
}

void QvGame::playSound(int package, int sound, bool loop) {
    zelSoundManager::sharedSoundManager()->playSound(package, sound, loop);
}

int QvGame::getCurrentStage() const {
    return QvLevelManager::sharedLevelManager()->currentStage;
}

QvBoardView::CallId QvGame::runAfter(eng::Ref* target, float seconds, std::function<void()> call) {
    const CallId id = nextCallId_++;
    // A negative delay counts as zero. The alive flag is taken now, so update can later tell that
    // the target has died without touching it; a call without a target has no flag and is not
    // checked.
    calls_.push_back({id, clock_ + std::max(0.0f, seconds), target,
                      target ? target->aliveFlag() : nullptr, std::move(call)});
    return id;
}

void QvGame::cancelCall(CallId id) {
    std::erase_if(calls_, [id](const PendingCall& c) { return c.id == id; });
}

void QvGame::cancelCallsFor(eng::Ref* target) {
    // Matches by pointer, so a null target cancels every call queued without one.
    std::erase_if(calls_, [target](const PendingCall& c) { return c.target == target; });
}

// --- engine -------------------------------------------------------------------

void QvGame::onEnter() {
    eng::Layer::onEnter();
    if (!grid) {
        // Created here rather than in init because it goes into the holder's parent, behind the
        // holder's siblings of higher order.
        if (QvGameOverlay* made = factory_->createOverlay()) {
            grid = made;
            gridNode_ = made->overlayNode();
            eng::Node* holder = getHolder();
            if (eng::Node* playLayer = holder ? holder->getParent() : nullptr)
                playLayer->addChild(gridNode_.get(), -2);
        }
    }
    shineCount = 0;
    // The timer may still be scheduled when the board enters again, and must not be added twice.
    if (grid && !isScheduled(kGridTimer)) {
        schedule([this](float dt) { grid->generateTexture(dt, lightNode_.get()); }, kGridTimer,
                 kGridFrame);
    }
}

// Runs the delayed calls that are due, earliest first and, at equal times, in
// the order they were asked for. Calls asked for meanwhile wait a frame.
void QvGame::update(float dt) {
    clock_ += dt;
    // Ids only grow, so this marks off calls queued during the loop: with a limit of 7, a call
    // given id 7 waits even if already due.
    const CallId limit = nextCallId_;
    for (;;) {
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->id >= limit || it->due > clock_ + kCallSlack) continue;
            if (next == calls_.end() || it->due < next->due ||
                (it->due == next->due && it->id < next->id))
                next = it;
        }
        if (next == calls_.end()) break;
        // Taken out of the list before it runs, because the call may queue or cancel others and so
        // invalidate the iterator. The search then starts afresh, so a call cancelled by an
        // earlier one no longer runs.
        PendingCall call = std::move(*next);
        calls_.erase(next);
        if (call.alive && !*call.alive) continue;
        call.call();
    }
}

void QvGame::didAccelerate(const eng::Acceleration& a) {
    eng::Node* holder = getHolder();
    if (!tiltControl_ || !holder) return;
    // Each reading replaces the move toward the last one. The target is offset from the base
    // position by a quarter of the screen per unit: 0.5 on a width of 800 gives 100 pixels.
    holder->stopAllActions();
    const eng::Vec2 to{
        static_cast<float>(a.x) * static_cast<float>(screenWidth_) * 0.25f + basePosition.x,
        static_cast<float>(a.y) * static_cast<float>(screenHeight_) * 0.25f + basePosition.y};
    holder->runAction(eng::MoveTo::create(0.4f, to));
}
