/*
 * Fills the end-of-game dialog, counts the finished game, reports its score and shares it.
 * makeForGameOver() runs create(), whose init() updates the stored counters, then setDate(), which
 * builds the content and starts the counting score; the rays wait for onEnter(). creatBackground()
 * must come before whatever uses dialogHeight, the rays included. A share goes to a web page, or
 * through a sign-in to the matching receive method, which posts the text. Positions are relative
 * to the middle of the screen.
 */
#include "QvGameFinishScreen.h"

#include <algorithm>

#include "HttpManager.h"
#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvComfort.h"
#include "QvGameServiceIds.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvPlatformeManager.h"
#include "QvScoreLabelTTF.h"
#include "QvScreenSwitch.h"
#include "QvServicePages.h"
#include "QvSocialConfig.h"
#include "QvSocialPosts.h"
#include "QvStageProgressBar.h"
#include "QvToggleButton.h"
#include "QvWebShare.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Random.h"
#include "input/TouchDispatcher.h"
#include "render/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "services/Application.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"
#include "ui/ControlButton.h"
#include "zelString.h"

namespace {

// Tied to the 36 degree step in creatRays(): 10 rays of 36 degrees make a full circle, so the two
// must change together.
constexpr int kRayCount = 10;
constexpr std::uint8_t kRayOpacity = 20;
constexpr float kRayTurn = 10.0f;  // seconds a full turn takes

bool isRussianDevice() {
    return eng::Application::getInstance().getCurrentLanguage() == eng::LanguageType::Russian;
}

// The smallest power of two not below v: 640 gives 1024, 1024 stays 1024, and anything up to 1
// gives 1. creatBackground() uses it for strips at least as wide as the screen.
float nextPowerOfTwo(float v) {
    float p = 1;
    while (p < v) p *= 2;
    return p;
}

// A picture drawn from a texture of its own, repeated across `width`.
eng::Sprite* repeatedStrip(const char* name, float width, float height = -1) {
    eng::Texture2D* texture = QvPlatformeManager::manager()->getTexture(name, 0);
    if (!texture) {
        eng::log("QvGameFinishScreen: no %s picture; the dialog goes without it", name);
        return nullptr;
    }
    eng::TexParams params;
    params.minFilter = params.magFilter = eng::TextureFilter::Linear;
    // The rectangle used below may be larger than the picture; with Repeat the part beyond its
    // edges tiles instead of smearing the last pixels.
    params.wrapS = params.wrapT = eng::TextureWrap::Repeat;
    texture->setTexParameters(params);
    // A negative height, the default, means one row of the picture at its own height.
    const float h = height < 0 ? texture->getContentSize().height : height;
    return eng::Sprite::createWithTexture(texture, {0, 0, width, h});
}

void submit(int value, const char* achievement) {
    PlatformWrapper::submitAchievement(static_cast<float>(value),
                                       QvGameServiceIds::achievement(achievement));
}

// The first occurrence of `what` replaced; the text as it was without one.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    // An empty search text would be found at position 0 and put the replacement in front of
    // everything. This matters for a handle missing from the configuration: the share text then
    // stays as it is.
    if (what.empty()) return text;
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

QvGameFinishScreen* QvGameFinishScreen::create() {
    auto* screen = new QvGameFinishScreen();
    if (screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

eng::Node* QvGameFinishScreen::makeForGameOver(unsigned long score, int previousBest,
                                               GameMode mode) {
    QvGameFinishScreen* screen = create();
    // Filled before it is handed over, so dialogHeight is already set when the dialog enters the
    // scene and creates its rays.
    if (screen) screen->setDate(score, previousBest, mode);
    return screen;
}

bool QvGameFinishScreen::init() {
    if (!eng::Layer::init()) return false;
    // Before the buttons (priority 1) and the stage bar (0), never swallowing:
    // the dialog sees every touch and they still get theirs.
    setTouchPriority(-1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // Counted at creation, not at display: each dialog that gets through init() adds one finished
    // game.
    countFinishedGames();
    return true;
}

QvGameFinishScreen::~QvGameFinishScreen() {
    eng::NotificationCenter::getInstance().removeObserver(this, kSocialPost);
    // Done in the destructor's body, while stageBar still refers to the bar; the members are
    // destroyed only after it.
    if (stageBar) eng::TouchDispatcher::getInstance().removeDelegate(stageBar.get());
    // No sign-in or post answer may reach the dialog once it is gone.
    PlatformWrapper::removeRequestWithTarget(this);
    HttpManager::sharedHttp()->removeRequestWithTarget(this);
}

// Keeps three counters: all finished games, games of the current day and games at night. The
// achievement ids double as storage keys, so changing an id would start its counter again from 0.
void QvGameFinishScreen::countFinishedGames() {
    auto& store = eng::UserDefault::getInstance();
    const std::string finishedKey = QvGameServiceIds::achievement("ACH_GAMES_FINISHED");
    const int finished = store.getIntegerForKey(finishedKey, 0) + 1;
    store.setIntegerForKey(finishedKey, finished);

    // The default of -1 stands for no day stored yet.
    const int storedDay = store.getIntegerForKey(kCurrentDayKey, -1);
    const int today = PlatformWrapper::getCurrentDay();
    const std::string dayKey = QvGameServiceIds::achievement("ACH_GAMES_IN_DAY");
    int gamesToday = store.getIntegerForKey(dayKey, 0);
    // A stored count of 4 becomes 5 on the same day and 1 on another. The day's count is reported
    // only from 50 on, but stored after every game.
    if (storedDay == today) {
        ++gamesToday;
        if (gamesToday >= 50) submit(gamesToday, "ACH_GAMES_IN_DAY");
    } else {
        gamesToday = 1;
    }
    store.setIntegerForKey(dayKey, gamesToday);
    // Written together with the day's count: the next game compares against this day to decide
    // whether to go on counting or start over.
    store.setIntegerForKey(kCurrentDayKey, today);
    // The counts are flushed before the finished total is handed to the platform.
    store.flush();

    submit(finished, "ACH_GAMES_FINISHED");

    const std::string nightKey = QvGameServiceIds::achievement("ACH_NIGHT_GAMES");
    int nightGames = store.getIntegerForKey(nightKey, 0);
    if (PlatformWrapper::isNight()) {
        ++nightGames;
        store.setIntegerForKey(nightKey, nightGames);
        // The night counter is written after the flush above, so it needs one of its own.
        store.flush();
        submit(nightGames, "ACH_NIGHT_GAMES");
    }
}

// --- entering ------------------------------------------------------------------------

void QvGameFinishScreen::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter::getInstance().addObserver(
        this, eng::callfuncO_selector(&QvGameFinishScreen::simplePost), kSocialPost);
    // Kept across a second entry, so the rays are not added twice. If the picture was absent,
    // raysClip_ is still null and the next entry tries again.
    if (!raysClip_) creatRays();
}

void QvGameFinishScreen::creatRays() {
    auto* rays = eng::Layer::create();
    for (int i = 0; i < kRayCount; ++i) {
        eng::Sprite* ray = QvPlatformeManager::manager()->getSprite("ray", 0);
        if (!ray) {
            eng::log("QvGameFinishScreen: no ray picture; the dialog goes without rays");
            return;
        }
        // The anchor lies 9% of the picture's height below its lower edge, so all rays turn about
        // one point and leave a small gap around it.
        ray->setAnchorPoint({0.5f, -0.09f});
        ray->setRotation(36.0f * static_cast<float>(i));
        ray->setOpacity(kRayOpacity);
        rays->addChild(ray);
    }
    // Puts the centre of the rays below the band: with a dialog 700 high it is at -500, while the
    // band ends at -350, so the rays rise into the dialog from underneath.
    rays->setPosition(0, -static_cast<float>(dialogHeight) / 1.4f);
    // With reduced motion the rays are still shown, only without turning.
    if (!QvComfort::reducedMotion())
        rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(kRayTurn, 360.0f)));

    // The rays show only inside the dialog band.
    const int W = QvPlatformeManager::manager()->getWidth();
    // Both halves come from whole-number division, so a width of 641 gives 320.
    const float halfW = static_cast<float>(W / 2), halfD = static_cast<float>(dialogHeight / 2);
    auto* stencil = eng::DrawNode::create();
    stencil->drawPolygon({{-halfW, halfD}, {halfW, halfD}, {halfW, -halfD}, {-halfW, -halfD}},
                         {1, 1, 1, 1});
    raysClip_ = eng::ClippingNode::create(stencil);
    // The polygon is drawn fully opaque, so all of it passes the threshold; not inverted, the
    // stencil lets the rays show inside it and hides the rest.
    raysClip_->setAlphaThreshold(0.05f);
    raysClip_->setInverted(false);
    raysClip_->setAnchorPoint({0.5f, 0.5f});
    raysClip_->addChild(rays);
    // Level 0 lies over the band (-4) and its shadows (-2) and under the score at 1.
    addChild(raysClip_.get(), 0);
}

void QvGameFinishScreen::creatBackground() {
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth(), H = manager->getHeight();
    const float P = nextPowerOfTwo(static_cast<float>(W));

    // The dialog is five tiles high: a tile of 128 gives 640. Without the picture dialogHeight
    // keeps the value it had and no band is added.
    if (eng::Texture2D* tile = manager->getTexture("tile_background.png", 0))
        dialogHeight = static_cast<int>(5 * tile->getContentSize().height);
    if (eng::Sprite* band =
            repeatedStrip("tile_background.png", P, static_cast<float>(dialogHeight)))
        addChild(band, -4);

    const float D = static_cast<float>(dialogHeight);
    // First the upper edge, then the lower; the upper one uses the same picture flipped.
    for (const float side : {1.0f, -1.0f}) {
        eng::Sprite* shadow = repeatedStrip("finish_dialod_shadow", P);
        if (!shadow) break;
        const float s = shadow->getContentSize().height;
        shadow->setFlipY(side > 0);
        // Places the shadow 0.172 of its height inside the band's edge. For a band of 640 and a
        // shadow of 32 that is 320 - 5.5, about 314.5 from the middle.
        shadow->setPosition(0, side * (D - 0.344f * s) * 0.5f);
        addChild(shadow, -2);
    }

    dimLayer =
        eng::LayerColor::create({49, 49, 49, 130}, static_cast<float>(W), static_cast<float>(H));
    // The layer's origin is its lower left corner, so it is moved back by half a screen to cover
    // the area around the dialog's centre.
    dimLayer->setPosition(static_cast<float>(-W / 2), static_cast<float>(-H / 2));
    addChild(dimLayer.get(), -100);
}

// Returns null when the label cannot be made, so a caller that goes on to use the label has to
// check. The pointer is borrowed: it is good only as long as the label remains a child of the
// dialog.
QvLabelTTF* QvGameFinishScreen::addLabel(const char* text, float size, int color, float x, float y,
                                         int z) {
    QvLabelTTF* label = QvLabelTTF::create(text, size, {});
    if (!label) {
        eng::log("QvGameFinishScreen: the label \"%s\" could not be made", text);
        return nullptr;
    }
    label->setLableColor(static_cast<QvLabelTTFColor>(color));
    label->setPosition(x, y);
    addChild(label, z);
    label->release();  // the dialog holds it now
    return label;
}

// --- filling the dialog --------------------------------------------------------------

void QvGameFinishScreen::setDate(unsigned long score, int previousBest, GameMode mode) {
    mode_ = mode;
    auto* manager = QvPlatformeManager::manager();
    const float E = static_cast<float>(manager->getElementSize());
    const int W = manager->getWidth(), H = manager->getHeight();
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();

    if (score > kRateAlertScore) PlatformWrapper::showRateAlert();
    // Comes before the labels, because D and with it nearly every height below are taken from the
    // dialogHeight it sets.
    creatBackground();
    const float D = static_cast<float>(dialogHeight);

    scoreLabel = QvScoreLabelTTF::create(0, 1.6f * E);
    if (scoreLabel) {
        scoreLabel->setLableColor(LABEL_COLOR_YELLOW);
        // Starts at zero; updateScore() counts it up to the real score.
        scoreLabel->setScore(0);
        scoreLabel->setPosition(0, 0.16f * D);
        addChild(scoreLabel.get(), 1);
    }
    doneLabel = addLabel(LocalizedString("DONE"), 0.4f * E, LABEL_COLOR_GREEN, 0, -0.55f * D);
    // Present but invisible until simplePost() fades it in. At -0.55 of the dialog's height it
    // stands just below the band, which ends at -0.5.
    if (doneLabel) doneLabel->setOpacity(0);
    addLabel(LocalizedString("GAME_OVER"), 0.7f * E, LABEL_COLOR_GREEN, 0, 0.43f * D);

    // Only a beaten best is a new record: an equal score is not.
    if (static_cast<long long>(previousBest) < static_cast<long long>(score)) {
        if (QvLabelTTF* label =
                addLabel(LocalizedString("NEW_HIGHSCORE"), 0.4f * E, LABEL_COLOR_YELLOW, 0, 0, 2)) {
            const eng::Size size = label->getContentSize();
            label->setPositionY(0.305f * D + 0.15f * size.height);
            if (eng::Scale9Sprite* badge = manager->get9Sprite("highscore_bg", {})) {
                // The badge follows the localized text's size: with an element size of 100, a text
                // of 200 by 40 gets a badge of 240 by 70. The text is at level 2 so that it stays
                // on top of it.
                badge->setPreferredSize({size.width + 0.4f * E, size.height + 0.3f * E});
                badge->setPosition(0, 0.305f * D);
                addChild(badge, 1);
                highscoreBadge_ = badge;
            }
        }
    }

    // The best before this game, the caption and the number centred together.
    QvLabelTTF* caption =
        addLabel(LocalizedString("HIGHSCORE"), 0.4f * E, LABEL_COLOR_YELLOW, 0, 0);
    if (QvScoreLabelTTF* best = QvScoreLabelTTF::create(0, 0.4f * E)) {
        best->setLableColor(LABEL_COLOR_YELLOW);
        // Set before the width is read below, since the width depends on the digits shown.
        best->setScore(previousBest);
        const float captionWidth = caption ? caption->getContentSize().width : 0;
        // Each part moves aside by half of the other's width. A caption of 120 and a number of 60
        // stand at -30 and 60, so they cover -90 to 30 and 30 to 90, and the pair is centred on 0.
        best->setPosition(captionWidth / 2, 0);
        if (caption) caption->setPositionX(-best->getContentSize().width / 2);
        addChild(best, 1);
    }

    if (mode == MODE_STAGES) {
        // The bar has one more stage, 21 instead of 20, while the bonus stage is open.
        stageBar = QvStageProgressBar::create(levels->bonusStageOpen ? 21 : 20);
        if (stageBar) {
            stageBar->setProgressInFinishDialog(levels->maxSelectableStage, levels->stages.data(),
                                                QvLevelManager::getTotalPoints());
            stageBar->setPosition(0, -0.1f * static_cast<float>(H));
            stageBar->moveStageContainer(levels->currentStage, false);
            addChild(stageBar.get(), 1);
        }
    }

    // The row, and the areas above and below it that lead to the menu.
    const int rowY = static_cast<int>(-0.5f * D + 0.117f * D);
    // The returned height keeps the two menu areas clear of the row; it is 0 if the leaderboard
    // button could not be made.
    buttonHeight = socialBtn(rowY);
    const int halfH = H / 2;
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(buttonHeight);
    // The upper area grows up from its lower edge, the lower one hangs from its upper edge. With a
    // screen 960 high, the row at -245 and buttons of 60, the upper area is 480 + 245 - 60 = 665
    // high and reaches from -185 to the top at 480; the lower one begins at -305.
    const struct {
        eng::RefPtr<eng::ControlButton>* area;
        float height, anchorY, y;
    } areas[] = {
        {&upperArea, static_cast<float>(halfH - rowY) - h, 0.0f, rowY + h},
        {&lowerArea, static_cast<float>(halfH + rowY), 1.0f, rowY - h},
    };
    for (const auto& a : areas) {
        eng::Scale9Sprite* back = manager->get9Sprite("invisible_button", {});
        eng::ControlButton* button = back ? eng::ControlButton::create(back) : nullptr;
        if (!button) {
            eng::log("QvGameFinishScreen: no invisible_button picture; no way to the menu there");
            continue;
        }
        button->setZoomOnTouchDown(false);
        // On a very low screen the computed height could fall below zero, hence the floor.
        button->setPreferredSize({w, std::max(0.0f, a.height)});
        button->setAnchorPoint({0.5f, a.anchorY});
        button->setPosition(0, a.y);
        addChild(button, 1);
        *a.area = button;
    }
    // Until this delay has passed the areas have no action, so a tap left over from the game does
    // not take the player to the menu.
    scheduleOnce(eng::schedule_selector(&QvGameFinishScreen::addBackgroundButton), kAreasDelay);

    // Whether each network is signed in already, without asking to sign in.
    fbLoggedIn = PlatformWrapper::loginInFacebook(false, nullptr);
    vkLoggedIn = PlatformWrapper::loginInVkontakte(false, nullptr);
    twLoggedIn = PlatformWrapper::loginInTwitter(false, nullptr);
    gpLoggedIn = PlatformWrapper::loginInGooglePlus(false, nullptr);

    reportScore(score, mode);
    chooseShareText(score);

    // updateScore() increments first, so its first call works as step 0.
    countStep = -1;
    targetScore = static_cast<int>(score);
    shownScore = 0;
    // A fifteenth of the score, rounded down: 1000 gives 66. Below 15 it is 0, and the label stays
    // at zero until the last step sets the real score.
    countIncrement = static_cast<int>(static_cast<unsigned>(score) / 15u);
    schedule(eng::schedule_selector(&QvGameFinishScreen::updateScore), kCountInterval,
             kCountRepeats, 0);

    eng::log("game over dialog: score %lu, best before %d, mode %d, %zu buttons", score,
             previousBest, static_cast<int>(mode), shareButtons_.size());
}

// Sends the score to the leaderboard of the stage or of the moves variant, together with an
// analytics event. A mode outside these two groups reports nothing.
void QvGameFinishScreen::reportScore(unsigned long score, GameMode mode) {
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const PlatformWrapper::EventParams params{{"points", static_cast<int>(score)}};
    if (mode == MODE_STAGES) {
        PlatformWrapper::submitScore(
            static_cast<int>(score),
            QvGameServiceIds::leaderboard("LB_STAGE", levels->currentStage));
        // The name holds the stage number, such as StartMainMode_3, and has to equal the one the
        // timed event was started with; currentStage must therefore still be the stage just
        // played.
        PlatformWrapper::flurry_endTimedEvent(
            zelString("StartMainMode_%1").arg(levels->currentStage).getString(), &params);
    } else if (mode >= MODE_WHITE_STEP && mode <= MODE_CASUAL_STEP) {
        // Indexed by the distance from MODE_WHITE_STEP, so the order here must follow the order of
        // the modes, and a new mode within that range needs a name too.
        static const char* const names[] = {"white", "hardcore", "casual"};
        const int variant = mode - MODE_WHITE_STEP;
        PlatformWrapper::submitScore(static_cast<int>(score),
                                     QvGameServiceIds::leaderboard("LB_MOVES", variant));
        PlatformWrapper::flurry_logEvent(std::string("EndStepMode_") + names[variant], &params,
                                         false);
    }
}

void QvGameFinishScreen::chooseShareText(unsigned long score) {
    // Russian draws from five texts, SHARE_1 to SHARE_5; other languages use only the first three.
    const long variants = isRussianDevice() ? 5 : 3;
    const int n = static_cast<int>(eng::random48() % variants) + 1;
    const std::string key = zelString("SHARE_%1").arg(n).getString();
    // This %1 is the one inside the localized text and takes the score; the one in the key above
    // was already filled with the number of the text.
    shareText = replaceFirst(LocalizedString(key.c_str()), "%1", std::to_string(score));
}

// Creates the row at height y and returns the height of the leaderboard button. That button
// belongs to both layouts, so its height can stand for the whole row.
int QvGameFinishScreen::socialBtn(int y) {
    const bool withVk = isRussianDevice();
    const float a = static_cast<float>(QvPlatformeManager::manager()->getWidth() / 2);
    struct Button {
        const char* image;
        eng::SEL_CCControlHandler handler;
        // Shares of half the screen width, measured from the centre: the first for the row without
        // VKontakte, the second for the row with it.
        float x, xWithVk;
        bool vkOnly;
    };
    using S = QvGameFinishScreen;
    const Button buttons[] = {
        {"share_vk_btn.png", eng::cccontrol_selector(&S::vkontakteTapped), 0, -0.82f, true},
        {"share_fb_btn.png", eng::cccontrol_selector(&S::facebookTapped), -0.68f, -0.42f, false},
        {"google_play_services", eng::cccontrol_selector(&S::leaderboardTapped), -0.23f, 0, false},
        {"share_tw_btn.png", eng::cccontrol_selector(&S::twitterTapped), 0.23f, 0.42f, false},
        {"share_google_btn.png", eng::cccontrol_selector(&S::googlePlusTapped), 0.68f, 0.82f,
         false},
    };
    // Where Google+ cannot be signed in to (the desktop) it has no page to go
    // to either: the network is closed. Its button is left out and the row
    // moves right by half a gap to stay centred.
    const bool withGooglePlus = PlatformWrapper::canSignIn(SocialNetwork::GooglePlus);
    // Without VKontakte the three remaining buttons move by 0.225 from -0.68, -0.23 and 0.23 to
    // -0.455, -0.005 and 0.455. With it, the four move by 0.2 to -0.62, -0.22, 0.2 and 0.62.
    const float shift = withGooglePlus ? 0 : (withVk ? (0.82f - 0.42f) / 2 : (0.68f - 0.23f) / 2);
    int height = 0;
    shareButtons_.clear();
    for (const Button& b : buttons) {
        if (b.vkOnly && !withVk) continue;
        // The handler identifies the button here and below, so the pictures can change freely.
        if (b.handler == eng::cccontrol_selector(&S::googlePlusTapped) && !withGooglePlus) continue;
        QvToggleButton* button = QvToggleButton::create(this, b.image, b.handler);
        if (!button) continue;  // logged by the button
        button->setNewTouchEffect();
        if (b.vkOnly) button->addFrame();
        button->setPosition(((withVk ? b.xWithVk : b.x) + shift) * a, static_cast<float>(y));
        addChild(button, 2);
        shareButtons_.push_back(button);
        if (b.handler == eng::cccontrol_selector(&S::leaderboardTapped))
            height = static_cast<int>(button->getContentSize().height);
    }
    return height;
}

// Gives the two areas their action; setDate() schedules it to run once. An area whose picture was
// not found is null and is passed over.
void QvGameFinishScreen::addBackgroundButton(float) {
    for (eng::ControlButton* area : {upperArea.get(), lowerArea.get()})
        if (area)
            area->addTargetWithActionForControlEvents(
                this, eng::cccontrol_selector(&QvGameFinishScreen::areaTapped),
                eng::ControlEvent::TouchDown);
    areasActive_ = true;
}

void QvGameFinishScreen::updateScore(float) {
    ++countStep;
    if (!scoreLabel) return;
    // The first kCountRepeats calls add a step each, and the one after them finishes the count.
    // The schedule in setDate() must therefore deliver that extra call.
    if (countStep < static_cast<int>(kCountRepeats)) {
        shownScore += countIncrement;
        scoreLabel->setScore(shownScore);
        return;
    }
    // Set outright rather than added, which makes up for what the division by 15 dropped: steps of
    // 66 would never land on 1000.
    shownScore = targetScore;
    scoreLabel->setScore(shownScore);
    scoreLabel->runAction(QvComfort::decoration(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f))));
}

