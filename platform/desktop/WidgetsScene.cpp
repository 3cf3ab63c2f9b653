/*
 * Builds one page of game widgets around the screen's centre and keeps it live. The page is filled
 * group by group, with rows given as fractions of the window's height and sizes in units of the
 * element size. Widget callbacks and page touches only change counters and short state strings;
 * the per-frame update turns these into the status line and the toggle captions. In scripted mode
 * the same update also plays timed taps through the touch dispatcher, so they reach the widgets by
 * the route a real finger takes.
 */
#include "WidgetsScene.h"

#include <cstdio>

#include "DesktopSheets.h"
#include "LocalizedString.h"
#include "ModalAlert.h"
#include "ModalTags.h"
#include "QvButtonWithFrame.h"
#include "QvPlatformeManager.h"
#include "QvScoreLabelTTF.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "zelSoundManager.h"

using namespace eng;

namespace {

constexpr int kScriptFinger = 0;
// Points added per tap on the score display: from 0, two taps give a target of 24690.
constexpr int kCountStep = 12345;

// The headless script: what is tapped, and when (seconds after the start).
enum ScriptTap { TAP_GEAR, TAP_SCORE, TAP_HINT, TAP_PAUSE };
struct ScriptStep {
    float at;
    ScriptTap tap;
};
// The times must ascend, because playScript looks only at the current step. The pause tap comes
// last since the page hears no touches once the popup is open.
constexpr ScriptStep kScript[] = {
    {0.3f, TAP_GEAR}, {0.6f, TAP_SCORE}, {0.75f, TAP_HINT}, {1.0f, TAP_PAUSE}};

// The preset rows: a text of the game in each colour, in the player's language.
struct PresetText {
    const char* key;
    // An int rather than the enum, because addLabel takes -1 to mean that no preset is applied.
    int preset;
};
// addLabels reads exactly four rows, so its loop bound has to change along with this table.
constexpr PresetText kPresetTexts[] = {
    {"NEW_HIGHSCORE", LABEL_COLOR_YELLOW},
    {"GAME_OVER", LABEL_COLOR_RED},
    {"NEW_STAGE", LABEL_COLOR_GREEN},
    {"ENDLESS_LABLE", LABEL_COLOR_BLUE},
};

// The toggle row: picture, off overlay, tint on press, toggle at the start.
struct ToggleSpec {
    const char* image;
    bool overlay;
    bool tint;
    bool on;
};
// addToggles reads four rows and init insists on four toggles, so a row added or removed here
// means changing both.
constexpr ToggleSpec kToggles[] = {
    {"sound_btn_on.png", false, false, true},
    {"music_btn.png", false, false, false},
    {"sound_btn_on.png", true, true, true},
    {"music_btn.png", true, true, false},
};

// The point is half the content size in the node's own space, then converted, so the parents'
// positions are taken into account.
Vec2 centreInWorld(Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

}  // namespace

// Returns null when init fails; the half-made layer is deleted directly, as it is not yet
// autoreleased. On success the caller must add the layer to a parent or retain it before the
// autorelease pool is drained.
WidgetsSceneLayer* WidgetsSceneLayer::create(bool scripted) {
    auto* layer = new WidgetsSceneLayer(scripted);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

WidgetsSceneLayer::~WidgetsSceneLayer() = default;

// win_ and e_ are set first because the add methods below compute their positions and sizes from
// them. Touches and updates are switched on last, when the widgets exist.
bool WidgetsSceneLayer::init() {
    if (!Layer::init()) return false;
    win_ = Director::getInstance().getWinSize();
    e_ = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    // Like a play screen: the page's origin is the screen's centre.
    setPosition(win_.width / 2, win_.height / 2);
    // The page's origin is at the screen's centre, so the background is moved back by half a
    // window to start at the bottom left corner. The low z order keeps it behind the widgets.
    auto* background = LayerColor::create({24, 30, 44, 255});
    background->setPosition(-win_.width / 2, -win_.height / 2);
    addChild(background, -10);

    addLabels();
    addToggles();
    addButtons();
    addScores();
    addSettings();
    // The add methods skip a widget that could not be made, and this check then refuses the whole
    // page. The callbacks and the script rely on it: they use hint_, settings_ and the others
    // without testing for null.
    if (!pause_ || !hint_ || !settings_ || !scoreWidget_ || !framed_ || toggles_.size() != 4)
        return false;
    // The blank text is a placeholder which showStatus replaces at once.
    status_ = addLabel(" ", 0.28f * e_, -1, {0, rowY(0.78f)});
    showStatus();
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// Turns a fraction measured down from the top edge into the page's y, which grows upwards from the
// centre. On a height of 1280, 0 gives 640, 0.5 gives 0 and 0.905 gives about -518.
float WidgetsSceneLayer::rowY(float fraction) const {
    return win_.height / 2 - win_.height * fraction;
}

// The returned pointer is borrowed: after the release here the page's child list keeps the label
// alive. A negative preset leaves the label in the colour it was created with. Returns null if the
// label could not be made.
QvLabelTTF* WidgetsSceneLayer::addLabel(const char* text, float size, int preset, Vec2 at) {
    QvLabelTTF* label = QvLabelTTF::create(text, size, {});
    if (!label) return nullptr;
    if (preset >= 0) label->setLableColor(static_cast<QvLabelTTFColor>(preset));
    label->setPosition(at);
    addChild(label);
    label->release();  // the page holds it now
    return label;
}

void WidgetsSceneLayer::addLabels() {
    addLabel("Widgets", 0.55f * e_, LABEL_COLOR_BLUE, {0, rowY(0.045f)});
    // Two columns by two rows: even indexes go left and odd ones right, and the first two take the
    // upper row. Index 2 is thus the left label of the lower row.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -0.25f : 0.25f) * win_.width;
        const float y = rowY(i < 2 ? 0.115f : 0.17f);
        addLabel(LocalizedString(kPresetTexts[i].key), 0.34f * e_, kPresetTexts[i].preset, {x, y});
    }
    // The fonts' reach whatever the language: Cyrillic, Hangul, Kana and Kanji.
    const char* samples[] = {"Русский", "한국어", "日本語"};
    for (int i = 0; i < 3; ++i)
        addLabel(samples[i], 0.38f * e_, -1, {(i - 1) * win_.width / 3, rowY(0.235f)});
}

// toggles_ and toggleCaptions_ grow together, one entry each per pass, because update pairs them
// by index.
void WidgetsSceneLayer::addToggles() {
    const float y = rowY(0.33f);
    for (int i = 0; i < 4; ++i) {
        const ToggleSpec& spec = kToggles[i];
        QvToggleButton* button = QvToggleButton::create(
            this, spec.image, cccontrol_selector(&WidgetsSceneLayer::onToggle));
        // Stopping early leaves fewer than four toggles, which makes init fail.
        if (!button) return;
        if (spec.overlay) button->addDisableState();
        if (spec.tint) button->setNewTouchEffect();
        button->setTogleStateButton(spec.on);
        // Spreads four buttons evenly about the centre, two element sizes apart. With e_ at 90 the
        // x values are -270, -90, 90 and 270.
        const float x = (i - 1.5f) * 2 * e_;
        button->setPosition(x, y);
        addChild(button);
        toggles_.emplace_back(button);
        toggleCaptions_.emplace_back(addLabel(" ", 0.26f * e_, -1, {x, rowY(0.405f)}));
    }
}

void WidgetsSceneLayer::addButtons() {
    const float y = rowY(0.5f), captionY = rowY(0.565f);
    // The button starts in the preset held by framedPreset_, so that the first tap in onFramed
    // steps on from the colour shown.
    framed_ = QvButtonWithFrame::create(LocalizedString("FOLLOW_US"),
                                        static_cast<QvLabelTTFColor>(framedPreset_), 0.45f * e_);
    if (framed_) {
        framed_->setPosition(-0.25f * win_.width, y);
        framed_->addTargetWithActionForControlEvents(
            this, cccontrol_selector(&WidgetsSceneLayer::onFramed), ControlEvent::TouchUpInside);
        addChild(framed_.get());
        addLabel("framed", 0.26f * e_, -1, {-0.25f * win_.width, captionY});
    }
    hint_ = QvHintButton::create(this, cccontrol_selector(&WidgetsSceneLayer::onHint));
    if (hint_) {
        hint_->setPosition(1.0f * e_, y);
        addChild(hint_.get());
        addLabel("hint", 0.26f * e_, -1, {1.0f * e_, captionY});
    }
    pause_ =
        QvToggleButton::create(this, "pause.png", cccontrol_selector(&WidgetsSceneLayer::onPause));
    if (pause_) {
        pause_->setNewTouchEffect();
        pause_->setPosition(3.0f * e_, y);
        addChild(pause_.get());
        addLabel("pause", 0.26f * e_, -1, {3.0f * e_, captionY});
    }
}

void WidgetsSceneLayer::addScores() {
    const float y = rowY(0.64f), captionY = rowY(0.695f);
    const float x = 0.25f * win_.width;
    QvScoreLabelTTF* fixed = QvScoreLabelTTF::create(0, 0.55f * e_);
    if (fixed) {
        fixed->setLableColor(LABEL_COLOR_RED);
        fixed->setScore(1234567);
        fixed->setPosition(-x, y);
        addChild(fixed);
        addLabel("score label", 0.26f * e_, -1, {-x, captionY});
    }
    scoreWidget_ = QvScoreWidget::create(0.55f * e_, false);
    if (scoreWidget_) {
        scoreWidget_->setPosition(x, y);
        scoreWidget_->setScore(0, 0);
        addChild(scoreWidget_.get());
        addLabel("tap to count", 0.26f * e_, -1, {x, captionY});
        // The touch area is in page space and wider than the digits need: 0.44 of the window's
        // width centred on x, and from 0.6 of an element below y to 0.8 above it. At a width of
        // 720 with e_ at 90 it runs from x 21.6 to 338.4 and is 126 high.
        scoreArea_ = Rect{{x - 0.22f * win_.width, y - 0.6f * e_}, {0.44f * win_.width, 1.4f * e_}};
    }
}

void WidgetsSceneLayer::addSettings() {
    // The menu's bottom panel: the control's x runs from the screen's left
    // edge, the gear sits on the right, its items unfold to the left and the
    // menu-item layer (here an achievements button) slides out of their way.
    settings_ = QvMenuSettingsBtn::create("settings_btn.png");
    if (!settings_) return;
    const float y = rowY(0.905f);
    settings_->setPosition(-win_.width / 2, y);
    // Measured from the control's own x, which is the screen's left edge. At a width of 720 with
    // e_ at 90 this is 639, or 279 in page space, where the "settings" caption below is centred
    // too.
    settings_->setBtnPosition(static_cast<int>(win_.width - 0.9f * e_));
    settings_->setMoveOffet(static_cast<int>(win_.width / 2));
    for (const char* image : {"info.png", "sound_btn_on.png", "music_btn.png"}) {
        QvToggleButton* item = QvToggleButton::create(
            this, image, cccontrol_selector(&WidgetsSceneLayer::onSettingsItem));
        // An item that cannot be made is left out; unlike the gear itself, it does not make init
        // fail.
        if (!item) continue;
        item->setNewTouchEffect();
        // Building a std::string makes this compare the text and not the two pointers. Every item
        // but the info one gets the off overlay.
        if (image != std::string("info.png")) item->addDisableState();
        settings_->suAddNode(item);
    }
    QvToggleButton* achievements = QvToggleButton::create(
        this, "game_centre_btn.png", cccontrol_selector(&WidgetsSceneLayer::onSettingsItem));
    if (achievements) {
        achievements->setNewTouchEffect();
        achievements->setPosition(1.2f * e_, 0);
        settings_->suAddMenuItem(achievements);
    }
    addChild(settings_.get());
    addLabel("settings", 0.26f * e_, -1, {win_.width / 2 - 0.9f * e_, rowY(0.965f)});
}

// Runs every frame as well as after a touch, so the label's text is set only when it differs from
// what is shown. The last event is appended only if there is one, and snprintf cuts off a text
// longer than the buffer.
void WidgetsSceneLayer::showStatus() {
    if (!status_) return;
    char text[160];
    std::snprintf(text, sizeof text, "page taps: %d   hints: %d\npopup: %s%s%s", pageTaps_, hints_,
                  popupState_.c_str(), lastEvent_.empty() ? "" : "   ", lastEvent_.c_str());
    if (std::string(status_->getString()) != text) status_->setString(text);
}

// scoreArea_ is in page space, so the touch is converted before the test. A tap on the score
// counts as a page tap too.
bool WidgetsSceneLayer::onTouchBegan(Touch* touch) {
    ++pageTaps_;
    if (scoreWidget_ && scoreArea_.containsPoint(convertTouchToNodeSpace(touch))) countUp();
    showStatus();
    return true;
}

void WidgetsSceneLayer::countUp() {
    // Adds to the target and not to the number currently displayed, so a tap during a running
    // count still adds its full step.
    scoreWidget_->setScore(scoreWidget_->getTarget() + kCountStep, 0);
    lastEvent_ = "counting";
}

// time_ is advanced before playScript runs, since the script compares its steps with it. Captions
// are read from the buttons' state each frame, so they stay right however that state was changed.
void WidgetsSceneLayer::update(float dt) {
    time_ += dt;
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "%s\n%s",
                      toggles_[i]->hasNewTouchEffect() ? "tint" : "zoom",
                      toggles_[i]->getTogleStateButton() ? "on" : "off");
        if (std::string(toggleCaptions_[i]->getString()) != caption)
            toggleCaptions_[i]->setString(caption);
    }
    if (scripted_) playScript(dt);
    showStatus();
}

