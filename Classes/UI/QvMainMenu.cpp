/*
 * Builds the main menu and moves between its three side-by-side screens: the endless modes on the
 * left, the main block in the middle and the moves modes on the right. onEnter builds everything
 * once and starts the entry animations; finishStartAnimation then brings in the tutorial button.
 * Swipes and back arrows meet in changeScreen, which reads state_ and ignores input while it is
 * Sliding. Each start button goes through hideBottomPanelAndCallCallback, which clears the screen
 * and then runs the method that opens the game. The stage bar and the tutorial layer report back
 * through NotificationCenter.
 */
#include "QvMainMenu.h"

#include <cmath>
#include <string>

#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvBaseBackground.h"
#include "QvComfort.h"
#include "QvCredits.h"
#include "QvLevelManager.h"
#include "QvMiniGameBtn.h"
#include "QvPlatformeManager.h"
#include "QvScreenSwitch.h"
#include "QvServicePages.h"
#include "QvTutorialLayer.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/Texture2D.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"

using namespace eng;

namespace {

// Names of the two delayed calls. The hide call needs one because a new touch on the stage bar, or
// the tutorial opening, has to cancel it while it is still waiting.
const char* const kHideHighscoreKey = "hideHighscore";
const char* const kStartAnimationKey = "finishStartAnimation";

float elementSize() {
    return static_cast<float>(QvPlatformeManager::manager()->getElementSize());
}

void click() {
    zelSoundManager::sharedSoundManager()->playSound(0, 1, false);
}

// The target is given twice: once inside the eased move, and once to QvComfort::moveTo, which
// needs the bare end point to replace the animation with a jump.
ActionInterval* slide(Vec2 to, float period = 1.5f) {
    return QvComfort::moveTo(
        EaseElasticInOut::create(MoveTo::create(QvMainMenu::kSlide, to), period),
        QvMainMenu::kSlide, to);
}

// A move of `time` seconds to `to`, eased by `ease` when one is given, or a
// jump there with reduced motion.
ActionInterval* glide(float time, Vec2 to, ActionInterval* (*ease)(ActionInterval*) = nullptr) {
    ActionInterval* move = MoveTo::create(time, to);
    return QvComfort::moveTo(ease ? ease(move) : move, time, to);
}

ActionInterval* elasticIn(ActionInterval* a) {
    return EaseElasticIn::create(a, 1.0f);
}
ActionInterval* elasticOut(ActionInterval* a) {
    return EaseElasticOut::create(a, 1.0f);
}
ActionInterval* elasticInOut(ActionInterval* a) {
    return EaseElasticInOut::create(a, 1.0f);
}

// Fades the direct children rather than the node itself. Every child gets an action of its own,
// since a running action belongs to one target. A null node is accepted.
void fadeChildren(Node* node, float t) {
    if (!node) return;
    for (Node* child : node->getChildren()) child->runAction(FadeTo::create(t, 0));
}

}  // namespace