bool QvGameFinishScreen::onTouchBegan(eng::Touch*) {
    return true;
}

void QvGameFinishScreen::backToGame() {
    // Leaves for the menu with no game mode chosen.
    switchGameScreen(SCREEN_MENU, MODE_NONE);
}

// --- sharing -------------------------------------------------------------------------

namespace {

// Where the platform cannot sign in to the network (the desktop), the
// network's web share page opens in the browser with the text; true then.
bool shareOnTheWeb(SocialNetwork network, const std::string& text) {
    // False tells the caller to go on with its own sign-in; so does an empty address below.
    if (PlatformWrapper::canSignIn(network)) return false;
    const std::string url = QvWebShare::url(network, text);
    if (url.empty()) return false;
    PlatformWrapper::openURL(url);
    return true;
}

std::string vkShareText(const std::string& shareText) {
    const QvSocialConfig& config = QvSocialConfig::get();
    // Puts the community's mention where the text has the game's handle. A text without the handle
    // comes back unchanged.
    return replaceFirst(shareText, config.handle, config.vkCommunityMention + " (Quorvel)");
}

}  // namespace

// Takes the first way open: the web page, an immediate post when already signed in, or a sign-in
// that calls receiveTWLogin() later. The Facebook and VKontakte methods follow the same order.
void QvGameFinishScreen::gameShareScoreToTwitter() {
    if (shareOnTheWeb(SocialNetwork::Twitter, shareText)) return;
    if (twLoggedIn) {
        // Called directly in place of the sign-in's answer; the method ignores both arguments, so
        // nulls will do.
        receiveTWLogin(nullptr, nullptr);
        return;
    }
    // The result is kept, so once it is true the next tap posts without another sign-in.
    twLoggedIn = PlatformWrapper::loginInTwitter(
        true, this, eng::callfuncND_selector(&QvGameFinishScreen::receiveTWLogin));
    PlatformWrapper::flurry_logEvent("TryLoginTwitter");
}

