/*
 * Puts the stage selector bar on a page of its own, with buttons that switch it between its
 * displays and a status line that reports what it does. The buttons' handlers call the bar and
 * keep display_ in step; the bar answers through notifications, which end up in lastNote_. Each
 * update first advances the scripted drag, if there is one, and then rebuilds the status text from
 * the bar, display_ and lastNote_. The finish display, and the return from it to the menu, replace
 * the bar with a new one, so bar_ must be read afresh and not kept elsewhere.
 */
#include "StageBarScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DesktopSheets.h"
#include "QvButtonWithFrame.h"
#include "QvLevelManager.h"
#include "QvMiniGameBtn.h"
#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "services/NotificationCenter.h"

using namespace eng;

namespace {
constexpr int kScriptFinger = 0;
constexpr float kScriptStart = 1.0f;  // after the menu's reveal
constexpr int kScriptFrames = 40;     // frames of the drag
constexpr int kScriptUnits = 4;       // how many units it drags to the left

QvLevelManager* progress() {
    return QvLevelManager::sharedLevelManager();
}
StageVO* stages() {
    return progress()->stages.data();
}
}  // namespace

StageBarSceneLayer* StageBarSceneLayer::create(bool scripted) {
    auto* layer = new StageBarSceneLayer(scripted);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The observers' callbacks capture this layer, so they are taken out before it goes; a later
// notification would otherwise call into a destroyed object.
StageBarSceneLayer::~StageBarSceneLayer() {
    NotificationCenter::getInstance().removeAllObservers(observer_.get());
}

bool StageBarSceneLayer::init() {
    if (!Layer::init()) return false;
    win_ = Director::getInstance().getWinSize();
    e_ = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    addChild(LayerColor::create({24, 30, 44, 255}), -10);

    addLabel("Stage bar", 0.5f * e_, LABEL_COLOR_BLUE, {win_.width / 2, rowY(0.04f)});
    status_ = addLabel(" ", 0.26f * e_, -1, {win_.width / 2, rowY(0.1f)});

    // The bar has to exist before its progress is set and before the first update, because
    // showStatus reads it without a check.
    if (!replaceBar()) return false;
    bar_->setProgressInMainMenu(stages(), QvLevelManager::getTotalPoints(), 0.2f, 0.32f);

    addButtons();
    addModeButtons();

    // This node is not added to the scene. It serves as the key under which the callbacks are
    // registered, so the destructor can remove them all with one call.
    observer_ = Node::create();
    auto& notes = NotificationCenter::getInstance();
    const struct {
        const char* name;
        const char* note;
    } heard[] = {{QvStageProgressBar::kTouchStarted, "drag started"},
                 {QvStageProgressBar::kStageChanged, "stage changed"},
                 {QvStageProgressBar::kTouchEnded, "drag ended"}};
    for (const auto& h : heard) {
        // Copied out of the table so that the lambda can capture it by value. The pointer stays
        // good after the table is gone, since it points to a string literal.
        const char* note = h.note;
        notes.addObserver(observer_.get(), h.name, [this, note](Ref*) { lastNote_ = note; });
    }
    scheduleUpdate();
    return true;
}

bool StageBarSceneLayer::replaceBar() {
    // A fresh bar, as the menu and the finish screen each build their own.
    if (bar_) {
        // The old bar is taken off the touch dispatcher as well as out of the layer; left there,
        // it could go on receiving touches beside its successor.
        TouchDispatcher::getInstance().removeDelegate(bar_.get());
        bar_->removeFromParent();
    }
    // The bonus stage adds one place to the usual twenty. This is read anew at each replacement,
    // so a stage opened meanwhile shows up with the next bar.
    bar_ = QvStageProgressBar::create(progress()->bonusStageOpen ? 21 : 20);
    if (!bar_) return false;
    // The menu's way: the bar's origin at the screen's horizontal centre.
    bar_->setPosition(win_.width / 2, rowY(0.42f));
    addChild(bar_.get());
    return true;
}

// Turns a fraction measured from the top into a y that grows upwards: 0.1 in a window 1280 high
// gives 1152.
float StageBarSceneLayer::rowY(float fraction) const {
    return win_.height * (1 - fraction);
}

// A negative preset leaves the label's own colour alone. The layer holds the label once it is a
// child, so the reference from create is released here and the caller gets a borrowed pointer.
QvLabelTTF* StageBarSceneLayer::addLabel(const char* text, float size, int preset, Vec2 at) {
    QvLabelTTF* label = QvLabelTTF::create(text, size, {});
    if (!label) return nullptr;
    if (preset >= 0) label->setLableColor(static_cast<QvLabelTTFColor>(preset));
    label->setPosition(at);
    addChild(label);
    label->release();
    return label;
}

void StageBarSceneLayer::addButtons() {
    struct Spec {
        const char* text;
        QvLabelTTFColor color;
        void (StageBarSceneLayer::*handler)(Ref*, unsigned);
        float x, row;
    } specs[] = {
        {"Menu", LABEL_COLOR_YELLOW, &StageBarSceneLayer::onMenu, 0.2f, 0.18f},
        {"Mini", LABEL_COLOR_GREEN, &StageBarSceneLayer::onMini, 0.5f, 0.18f},
        {"Hide", LABEL_COLOR_RED, &StageBarSceneLayer::onHide, 0.8f, 0.18f},
        {"Finish", LABEL_COLOR_BLUE, &StageBarSceneLayer::onFinish, 0.3f, 0.25f},
        {"Tutorial", LABEL_COLOR_YELLOW, &StageBarSceneLayer::onTutorial, 0.7f, 0.25f},
    };
    for (const Spec& s : specs) {
        // A button that can't be made is skipped and the others keep their places, since positions
        // come from the table.
        QvButtonWithFrame* button = QvButtonWithFrame::create(s.text, s.color, 0.36f * e_);
        if (!button) continue;
        button->setPosition(win_.width * s.x, rowY(s.row));
        button->addTargetWithActionForControlEvents(this, cccontrol_selector(s.handler),
                                                    ControlEvent::TouchUpInside);
        addChild(button);
    }
}

void StageBarSceneLayer::addModeButtons() {
    // The endless screen's three buttons, then the moves screen's, flipped.
    const GameMode modes[] = {MODE_CASUAL,      MODE_WHITE,      MODE_HARDCORE,
                              MODE_CASUAL_STEP, MODE_WHITE_STEP, MODE_HARDCORE_STEP};
    for (int i = 0; i < 6; ++i) {
        QvMiniGameBtn* button = QvMiniGameBtn::create(modes[i]);
        if (!button) continue;
        if (i >= 3) button->flipBtn();
        // i % 3 - 1 runs through -1, 0 and 1, so the columns stand at 0.2, 0.5 and 0.8 of the
        // width.
        button->setPosition(win_.width * (0.5f + 0.3f * static_cast<float>(i % 3 - 1)),
                            rowY(i < 3 ? 0.62f : 0.84f));
        // The tag carries the mode to onMode, which serves all six buttons.
        button->setTag(modes[i]);
        button->addTargetWithActionForControlEvents(
            this, cccontrol_selector(&StageBarSceneLayer::onMode), ControlEvent::TouchUpInside);
        addChild(button);
    }
}

void StageBarSceneLayer::showStatus() {
    // snprintf cuts a text that would not fit and still ends it with a null. Stages count from 0
    // inside, hence the + 1 for both numbers shown.
    char text[200];
    std::snprintf(text, sizeof text, "%s · %d stages · points %d\nstage %d of max %d%s%s",
                  display_.c_str(), bar_->getStageCount(), QvLevelManager::getTotalPoints(),
                  bar_->getSelectedStage() + 1, bar_->getMaxStage() + 1,
                  lastNote_.empty() ? "" : " · ", lastNote_.c_str());
    // Runs every frame, so the label is only set when the text has changed.
    if (std::string(status_->getString()) != text) status_->setString(text);
}

void StageBarSceneLayer::onMenu(Ref*, unsigned) {
    // With tutorial_ set, this call takes the branch that ends the tutorial; the sender is not
    // used.
    if (tutorial_) onTutorial(nullptr, 0);
    // A prefix test at position 0, which matches both "finish" and "finish, new stage". Those
    // displays are left by way of a new bar, while the others switch the bar they have.
    if (display_.rfind("finish", 0) == 0) {
        replaceBar();
        bar_->setProgressInMainMenu(stages(), QvLevelManager::getTotalPoints(), 0.2f, 0.32f);
    } else {
        bar_->mainGameMode(0.2f);
    }
    display_ = "menu";
}

void StageBarSceneLayer::onMini(Ref*, unsigned) {
    bar_->miniGameMode(0.2f);
    display_ = "mini-game";
}

void StageBarSceneLayer::onHide(Ref*, unsigned) {
    bar_->hideBar(0.2f);
    display_ = "hidden";
}

void StageBarSceneLayer::onFinish(Ref*, unsigned) {
    // Each press shows the other case: a stage just opened, or the points
    // still needed (or, with every stage open, a congratulation).
    if (tutorial_) onTutorial(nullptr, 0);
    if (!replaceBar()) return;
    // The highest stage open, where the bar's selection lands.
    int selected = 0;
    // There is no break, so the last open index wins: with stages 0 to 6 open, selected is 6.
    for (int i = 0; i < bar_->getStageCount(); ++i)
        if (stages()[i].isOpen) selected = i;
    // Index 19 is the twentieth stage; a bonus stage at index 20 is not selected here.
    selected = std::min(selected, 19);
    // The first argument is what tells the two cases apart. With selected at 6, the new-stage case
    // passes 5, as if stage 6 had just opened, and the other case passes 6.
    bar_->setProgressInFinishDialog(finishNewStage_ ? selected - 1 : selected, stages(),
                                    QvLevelManager::getTotalPoints());
    // The finish screen puts the selector on the stage just played.
    bar_->moveStageContainer(selected, false);
    display_ = finishNewStage_ ? "finish, new stage" : "finish";
    finishNewStage_ = !finishNewStage_;
}

// A toggle, also called by onMenu and onFinish to leave the tutorial. It sets display_ to "menu"
// on the way out, so those callers write their own display name afterwards.
void StageBarSceneLayer::onTutorial(Ref*, unsigned) {
    if (tutorial_)
        bar_->endTutorial();
    else
        bar_->startTutorial();
    tutorial_ = !tutorial_;
    display_ = tutorial_ ? "tutorial" : "menu";
}

void StageBarSceneLayer::onMode(Ref* sender, unsigned) {
    auto* node = dynamic_cast<Node*>(sender);
    char text[40];
    std::snprintf(text, sizeof text, "mode %d", node ? node->getTag() : -1);
    lastNote_ = text;
}

void StageBarSceneLayer::update(float dt) {
    time_ += dt;
    if (scripted_) playScript(dt);
    showStatus();
}

// Driven by scriptFrame_: -1 waits for the start time, 0 is the press, 1 to 39 are moves, and 40
// is the last move with the release. The drag counts frames and ignores the elapsed time, so its
// path is the same at any frame rate.
void StageBarSceneLayer::playScript(float) {
    // Through the dispatcher, as the mouse would come: from the selector to
    // the left, one unit and a half per unit and a little more.
    if (scriptFrame_ < 0 && time_ < kScriptStart) return;
    auto& touches = TouchDispatcher::getInstance();
    // With a unit 80 wide the step is trunc(120) + 1 = 121. Four units make a drag of 484 to the
    // left, and frame 10 of 40 lies 121 from the start.
    const float step = std::trunc(bar_->getUnitWidth() * 1.5f) + 1;
    // Worked out again each frame from the selected index, so its x may shift as the selector
    // moves. After the press only its y is used; x is counted from scriptStartX_.
    const Vec2 start = bar_->getSelectorContainer()->getParent()->convertToWorldSpace(
        {bar_->selectorX(bar_->getSelectedIndex()), 0});
    if (scriptFrame_ < 0) {
        scriptFrom_ = bar_->getSelectedStage();
        scriptStartX_ = start.x;
        touches.beginTouch(kScriptFinger, start);
        scriptFrame_ = 0;
        return;
    }
    // The drag plays once: scriptFrame_ stays at its last value and later updates end here.
    if (scriptFrame_ >= kScriptFrames) return;
    ++scriptFrame_;
    const float x = scriptStartX_ - step * kScriptUnits * scriptFrame_ / kScriptFrames;
    const Vec2 p{x, start.y};
    if (scriptFrame_ < kScriptFrames) {
        touches.moveTouch(kScriptFinger, p);
        return;
    }
    // The finger reaches the end point as a move before it lifts there, so the bar sees the full
    // distance while still dragging.
    touches.moveTouch(kScriptFinger, p);
    touches.endTouch(kScriptFinger, p);
    log("stagebar scene: the scripted drag moved the selector from stage %d to stage %d",
        scriptFrom_ + 1, bar_->getSelectedStage() + 1);
}

bool startStageBarScene(const DesktopOptions& options) {
    if (!loadSheetsForWindow()) {
        log("stagebar scene: the sprite sheets are missing");
        return false;
    }
    // Without a window there is no mouse, so headless doubles as the switch for the scripted drag.
    auto* layer = StageBarSceneLayer::create(options.headless);
    if (!layer) {
        log("stagebar scene: the bar could not be made");
        return false;
    }
    const Size win = Director::getInstance().getWinSize();
    int open = 0;
    for (const StageVO& stage : progress()->stages) open += stage.isOpen;
    log("stagebar scene: %d stages, %d total points, %d open, at %.0f x %.0f with the %s sheets; "
        "drag the selector, the buttons switch the display",
        layer->getBar()->getStageCount(), QvLevelManager::getTotalPoints(), open, win.width,
        win.height, resourceFolderForWindow().c_str());
    if (options.headless)
        log("stagebar scene: no mouse without a window; a scripted drag plays instead");
    auto* scene = Scene::create();
    scene->addChild(layer);
    Director::getInstance().runWithScene(scene);
    return true;
}