// Two-phase construction: a menu whose init fails is deleted here and the caller gets null;
// otherwise the autorelease pool takes over the creation reference.
QvMainMenu* QvMainMenu::create() {
    auto* menu = new QvMainMenu();
    if (menu->init()) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool QvMainMenu::init() {
    if (!QvBaseScene::init()) return false;
    // The back key is observed from init on, while the other notifications wait for onEnter, when
    // the bar and blocks they act on are built.
    NotificationCenter::getInstance().addObserver(this, "ButtonBack",
                                                  [this](Ref* sender) { terminateApp(sender); });
    return true;
}

QvMainMenu::~QvMainMenu() {
    // The observers registered in init and onEnter are lambdas holding a raw this, so they must be
    // gone before the object is.
    NotificationCenter::getInstance().removeAllObservers(this);
    TouchDispatcher::getInstance().removeDelegate(this);
}

void QvMainMenu::runThisScene(int) {
    auto& director = Director::getInstance();
    // The director needs runWithScene for the very first scene and replaceScene for later ones.
    // The int argument is ignored.
    if (director.getRunningScene())
        director.replaceScene(this);
    else
        director.runWithScene(this);
}

eng::Layer* QvMainMenu::getOpenCredits() const {
    // credits_ may still hold a layer that has already left the menu, so the parent check decides
    // whether it counts as open. The reference keeps the pointer valid for that check.
    return credits_ && credits_->getParent() == this ? credits_.get() : nullptr;
}

eng::Node* QvMainMenu::getTutorialLayer() const {
    return tutorial_ && tutorial_->getParent() == this ? tutorial_.get() : nullptr;
}

eng::ControlButton* QvMainMenu::getModeButton(int mode) const {
    // modeBtns_ is indexed by GameMode value and filled by creatModeBlock. A mode outside 1 to 6
    // gives null, and so does one whose button could not be made.
    return mode >= 1 && mode <= 6 ? modeBtns_[mode].get() : nullptr;
}

// --- entering ---------------------------------------------------------------------------

void QvMainMenu::onEnter() {
    QvBaseScene::onEnter();
    // On a later entry the children and observers still exist, so building again would double
    // them. Only the menu's own touch registration is restored, because onExit removed it;
    // registered_ keeps it from being added twice.
    if (built_) {
        if (!registered_ && mainBlock_) {
            TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, true);
            registered_ = true;
        }
        return;
    }
    built_ = true;
    auto& notes = NotificationCenter::getInstance();
    notes.addObserver(this, QvStageProgressBar::kStageChanged,
                      [this](Ref* s) { changeStageInStageBar(s); });
    notes.addObserver(this, QvStageProgressBar::kTouchEnded,
                      [this](Ref* s) { endTouchInStageBar(s); });
    notes.addObserver(this, QvStageProgressBar::kTouchStarted,
                      [this](Ref* s) { startTouchInStageBar(s); });
    notes.addObserver(this, QvTutorialLayer::kStepTwo,
                      [this](Ref* s) { startTowMainTutorialStep(s); });
    notes.addObserver(this, QvTutorialLayer::kEnded, [this](Ref* s) { endMainTutorial(s); });

    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    StageVO* stages = levels->stages.data();
    const int totalPoints = QvLevelManager::getTotalPoints();
    auto* manager = QvPlatformeManager::manager();
    const Vec2 c = manager->getCenter();

    if (auto* background = QvBaseBackground::create()) {
        background->setPosition(c);
        addChild(background, -1);
    }
    titleLogo_ = manager->getSprite("lable.png", 0);
    if (titleLogo_) {
        titleLogo_->setAnchorPoint({0.5f, 0.5f});
        titleLogo_->setPosition(c);
    }
    bar_ = QvStageProgressBar::create(levels->bonusStageOpen ? 21 : 20);
    if (bar_) addChild(bar_.get());
    // The bar's resting height above the bottom, cut to whole points. With c.y at 400 it is 160,
    // and the main block receives 400 - 160 = 240, the distance from the centre down to the bar,
    // to place its score row.
    const float e = static_cast<float>(static_cast<int>(c.y * 0.4f));
    creatBottomPanel();
    creatMainGameBlock(totalPoints, static_cast<int>(c.y - e));
    // Added after the main block and with the same z order, so the logo is drawn above it.
    if (titleLogo_) addChild(titleLogo_.get());
    creatEndlessGamesBlock();
    creatMoveGamesBlock();

    if (bar_) {
        // The bar starts just below the bottom edge, at -40 when c.y is 400, and rises to e.
        bar_->setPosition(c.x, -0.1f * c.y);
        bar_->runAction(glide(0.32f, {c.x, e}, elasticIn));
        bar_->setProgressInMainMenu(stages, totalPoints, 0.2f, 0.32f);
    }
    // The logo rests at 1.65 times the centre height: with c.y at 400 it climbs from 400 to 660.
    if (titleLogo_) titleLogo_->runAction(glide(0.64f, {c.x, c.y * 3.3f * 0.5f}, elasticInOut));
    if (bottomPanel_) bottomPanel_->runAction(glide(0.64f, {0, 0}, elasticOut));

    auto& store = UserDefault::getInstance();
    auto* sounds = zelSoundManager::sharedSoundManager();
    // A key that was never stored counts as on, so sound and music play on a first run. The
    // volumes are set here as well as the buttons, because the stored flag alone changes nothing
    // in the sound manager.
    soundOn_ = store.getBoolForKey("SoundVolume", true);
    if (soundBtn_) soundBtn_->setTogleStateButton(soundOn_);
    sounds->setEffectVolume(soundOn_ ? 1.0f : 0.0f);
    musicOn_ = store.getBoolForKey("MusicVolume", true);
    if (musicBtn_) musicBtn_->setTogleStateButton(musicOn_);
    sounds->setMusicVolume(musicOn_ ? 1.0f : 0.0f);
    if (motionBtn_) motionBtn_->setTogleStateButton(QvComfort::reducedMotion());
    if (largeTextBtn_) largeTextBtn_->setTogleStateButton(QvComfort::largeText());

    PlatformWrapper::flurry_logEvent("ShowMainMenu");
    scheduleOnce([this](float dt) { finishStartAnimation(dt); }, kStartAnimation,
                 kStartAnimationKey);

    // The button starts transparent and disabled. finishStartAnimation fades it in and lets it
    // take taps.
    tutorialBtn_ = QvToggleButton::create(this, "tutorial_btn",
                                          cccontrol_selector(&QvMainMenu::tutorialHandler));
    if (tutorialBtn_) {
        const float E = elementSize();
        addChild(tutorialBtn_.get());
        tutorialBtn_->setMargins(static_cast<int>(E * 1.5f), static_cast<int>(E));
        tutorialBtn_->setPosition(manager->getWidth() - 0.6f * E, manager->getHeight() - 0.6f * E);
        tutorialBtn_->setOpacity(0);
        tutorialBtn_->setEnabled(false);
    }
}

void QvMainMenu::onExit() {
    // Off the screen neither the menu nor its bar may receive touches. Clearing registered_ is
    // what lets the next onEnter register the menu again.
    auto& touches = TouchDispatcher::getInstance();
    touches.removeDelegate(this);
    registered_ = false;
    if (bar_) touches.removeDelegate(bar_.get());
    QvBaseScene::onExit();
}

void QvMainMenu::startWiggle() {
    // One round is a pause of 4 seconds and seven turns of 0.05 seconds, 4.35 seconds in all,
    // ending at angle 0 so that the next round begins upright. The loop never ends by itself and
    // each call adds another, so a running one must be stopped first, as showMainGameScreen does.
    if (!tutorialBtn_ || QvComfort::reducedMotion()) return;
    std::vector<FiniteTimeAction*> steps{DelayTime::create(4.0f)};
    for (float angle : {20.f, -20.f, 20.f, -20.f, 20.f, -20.f, 0.f})
        steps.push_back(RotateTo::create(0.05f, angle));
    tutorialBtn_->runAction(RepeatForever::create(Sequence::createWithVector(steps)));
}

void QvMainMenu::finishStartAnimation(float) {
    auto& store = UserDefault::getInstance();
    const bool shown = store.getBoolForKey("showed_tutorial_in_menu", false);
    if (tutorialBtn_) {
        tutorialBtn_->runAction(FadeTo::create(0.2f, 255));
        startWiggle();
        // A button nobody can see takes no taps: only on the main screen.
        tutorialBtn_->setEnabled(state_ == Main);
    }
    startAnimationDone_ = true;
    // A game already on its way: the tutorial waits for the next visit.
    if (!shown && !starting_) {
        // Stored and flushed before the layer opens, so the automatic tutorial does not come back
        // even if the app is closed while it is showing. The tutorial button can still open it at
        // any later time.
        store.setBoolForKey("showed_tutorial_in_menu", true);
        store.flush();
        showTutorialLayer();
    }
}