// Has no web step, because QvWebShare offers no page for this network; where it cannot be signed
// in to, socialBtn() leaves the button out.
void QvGameFinishScreen::gameShareScoreToGooglePlus() {
    if (gpLoggedIn) {
        receiveGLogin(nullptr, nullptr);
        return;
    }
    gpLoggedIn = PlatformWrapper::loginInGooglePlus(
        true, this, eng::callfuncND_selector(&QvGameFinishScreen::receiveGLogin));
    PlatformWrapper::flurry_logEvent("TryLoginGoogle+");
}

void QvGameFinishScreen::gameShareScoreToFacebook() {
    if (shareOnTheWeb(SocialNetwork::Facebook, shareText)) return;
    if (fbLoggedIn) {
        receiveFBLogin(nullptr, nullptr);
        return;
    }
    fbLoggedIn = PlatformWrapper::loginInFacebook(
        true, this, eng::callfuncND_selector(&QvGameFinishScreen::receiveFBLogin));
    PlatformWrapper::flurry_logEvent("TryLoginFacebook");
}

void QvGameFinishScreen::gameShareScoreToVkontakte() {
    // The web page gets the same reworded text that receiveVKLogin() posts.
    if (shareOnTheWeb(SocialNetwork::Vkontakte, vkShareText(shareText))) return;
    if (vkLoggedIn) {
        receiveVKLogin(nullptr, nullptr);
        return;
    }
    vkLoggedIn = PlatformWrapper::loginInVkontakte(
        true, this, eng::callfuncND_selector(&QvGameFinishScreen::receiveVKLogin));
    PlatformWrapper::flurry_logEvent("TryLoginVkontakte");
}