void WidgetsSceneLayer::onToggle(Ref*, unsigned) {
    lastEvent_ = "toggled";
}

void WidgetsSceneLayer::onFramed(Ref*, unsigned) {
    // Cycles through the values 0 to 3: from the initial 2 it goes to 3, then 0, then 1.
    framedPreset_ = (framedPreset_ + 1) % 4;
    framed_->getLable()->setLableColor(static_cast<QvLabelTTFColor>(framedPreset_));
    lastEvent_ = "framed";
}

void WidgetsSceneLayer::onHint(Ref*, unsigned) {
    ++hints_;
    lastEvent_ = "hint";
}

void WidgetsSceneLayer::onSettingsItem(Ref*, unsigned) {
    lastEvent_ = "settings item";
}

void WidgetsSceneLayer::onPause(Ref*, unsigned) {
    // A play screen stops its own timers first; here the hint's recharge.
    hint_->stopTimer();
    // The popup reports back through exactly one of the two callbacks given here, according to its
    // button; each of them sets popupState_ again and resumes the recharge stopped above.
    ModalAlert::pause(this, "", callfunc_selector(&WidgetsSceneLayer::exitToMenu),
                      callfunc_selector(&WidgetsSceneLayer::resumeGame), false);
    popupState_ = "open";
    lastEvent_.clear();
}