// --- building ---------------------------------------------------------------------------

void QvMainMenu::creatBottomPanel() {
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float cx = manager->getCenter().x;
    bottomPanel_ = Layer::create();

    Sprite* strip = nullptr;
    int s = 0;
    if (Texture2D* texture = manager->getTexture("bg_panels", 0)) {
        TexParams params;
        // Repeat wrapping lets the strip be wider than its picture: the sprite below asks for a
        // rectangle W wide, so a picture 64 wide is laid 7.5 times across a screen of 480.
        params.minFilter = params.magFilter = TextureFilter::Linear;
        params.wrapS = params.wrapT = TextureWrap::Repeat;
        texture->setTexParameters(params);
        s = static_cast<int>(texture->getContentSize().height);
        strip = Sprite::createWithTexture(texture, {0, 0, W, static_cast<float>(s)});
        strip->setAnchorPoint({0, 0});
        // Most of the strip hangs below the panel's origin. With a picture 200 high it starts at
        // -128.8, which leaves 71.2 in view when the panel rests at 0.
        strip->setPosition(0, -s * 0.644f);
    } else {
        log("QvMainMenu: no bg_panels picture; the panel has no strip");
    }
    // The distance the panel sinks to hide. For a strip 200 high it is 100, more than the 71.2 in
    // view, so the strip disappears completely. Without a picture it stays 0 and the panel does
    // not move.
    panelHalfHeight_ = s / 2;

    settingsBtn_ = QvMenuSettingsBtn::create("settings_btn.png");
    soundBtn_ = QvToggleButton::create(this, "sound_btn_on.png",
                                       cccontrol_selector(&QvMainMenu::onSoundCallback));
    musicBtn_ = QvToggleButton::create(this, "music_btn.png",
                                       cccontrol_selector(&QvMainMenu::onMusicCallback));
    infoBtn_ =
        QvToggleButton::create(this, "info.png", cccontrol_selector(&QvMainMenu::onInfoCallback));
    // The comfort settings are toggles of text that unfold halfway between
    // the first three items, so their text keeps within the gap there.
    const float E = elementSize();
    const float textRoom = cx * 0.3f;
    motionBtn_ =
        QvToggleButton::createWithText(this, LocalizedString("REDUCED_MOTION"), E * 0.22f, textRoom,
                                       cccontrol_selector(&QvMainMenu::onReducedMotionCallback));
    largeTextBtn_ =
        QvToggleButton::createWithText(this, LocalizedString("LARGE_TEXT"), E * 0.22f, textRoom,
                                       cccontrol_selector(&QvMainMenu::onLargeTextCallback));
    achievementsBtn_ = QvToggleButton::create(this, "game_centre_btn.png",
                                              cccontrol_selector(&QvMainMenu::statisticCallback));
    // The gear carries all the other buttons, so without it none of them is placed on the panel.
    // Each button may also be null by itself, hence the checks.
    if (settingsBtn_) {
        settingsBtn_->setAnchorPoint({0.5f, 0.5f});
        for (QvToggleButton* b : {soundBtn_.get(), musicBtn_.get(), infoBtn_.get(),
                                  motionBtn_.get(), largeTextBtn_.get()})
            if (b) b->setNewTouchEffect();
        if (soundBtn_) soundBtn_->addDisableState();
        if (musicBtn_) musicBtn_->addDisableState();
        const float achievementsW = achievementsBtn_ ? achievementsBtn_->getContentSize().width : 0;
        const float achievementsH =
            achievementsBtn_ ? achievementsBtn_->getContentSize().height : 0;
        // The gear's place first: the items gather there while folded.
        settingsBtn_->setBtnPosition(static_cast<int>(W - cx * 0.1f - achievementsW * 0.5f));
        for (QvToggleButton* b : {infoBtn_.get(), soundBtn_.get(), musicBtn_.get(),
                                  motionBtn_.get(), largeTextBtn_.get()})
            if (b) settingsBtn_->suAddNode(b);
        if (achievementsBtn_) {
            achievementsBtn_->setAnchorPoint({0, 0.5f});
            achievementsBtn_->setNewTouchEffect();
            settingsBtn_->suAddMenuItem(achievementsBtn_.get());
            achievementsBtn_->setPosition(cx * 0.1f, 0);
        }
        // The distance from the gear to the middle of the achievements button. With W 480, cx 240
        // and a button 60 wide, the gear is at 426, the offset is 372, and 426 - 372 = 54 is that
        // button's middle (24 + 30).
        settingsBtn_->setMoveOffet(static_cast<int>(W - cx * 0.2f - achievementsW));
        settingsBtn_->setPosition(0, achievementsH * 0.5f + panelHalfHeight_ * 0.06f);
        bottomPanel_->addChild(settingsBtn_.get(), 2);
    }
    // Starts the panel in its hidden place; onEnter then glides it up to 0.
    bottomPanel_->setPositionY(static_cast<float>(-panelHalfHeight_));
    if (strip) bottomPanel_->addChild(strip, 0);
    addChild(bottomPanel_.get());
}

