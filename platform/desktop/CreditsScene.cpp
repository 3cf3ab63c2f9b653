/*
 * Shows the credits overlay on a plain backdrop, with a button beneath that brings it back.
 * startCreditsScene loads the sheets, makes the layer and opens the overlay before the scene runs;
 * from then on update() looks each frame at whether the overlay is still attached and hides or
 * shows the button to match. In a headless run it also plays one scripted tap through the touch
 * dispatcher. openCredits, update and the script share getCredits() as their test for an open
 * overlay.
 */
#include "CreditsScene.h"

#include "DesktopSheets.h"
#include "QvButtonWithFrame.h"
#include "QvCredits.h"
#include "QvPlatformeManager.h"
#include "QvStudioConfig.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "services/Application.h"

using namespace eng;

namespace {
constexpr int kScriptFinger = 0;
}  // namespace

CreditsSceneLayer* CreditsSceneLayer::create(bool scripted) {
    auto* layer = new CreditsSceneLayer(scripted);
    // A layer that fails init has not been autoreleased yet, so it is deleted directly here.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CreditsSceneLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    const float e = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    // The backdrop's order of -10 puts it under the button, and openCredits adds the overlay at
    // 10, above both.
    addChild(LayerColor::create({24, 30, 44, 255}), -10);
    // What the menu's info button does, for when a tap has closed the overlay.
    open_ = QvButtonWithFrame::create("Credits", LABEL_COLOR_BLUE, 0.5f * e);
    if (open_) {
        open_->setPosition(win.width / 2, win.height / 2);
        open_->addTargetWithActionForControlEvents(
            this, cccontrol_selector(&CreditsSceneLayer::onOpen), ControlEvent::TouchUpInside);
        addChild(open_);
    }
    scheduleUpdate();
    return true;
}

QvCredits* CreditsSceneLayer::getCredits() const {
    // An overlay that has been removed from its parent counts as closed, even if credits_ still
    // yields a pointer to it.
    QvCredits* credits = credits_.get();
    return credits && credits->getParent() ? credits : nullptr;
}

void CreditsSceneLayer::openCredits() {
    // A second call while the overlay is open does nothing, so overlays never stack.
    if (getCredits()) return;
    QvCredits* credits = QvCredits::create();
    if (!credits) return;
    addChild(credits, 10);
    credits_ = credits;
}

void CreditsSceneLayer::onOpen(Ref*, unsigned) {
    openCredits();
}

void CreditsSceneLayer::update(float) {
    ++frame_;
    // Shown only while there is nothing over it.
    if (open_) open_->setVisible(!getCredits());
    // frame_ goes up by one per update, so the equality lets the script play on a single frame
    // rather than on every later one.
    if (scripted_ && frame_ == kScriptFrame) playScript();
}

void CreditsSceneLayer::playScript() {
    QvCredits* credits = getCredits();
    Node* button = credits ? credits->getReviewButton() : nullptr;
    if (!button) {
        log("credits scene: the script found no review button");
        return;
    }
    const Size s = button->getContentSize();
    // The dispatcher is given a world position, so the button's centre is converted from its own
    // coordinates first.
    const Vec2 at = button->convertToWorldSpace({s.width / 2, s.height / 2});
    auto& touches = TouchDispatcher::getInstance();
    touches.beginTouch(kScriptFinger, at);
    touches.endTouch(kScriptFinger, at);
    // getCredits() is asked again here, after the tap, because the press itself may have closed
    // the overlay.
    log("credits scene: the script pressed the review button; the credits are %s",
        getCredits() ? "still open" : "closed");
}

bool startCreditsScene(const DesktopOptions& options) {
    if (!loadSheetsForWindow()) {
        log("credits scene: the sprite sheets are missing");
        return false;
    }
    // Without a window there is no mouse, so headless is what turns the script on.
    auto* layer = CreditsSceneLayer::create(options.headless);
    if (!layer) {
        log("credits scene: the page could not be made");
        return false;
    }
    auto* scene = Scene::create();
    scene->addChild(layer);
    layer->openCredits();
    Director::getInstance().runWithScene(scene);

    const Size win = Director::getInstance().getWinSize();
    std::size_t people = 0;
    for (const QvCreditsRole& role : QvStudioConfig::get().credits) people += role.people.size();
    log("credits scene: %zu roles, %zu names, in %s, at %.0f x %.0f with the %s sheets; a tap "
        "outside the buttons closes the credits, the button under them opens them again",
        QvStudioConfig::get().credits.size(), people,
        Application::getInstance().getCurrentLanguageCode().c_str(), win.width, win.height,
        resourceFolderForWindow().c_str());
    if (options.headless)
        log("credits scene: no mouse without a window; a scripted tap presses the review button");
    return true;
}