// Despite the name it does not leave the page: it records which button closed the popup and
// resumes the hint's recharge. A hint that is already ready has nothing left to recharge, so its
// timer stays stopped.
void WidgetsSceneLayer::exitToMenu() {
    popupState_ = "closed by EXIT_TO_MENU";
    if (!hint_->isReady()) hint_->startTimer();
}

void WidgetsSceneLayer::resumeGame() {
    popupState_ = "closed by RESUME";
    if (!hint_->isReady()) hint_->startTimer();
}

// Looks for the popup's cover among the page's children instead of trusting popupState_, so the
// script's log line reports what is really on the page.
bool WidgetsSceneLayer::isPopupShown() const {
    return getChildByTag(modal::kCoverTag) != nullptr;
}

int WidgetsSceneLayer::scriptLength() {
    return static_cast<int>(sizeof kScript / sizeof kScript[0]);
}

void WidgetsSceneLayer::tapNode(Node* node) {
    // Through the dispatcher, as the mouse would come.
    auto& touches = TouchDispatcher::getInstance();
    // Taken once, before the press, so that both ends of the tap land on the same point even if
    // the press changes the node.
    const Vec2 p = centreInWorld(node);
    touches.beginTouch(kScriptFinger, p);
    touches.endTouch(kScriptFinger, p);
}