void QvMainMenu::creatMainGameBlock(int totalPoints, int rowBase) {
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const Vec2 c = manager->getCenter();
    const float E = elementSize();
    mainBlock_ = Layer::create();

    totalLabel_ = QvScoreLabelTTF::create(0, E * 0.6f);
    totalLabel_->setLableColor(LABEL_COLOR_YELLOW);
    totalLabel_->setScore(totalPoints);
    playBtn_ = QvToggleButton::create(this, "main_play_btn.png",
                                      cccontrol_selector(&QvMainMenu::playCallback));
    endlessBtn_ = QvToggleButton::create(this, "endless_game_btn.png",
                                         cccontrol_selector(&QvMainMenu::showEndlessGamesScreen));
    movesBtn_ = QvToggleButton::create(this, "moves_game_btn.png",
                                       cccontrol_selector(&QvMainMenu::showMoveGamesScreen));
    const float h = playBtn_ ? playBtn_->getContentSize().height : E;
    // The row's height relative to the block, which sits at the screen centre. rowBase / 2 is
    // halfway down to the bar, and a quarter of the play button goes below that: with h 200 and
    // rowBase 240 the result is -(50 + 120) = -170. The highscore row shares this height, and
    // later moves return to it.
    scoreRowY_ = static_cast<int>(-(h * 0.25f + static_cast<float>(rowBase / 2)));
    // The two side buttons wait outside the screen, 0.7 of its width from the centre, until the
    // glides below bring them in.
    if (endlessBtn_) endlessBtn_->setPosition(-W * 0.7f, 0);
    if (movesBtn_) movesBtn_->setPosition(W * 0.7f, 0);

    scoreIcon_ = manager->getSprite("score_icon", 0);
    const float iconW = scoreIcon_ ? scoreIcon_->getContentSize().width : 0;
    // Label and icon are placed as a pair around the middle, the label shifted left to make room.
    // With an icon 40 wide and a label 100 wide they stand at -25 and 60.
    totalLabel_->setPosition(-iconW * 1.25f * 0.5f, static_cast<float>(scoreRowY_));
    if (scoreIcon_)
        scoreIcon_->setPosition(totalLabel_->getContentSize().width * 0.5f + iconW * 0.25f,
                                static_cast<float>(scoreRowY_));

    if (endlessBtn_) mainBlock_->addChild(endlessBtn_.get());
    if (movesBtn_) mainBlock_->addChild(movesBtn_.get());
    if (scoreIcon_) mainBlock_->addChild(scoreIcon_.get());
    if (playBtn_) mainBlock_->addChild(playBtn_.get());
    mainBlock_->addChild(totalLabel_.get());
    mainBlock_->setPosition(c);
    mainBlock_->setAnchorPoint({0.5f, 0.5f});
    addChild(mainBlock_.get());

    // The casts give the list a single element type, without which the compiler could not deduce
    // it from these different pointers. Everything starts transparent for the fades below.
    for (Node* n : {static_cast<Node*>(playBtn_.get()), static_cast<Node*>(totalLabel_.get()),
                    static_cast<Node*>(scoreIcon_.get()), static_cast<Node*>(endlessBtn_.get()),
                    static_cast<Node*>(movesBtn_.get())})
        if (n) n->setOpacity(0);
    // The side buttons slide and fade in for 0.4 seconds, ending at about 0.37 of the width from
    // the centre, or 176 on a screen of 480. The middle items wait those 0.4 seconds and then fade
    // in, so the block is complete after 0.6.
    if (endlessBtn_)
        endlessBtn_->runAction(
            Spawn::create(glide(0.4f, {-W * 2.2f / 6, 0}), FadeTo::create(0.4f, 255)));
    if (movesBtn_)
        movesBtn_->runAction(
            Spawn::create(glide(0.4f, {W * 2.2f / 6, 0}), FadeTo::create(0.4f, 255)));
    for (Node* n : {static_cast<Node*>(playBtn_.get()), static_cast<Node*>(totalLabel_.get()),
                    static_cast<Node*>(scoreIcon_.get())})
        if (n) n->runAction(Sequence::create(DelayTime::create(0.4f), FadeTo::create(0.2f, 255)));

    if (QvLabelTTF* title = QvLabelTTF::create(LocalizedString("HIGHSCORE"), E * 0.4f, {})) {
        // Has to come before the release: the label would otherwise lose its last reference before
        // anything else held it.
        highscoreTitle_ = title;
        title->release();  // the menu's one reference is the RefPtr's
        title->setLableColor(LABEL_COLOR_YELLOW);
        title->setPosition(0, static_cast<float>(scoreRowY_));
        title->setOpacity(0);
        mainBlock_->addChild(title);
    }
    highscoreValue_ = QvScoreLabelTTF::create(0, E * 0.4f);
    highscoreValue_->setLableColor(LABEL_COLOR_YELLOW);
    highscoreValue_->setPosition(0, static_cast<float>(scoreRowY_));
    highscoreValue_->setOpacity(0);
    mainBlock_->addChild(highscoreValue_.get());

    // The fourth value is a height, not a top edge. With c.y 400 and h 200 the area begins at 200
    // and is 600 high, so it reaches 800, the top of the screen, and a touch below 200 starts no
    // swipe.
    swipeArea_ = Rect(0, c.y - h, W, c.y + h);
    // This is the registration for the first entry. It comes once the block and swipeArea_ exist,
    // since onTouchBegan tests against that area.
    TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
    state_ = Main;
}

