#include "QvOverlayPage.h"

#include "QvPlatformeManager.h"
#include "scene/LayerColor.h"

namespace {

// Not owning: a page clears it when it leaves the scene.
QvOverlayPage* gOpenPage = nullptr;

}  // namespace

QvOverlayPage* QvOverlayPage::openPage() {
    return gOpenPage;
}

bool QvOverlayPage::closeOpenPage() {
    if (!gOpenPage) return false;
    gOpenPage->close();
    return true;
}

bool QvOverlayPage::init() {
    if (!eng::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void QvOverlayPage::onEnter() {
    // Touch-enabled before the layer's own entry registers it, so it leaves
    // the dispatcher again when it leaves the scene.
    setTouchEnabled(true);
    eng::Layer::onEnter();
    if (gOpenPage && gOpenPage != this) gOpenPage->close();
    gOpenPage = this;
    if (built_) return;
    built_ = true;
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float H = static_cast<float>(manager->getHeight());
    addChild(eng::LayerColor::create({12, 12, 20, 235}, W, H), kBackgroundZ);
    build();
}

void QvOverlayPage::onExit() {
    if (gOpenPage == this) gOpenPage = nullptr;
    eng::Layer::onExit();
}

void QvOverlayPage::close() {
    if (!getParent()) return;
    // Alive to the end of the frame: a touch or a key may be closing it from
    // inside its own handler.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

bool QvOverlayPage::onTouchBegan(eng::Touch*) {
    close();
    return true;
}