void QvGameFinishScreen::receiveTWLogin(eng::Node*, void*) {
    PlatformWrapper::flurry_logEvent("LoginTwitterOK");
    // The answer is addressed to the level manager, not to the dialog, so it is not among the
    // requests the destructor cancels and the dialog may close while the post is under way.
    PlatformWrapper::postToTwitter(shareText, "", QvLevelManager::sharedLevelManager(),
                                   eng::callfuncND_selector(&QvLevelManager::receivePublishTW));
}

void QvGameFinishScreen::receiveGLogin(eng::Node*, void*) {
    PlatformWrapper::flurry_logEvent("LoginGoogle+OK");
    // Drops the first @, turning a handle such as @name into plain name.
    PlatformWrapper::postToGooglePlus(replaceFirst(shareText, "@", ""),
                                      QvLevelManager::sharedLevelManager(),
                                      eng::callfuncND_selector(&QvLevelManager::receivePublishGP));
}

void QvGameFinishScreen::receiveFBLogin(eng::Node*, void*) {
    PlatformWrapper::flurry_logEvent("LoginFacebookOK");
    const std::string text = replaceFirst(shareText, "@", "");
    // The body's links come from the shared configuration through the default argument of
    // facebookFeedBody().
    HttpManager::sharedHttp()->sendFBRequest(
        QvSocialPosts::kFacebookFeedPath, QvLevelManager::sharedLevelManager(),
        eng::callfuncND_selector(&QvLevelManager::receivePublishFB),
        QvSocialPosts::facebookFeedBody(text, LocalizedString("G_DESCRIPTION")),
        eng::HttpRequest::Type::POST);
}