// Plays at most one step per call and goes by time_, not by the frame's length. If a slow first
// frame brings time_ to 0.8, the three steps due by then are played on three successive frames, in
// order.
void WidgetsSceneLayer::playScript(float) {
    if (isScriptDone() || time_ < kScript[scriptStep_].at) return;
    switch (kScript[scriptStep_].tap) {
        case TAP_GEAR:
            tapNode(settings_->getGear());
            break;
        case TAP_SCORE: {
            // The score display is tapped through the page's own touch area, not as a button, so
            // the centre of that area is converted from page space to world space.
            const Vec2 p = convertToWorldSpace({scoreArea_.getMidX(), scoreArea_.getMidY()});
            TouchDispatcher::getInstance().beginTouch(kScriptFinger, p);
            TouchDispatcher::getInstance().endTouch(kScriptFinger, p);
            break;
        }
        case TAP_HINT:
            tapNode(hint_.get());
            break;
        case TAP_PAUSE:
            tapNode(pause_.get());
            break;
    }
    ++scriptStep_;
    // Reached only in the call that plays the last step, as later calls return at the top; the
    // summary is therefore logged once.
    if (isScriptDone())
        log("widgets scene: the script unfolded the gear (%s), started a count to %d, used the "
            "hint (%d) and opened the pause popup (%s)",
            settings_->isOpen() ? "open" : "folded", scoreWidget_->getTarget(), hints_,
            isPopupShown() ? "shown" : "not shown");
}