// Builds either side screen; endless selects its modes, handlers, texts and the side of its arrow.
// Inside the block x = 0 is the middle of the screen, because the block is later slid to the
// centre x, while y is counted from the bottom. The block is returned already added to the menu
// and parked out of sight.
eng::Layer* QvMainMenu::creatModeBlock(bool endless) {
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth();
    const Vec2 c = manager->getCenter();
    const float E = elementSize();
    Layer* block = Layer::create();
    block->setAnchorPoint({0.5f, 0});

    const GameMode modes[3] = {endless ? MODE_CASUAL : MODE_CASUAL_STEP,
                               endless ? MODE_WHITE : MODE_WHITE_STEP,
                               endless ? MODE_HARDCORE : MODE_HARDCORE_STEP};
    const SEL_CCControlHandler handlers[3] = {
        endless ? cccontrol_selector(&QvMainMenu::onUsualGameLable)
                : cccontrol_selector(&QvMainMenu::onStepUsualGameLable),
        endless ? cccontrol_selector(&QvMainMenu::onWhiteGame)
                : cccontrol_selector(&QvMainMenu::onStepWhiteGame),
        endless ? cccontrol_selector(&QvMainMenu::onRandomColorGame)
                : cccontrol_selector(&QvMainMenu::onStepHardGame)};
    QvMiniGameBtn* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = QvMiniGameBtn::create(modes[i]);
        // A button that could not be made leaves its place empty, and the others keep their
        // columns because the position comes from the index.
        if (!buttons[i]) continue;
        buttons[i]->addTargetWithActionForControlEvents(this, handlers[i],
                                                        ControlEvent::TouchUpInside);
        if (!endless) buttons[i]->flipBtn();
        modeBtns_[modes[i]] = buttons[i];
    }
    QvToggleButton* arrow = QvToggleButton::create(
        this, "screen_arrow",
        endless ? cccontrol_selector(&QvMainMenu::onBackToMainScreenFromEndless)
                : cccontrol_selector(&QvMainMenu::onBackToMainScreenFromMoveScreen));
    if (arrow) {
        const Size s = arrow->getContentSize();
        arrow->setMargins(static_cast<int>(s.width * 1.2f), static_cast<int>(s.height * 1.2f));
        if (!endless)
            if (auto* icon = dynamic_cast<Sprite*>(arrow->getChildByTag(QvToggleButton::kIconTag)))
                icon->setFlipX(true);
    }
    QvLabelTTF* title = QvLabelTTF::create(
        LocalizedString(endless ? "ENDLESS_LABLE" : "MOVE_LABLE"), E * 0.65f, {});
    QvLabelTTF* description = QvLabelTTF::create(
        LocalizedString(endless ? "NO_LIMITES" : "MOVE_DESCRIPTION"), E * 0.35f, {});
    if (description) {
        description->setTag(kDescriptionTag);
        // Hung from its top edge: a description of two lines stays below the title.
        description->setAnchorPoint({0.5f, 1.0f});
    }

    const float b = buttons[0] ? buttons[0]->getContentSize().height : E;
    const float titleH = title ? title->getContentSize().height : 0;
    // The description's top edge hangs 0.7 of the title's height below the title's position, so it
    // grows downwards when the text wraps.
    if (description) description->setPosition(0, c.y + b - titleH * 0.7f);
    if (title) title->setPosition(0, c.y + b);
    // W is an int here, so the thirds are cut toward zero and stay symmetric: a width of 500 gives
    // -166 and 166.
    const float xs[3] = {static_cast<float>(W / -3), 0, static_cast<float>(W / 3)};
    for (int i = 0; i < 3; ++i)
        if (buttons[i]) buttons[i]->setPosition(xs[i], c.y);
    if (arrow) {
        const float aw = arrow->getContentSize().width;
        // The arrow stands on the side facing the main screen: the right edge for the endless
        // modes, the left for the moves modes. With W 480 and an arrow 40 wide that is 216 or
        // -216.
        arrow->setPosition(endless ? static_cast<float>(W / 2) - aw * 0.6f
                                   : static_cast<float>(-(W / 2)) + aw * 0.6f,
                           c.y + b);
        block->addChild(arrow);
    }
    if (description) block->addChild(description);
    if (title) block->addChild(title);
    for (auto* button : buttons)
        if (button) block->addChild(button);
    // create handed over a reference of its own for each label. It can go now that addChild has
    // taken one; before that, the release would have freed the label.
    if (title) title->release();
    if (description) description->release();
    addChild(block, -1);
    // Both blocks wait beyond the screen edges: for a width of 480 at -480 and 960.
    block->setPosition(endless ? -2 * c.x : 4 * c.x, 0);
    return block;
}

void QvMainMenu::creatEndlessGamesBlock() {
    endlessBlock_ = creatModeBlock(true);
}

void QvMainMenu::creatMoveGamesBlock() {
    movesBlock_ = creatModeBlock(false);
}

// --- swipes and slides ------------------------------------------------------------------

bool QvMainMenu::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    // Stored even when the touch is refused. The whole-number start is what onTouchMoved measures
    // from, and it treats 0 as no start.
    swipeStartX_ = static_cast<int>(std::trunc(p.x));
    return swipeArea_.containsPoint(p);
}

void QvMainMenu::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    const float d = static_cast<float>(swipeStartX_) - p.x;
    const float E = elementSize();
    if (d > 0 && swipeStartX_ != 0) {
        // A swipe fires while the finger is still moving, once it has travelled more than two
        // element sizes. With E 50, a start at 300 and the finger at 199, d is 101 and the screen
        // changes. The start then becomes 199, so the same touch must travel as far again before
        // it can fire once more.
        if (d > 2 * E) {
            swipeStartX_ = static_cast<int>(std::trunc(p.x));
            changeScreen(true);
        }
    } else if (d < 0 && swipeStartX_ != 0) {
        if (d < -2 * E) {
            swipeStartX_ = static_cast<int>(std::trunc(p.x));
            changeScreen(false);
        }
    }
}

// Nothing is left to do here, since onTouchMoved has already acted on the swipe.
void QvMainMenu::onTouchEnded(Touch*) {}

void QvMainMenu::changeScreen(bool leftward) {
    // leftward is the direction the content moves. From the main screen it chooses which side
    // opens; from a side screen it is passed on, and showMainGameScreen drops the direction that
    // leads away from the middle.
    switch (state_) {
        case Sliding:
            return;
        case Main:
            if (leftward)
                showMoveGamesScreen(nullptr);
            else
                showEndlessGamesScreen(nullptr);
            return;
        case Endless:
        case Moves:
            showMainGameScreen(nullptr, leftward);
            return;
    }
}