void QvGameFinishScreen::receiveVKLogin(eng::Node*, void*) {
    PlatformWrapper::flurry_logEvent("LoginVkontakteOK");
    const std::string text = vkShareText(shareText);
    HttpManager::sharedHttp()->sendVKRequest(
        QvSocialPosts::kVkontakteWallPostMethod, QvLevelManager::sharedLevelManager(),
        eng::callfuncND_selector(&QvLevelManager::receivePublishVK),
        QvSocialPosts::vkontakteWallPostBody(text), eng::HttpRequest::Type::POST);
}

void QvGameFinishScreen::showGameCenterPage() {
    // Uses the same leaderboard id under which reportScore() submits a stage game.
    qvShowBestScores(QvGameServiceIds::leaderboard(
        "LB_STAGE", QvLevelManager::sharedLevelManager()->currentStage));
}

// Runs when the kSocialPost notification arrives and shows the done label for two seconds in all:
// 0.5 fading in, 1.0 standing, 0.5 fading out.
void QvGameFinishScreen::simplePost(eng::Ref*) {
    if (!doneLabel) return;
    // A second post during the fade starts it afresh; otherwise two sequences would change the
    // opacity at once.
    doneLabel->stopAllActions();
    doneLabel->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.5f), eng::DelayTime::create(1.0f), eng::FadeOut::create(0.5f)));
}