// The sheets are loaded before the page is created, because the widgets take their pictures from
// them. A false return means no scene was started, either for want of sheets or because the page's
// init failed.
bool startWidgetsScene(const DesktopOptions& options) {
    if (!loadSheetsForWindow()) {
        log("widgets scene: the sprite sheets are missing");
        return false;
    }
    // The gear clicks.
    zelSoundManager::sharedSoundManager()->addSoundInfo(0, 1, zelString("sound/quorvel_click.mp3"),
                                                        1, zelSoundManager::SOUND_TYPE_EFFECT,
                                                        zelSoundManager::METHOD_PLAY_MULTIPLE);
    // Without a window the page is created in scripted mode, so the taps come from kScript.
    auto* layer = WidgetsSceneLayer::create(options.headless);
    if (!layer) {
        log("widgets scene: the widgets could not be made");
        return false;
    }
    const Size win = Director::getInstance().getWinSize();
    log("widgets scene: labels, toggle, framed, hint and pause buttons, score label and display "
        "and the settings gear at %.0f x %.0f with the %s sheets; tap them, and tap the score to "
        "count",
        win.width, win.height, resourceFolderForWindow().c_str());
    if (options.headless)
        log("widgets scene: no mouse without a window; scripted taps unfold the gear, count, use "
            "the hint and open the pause popup");
    auto* scene = Scene::create();
    // The scene takes its hold on the autoreleased layer here, before control returns to the main
    // loop.
    scene->addChild(layer);
    Director::getInstance().runWithScene(scene);
    return true;
}