void QvMainMenu::slideToSide(bool endless) {
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float cx = manager->getCenter().x;
    Layer* block = endless ? endlessBlock_.get() : movesBlock_.get();
    // From here changeScreen ignores swipes and arrows until the callback at the end of the main
    // block's slide sets Endless or Moves.
    state_ = Sliding;
    click();
    // showMainGameScreen leaves the endless block at -2W, so it is brought to -W first and enters
    // over the same distance on every visit. The moves block is left at 2W, where it was built,
    // and needs no such step.
    if (endless && block) block->setPositionX(-W);
    if (block)
        if (Node* description = block->getChildByTag(kDescriptionTag)) {
            // Ends a fade still waiting from an earlier visit, which would otherwise hide the text
            // too soon. The description is then shown in full for 1.5 seconds.
            description->stopAllActions();
            description->setOpacity(255);
            description->runAction(
                Sequence::create(DelayTime::create(1.5f), FadeTo::create(0.2f, 0)));
        }
    if (bar_) bar_->miniGameMode(0.25f);
    if (tutorialBtn_) {
        tutorialBtn_->stopAllActions();
        tutorialBtn_->runAction(FadeTo::create(0.25f, 0));
        tutorialBtn_->setEnabled(false);
    }
    if (mainBlock_)
        mainBlock_->runAction(
            Sequence::create(slide({endless ? 2 * W : -2 * W, mainBlock_->getPositionY()}),
                             CallFunc::create([this, endless] {
                                 if (endless)
                                     finishEndlessGameModeAnimation();
                                 else
                                     finishMoveGameModeAnimation();
                             })));
    if (block) block->runAction(slide({cx, block->getPositionY()}));
}

void QvMainMenu::showMoveGamesScreen(Ref*, unsigned) {
    slideToSide(false);
}

void QvMainMenu::showEndlessGamesScreen(Ref*, unsigned) {
    slideToSide(true);
}

void QvMainMenu::finishMoveGameModeAnimation() {
    // The tutorial button stays disabled here: it is transparent on this screen.
    state_ = Moves;
}

void QvMainMenu::finishEndlessGameModeAnimation() {
    state_ = Endless;
}

void QvMainMenu::finishMainGameModeAnimation() {
    state_ = Main;
    // Before the start animation is over the button is left to finishStartAnimation, and once a
    // game is starting it must stay disabled.
    if (tutorialBtn_ && startAnimationDone_ && !starting_) tutorialBtn_->setEnabled(true);
}

void QvMainMenu::showMainGameScreen(Ref*, bool leftward) {
    // The moves screen has nothing to its right and the endless screen nothing to its left, so a
    // swipe that way is dropped before anything changes.
    if ((leftward && state_ == Moves) || (!leftward && state_ == Endless)) return;
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float cx = manager->getCenter().x;
    state_ = Sliding;
    click();
    // The main block enters from the side the swipe pulls it from. After the moves screen it rests
    // at -2W and is brought to -W, which shortens its way in.
    if (mainBlock_) mainBlock_->setPositionX(leftward ? 2 * W : -W);
    if (bar_) bar_->mainGameMode(0.25f);
    if (tutorialBtn_) {
        tutorialBtn_->stopAllActions();
        tutorialBtn_->runAction(FadeTo::create(0.25f, 255));
        startWiggle();
    }
    if (mainBlock_)
        mainBlock_->runAction(
            Sequence::create(slide({cx, mainBlock_->getPositionY()}),
                             CallFunc::create([this] { finishMainGameModeAnimation(); })));
    if (leftward && endlessBlock_)
        endlessBlock_->runAction(slide({-2 * W, endlessBlock_->getPositionY()}));
    if (!leftward && movesBlock_)
        movesBlock_->runAction(slide({2 * W, movesBlock_->getPositionY()}));
}

void QvMainMenu::onBackToMainScreenFromMoveScreen(Ref*, unsigned) {
    // The arrow acts as a swipe to the right, so it goes through the same state check and does
    // nothing during a slide.
    changeScreen(false);
}

void QvMainMenu::onBackToMainScreenFromEndless(Ref*, unsigned) {
    changeScreen(true);
}

// --- starting a game --------------------------------------------------------------------

void QvMainMenu::playCallback(Ref*, unsigned) {
    // Like the six handlers below, this only picks the method that opens the game; it runs once
    // the bottom panel has slid away.
    hideBottomPanelAndCallCallback(&QvMainMenu::playGameCallback);
}
void QvMainMenu::onWhiteGame(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::playWhiteGameCallback);
}
void QvMainMenu::onRandomColorGame(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::playColorGameCallback);
}
void QvMainMenu::onUsualGameLable(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::playUsualGameCallback);
}
void QvMainMenu::onStepWhiteGame(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::onPlayStepWhiteGameCallback);
}
void QvMainMenu::onStepHardGame(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::onPlayStepHardGameCallback);
}
void QvMainMenu::onStepUsualGameLable(Ref*, unsigned) {
    hideBottomPanelAndCallCallback(&QvMainMenu::onPlayStepUsualGameCallback);
}

void QvMainMenu::hideBottomPanelAndCallCallback(Starter starter) {
    // One game at a time: a second tap while the panel slides away would
    // build a second game scene.
    if (starting_) return;
    // Also read by finishStartAnimation and finishMainGameModeAnimation, which then neither open
    // the tutorial nor enable its button.
    starting_ = true;
    if (bar_) bar_->hideBar(0.2f);
    if (tutorialBtn_) {
        tutorialBtn_->setEnabled(false);
        tutorialBtn_->runAction(FadeTo::create(0.2f, 0));
    }
    fadeChildren(mainBlock_.get(), 0.3f);
    if (UserDefault::getInstance().getIntegerForKey("IS_FIRST_START", 1) == 0)
        fadeChildren(endlessBlock_.get(), 0.3f);
    const float down = static_cast<float>(-panelHalfHeight_);
    if (bar_) bar_->runAction(glide(0.4f, {bar_->getPositionX(), down}, elasticIn));
    if (titleLogo_) titleLogo_->runAction(FadeTo::create(0.3f, 0));
    // The panel's glide carries the start of the game. It takes 0.4 seconds against 0.3 or less
    // for the fades, so everything has faded before the scene changes.
    if (bottomPanel_)
        bottomPanel_->runAction(
            Sequence::create(glide(0.4f, {0, down}, elasticIn),
                             CallFunc::create([this, starter] { (this->*starter)(); })));
}

namespace {

void startGame(GameMode mode, int sound, const char* event) {
    zelSoundManager::sharedSoundManager()->playSound(0, sound, false);
    // The step modes pass null, and a std::string must not be built from null. They end up with an
    // empty name, and no event is logged for them.
    const std::string name = event ? event : "";
    switchGameScreen(SCREEN_GAME, mode);
    if (!name.empty()) PlatformWrapper::flurry_logEvent(name, nullptr, true);
}

}  // namespace

void QvMainMenu::playGameCallback() {
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    // The choice made on the bar goes to the level manager before the game screen is opened.
    // Without a bar the values already there are used.
    if (bar_) {
        levels->currentStage = bar_->getSelectedStage();
        levels->maxSelectableStage = bar_->getMaxStage();
    }
    // Copied into a std::string because the temporary zelString, and the text its c_str points to,
    // are gone at the end of this statement. Stage 7 gives "StartMainMode_7".
    const std::string event = zelString("StartMainMode_%1").arg(levels->currentStage).c_str();
    startGame(MODE_STAGES, 4, event.c_str());
}
void QvMainMenu::playWhiteGameCallback() {
    startGame(MODE_WHITE, 1, "StartMinigame_White");
}
void QvMainMenu::playColorGameCallback() {
    startGame(MODE_HARDCORE, 1, "StartMinigame_Hardcore");
}
void QvMainMenu::playUsualGameCallback() {
    startGame(MODE_CASUAL, 1, "StartMinigame_Casual");
}
void QvMainMenu::onPlayStepWhiteGameCallback() {
    startGame(MODE_WHITE_STEP, 1, nullptr);
}
void QvMainMenu::onPlayStepHardGameCallback() {
    startGame(MODE_HARDCORE_STEP, 1, nullptr);
}
void QvMainMenu::onPlayStepUsualGameCallback() {
    startGame(MODE_CASUAL_STEP, 1, nullptr);
}

// --- the highscore row ------------------------------------------------------------------

void QvMainMenu::startTouchInStageBar(Ref* sender) {
    // A touch that comes while the row is waiting to be hidden cancels the hide, so the highscore
    // stays in view.
    unschedule(kHideHighscoreKey);
    if (!highscoreTitle_ || !highscoreValue_) return;
    // An earlier show or hide may still be running, and two opposite moves or fades on one node
    // would work against each other.
    for (Node* n :
         {static_cast<Node*>(highscoreTitle_.get()), static_cast<Node*>(highscoreValue_.get()),
          static_cast<Node*>(scoreIcon_.get()), static_cast<Node*>(totalLabel_.get())})
        if (n) n->stopAllActions();
    // The stop above may have cut the entry fade halfway, so full opacity is set directly.
    if (scoreIcon_) scoreIcon_->setOpacity(255);
    totalLabel_->setOpacity(255);
    // The total moves up by the title's height and leaves its row to the highscore. With the row
    // at -170 and a title 40.6 high, -129.4 is cut to -129.
    const float up = std::trunc(scoreRowY_ + highscoreTitle_->getContentSize().height);
    totalLabel_->runAction(glide(0.1f, {totalLabel_->getPositionX(), up}));
    if (scoreIcon_) scoreIcon_->runAction(glide(0.1f, {scoreIcon_->getPositionX(), up}));
    highscoreTitle_->runAction(FadeTo::create(0.1f, 255));
    highscoreValue_->runAction(FadeTo::create(0.1f, 255));
    changeStageInStageBar(sender);
}

void QvMainMenu::changeStageInStageBar(Ref*) {
    if (!bar_ || !highscoreTitle_ || !highscoreValue_) return;
    highscoreValue_->setScore(
        QvLevelManager::sharedLevelManager()->getHighscore(bar_->getSelectedStage()));
    // Each label is shifted by half the other's width, which centres the pair. A title of 100 and
    // a value of 60 stand at -30 and 50, covering -80 to 80. The value's width changes with the
    // stage, so this is done after every setScore.
    highscoreTitle_->setPositionX(-highscoreValue_->getContentSize().width * 0.5f);
    highscoreValue_->setPositionX(highscoreTitle_->getContentSize().width * 0.5f);
}

void QvMainMenu::endTouchInStageBar(Ref*) {
    // The row stays for kHighscoreHide seconds after the finger lifts. The key is the one
    // startTouchInStageBar cancels.
    scheduleOnce([this](float dt) { hideHighscore(dt); }, kHighscoreHide, kHideHighscoreKey);
}

void QvMainMenu::hideHighscore(float) {
    if (!highscoreTitle_ || !highscoreValue_) return;
    for (Node* n :
         {static_cast<Node*>(highscoreTitle_.get()), static_cast<Node*>(highscoreValue_.get()),
          static_cast<Node*>(scoreIcon_.get()), static_cast<Node*>(totalLabel_.get())})
        if (n) n->stopAllActions();
    highscoreTitle_->runAction(FadeTo::create(0.1f, 0));
    highscoreValue_->runAction(FadeTo::create(0.1f, 0));
    // The way back leads to the stored row height, not to an offset from the present place, so a
    // move that was interrupted still ends in the right row.
    const float row = static_cast<float>(scoreRowY_);
    totalLabel_->runAction(glide(0.1f, {totalLabel_->getPositionX(), row}));
    if (scoreIcon_) scoreIcon_->runAction(glide(0.1f, {scoreIcon_->getPositionX(), row}));
}

// --- tutorial ---------------------------------------------------------------------------

void QvMainMenu::tutorialHandler(Ref*, unsigned) {
    showTutorialLayer();
}

void QvMainMenu::showTutorialLayer() {
    if (getTutorialLayer()) return;  // one overlay at a time
    // Puts the total back in its own row, as the first rectangle below describes it there. That
    // rectangle uses scoreRowY_ and not the label's y, because the glide back has only just begun.
    unschedule(kHideHighscoreKey);
    hideHighscore(0);
    QvTutorialLayer* layer = QvTutorialLayer::create();
    if (!layer || !mainBlock_ || !bar_) return;
    const float iconW = scoreIcon_ ? scoreIcon_->getContentSize().width : 0;
    const Size label = totalLabel_->getContentSize();
    // The tutorial layer gets its places in world coordinates, so the block's own are converted.
    // The size covers the label and the icon together.
    layer->addTotalScoreRect(
        {mainBlock_->convertToWorldSpace(
             {totalLabel_->getPositionX() + iconW * 0.5f, static_cast<float>(scoreRowY_)}),
         {label.width + iconW, label.height}});
    layer->addStageBarRect({convertToWorldSpace(bar_->getPosition()), bar_->getBarSize()});
    layer->addTargetScoreRect(bar_->getTargetScoreRect());
    layer->addSelecterStageRect(bar_->getSelectorRect());
    tutorial_ = layer;
    addChild(layer, kTutorialZOrder);
}

void QvMainMenu::startTowMainTutorialStep(Ref*) {
    // Called by the tutorial layer's kStepTwo notification; kEnded leads to endTutorial in the
    // same way.
    if (bar_) bar_->startTutorial();
}

void QvMainMenu::endMainTutorial(Ref*) {
    if (bar_) bar_->endTutorial();
}

// --- sound, music, info, achievements, back key -----------------------------------------

void QvMainMenu::onSoundCallback(Ref*, unsigned) {
    click();  // at the volume before the change
    // The flag, the volume and the stored value change together, and onEnter reads the same key to
    // restore them the next time the menu is built.
    soundOn_ = !soundOn_;
    zelSoundManager::sharedSoundManager()->setEffectVolume(soundOn_ ? 1.0f : 0.0f);
    PlatformWrapper::flurry_logEvent(soundOn_ ? "EnableSound" : "DisableSound");
    auto& store = UserDefault::getInstance();
    store.setBoolForKey("SoundVolume", soundOn_);
    store.flush();
}

void QvMainMenu::onMusicCallback(Ref*, unsigned) {
    click();
    musicOn_ = !musicOn_;
    zelSoundManager::sharedSoundManager()->setMusicVolume(musicOn_ ? 1.0f : 0.0f);
    PlatformWrapper::flurry_logEvent(musicOn_ ? "EnableMusic" : "DisableMusic");
    auto& store = UserDefault::getInstance();
    store.setBoolForKey("MusicVolume", musicOn_);
    store.flush();
}

void QvMainMenu::onReducedMotionCallback(Ref*, unsigned) {
    click();
    // The button turned at the press; the setting follows what it shows.
    const bool on = motionBtn_ ? motionBtn_->getTogleStateButton() : !QvComfort::reducedMotion();
    QvComfort::setReducedMotion(on);
    PlatformWrapper::flurry_logEvent(on ? "EnableReducedMotion" : "DisableReducedMotion");
    // The wiggle would go on forever, so it is stopped at once. That can leave the button tilted
    // by up to 20 degrees and cut a fade short, so both angle and opacity are set to their final
    // values.
    if (on && tutorialBtn_) {
        tutorialBtn_->stopAllActions();
        tutorialBtn_->setRotation(0);
        tutorialBtn_->setOpacity(state_ == Main && startAnimationDone_ ? 255 : 0);
    } else if (state_ == Main && startAnimationDone_) {
        startWiggle();
    }
}

void QvMainMenu::onLargeTextCallback(Ref*, unsigned) {
    click();
    const bool on = largeTextBtn_ ? largeTextBtn_->getTogleStateButton() : !QvComfort::largeText();
    QvComfort::setLargeText(on);
    PlatformWrapper::flurry_logEvent(on ? "EnableLargeText" : "DisableLargeText");
}

void QvMainMenu::onInfoCallback(Ref*, unsigned) {
    click();
    log("onInfoCallback");
    if (getOpenCredits()) return;  // one credits layer at a time
    QvCredits* credits = QvCredits::create();
    if (!credits) return;
    credits_ = credits;
    addChild(credits);
    PlatformWrapper::flurry_logEvent("ShowAbout");
}

void QvMainMenu::statisticCallback(Ref*, unsigned) {
    click();
    qvShowAchievements();
}

void QvMainMenu::terminateApp(Ref*) {
    // Handles the back key. One press closes one thing, an overlay page first and then the
    // credits; the app ends only when neither is open.
    log("terminating...");
    if (QvOverlayPage::closeOpenPage()) return;  // the back key closes an open page first
    if (getOpenCredits()) {
        log("close credits...");
        // credits_ still holds a reference here, so the layer outlives its removal and is let go
        // on the next line.
        credits_->removeFromParent();
        credits_ = nullptr;
        return;
    }
    // Lets go of a credits layer that has already left the menu but is still referenced.
    credits_ = nullptr;
    log("terminating...");
    log("terminated...");
    Director::getInstance().end();
}
