/*
 * Builds the pause popup as one subtree of the game layer: the cover, a container on it, and the
 * two buttons in the container. The cover comes first and gets its tag at once, because the
 * handler block made for each button attaches to it and checks that tag. The layer loses its
 * touches as the very last step, so the early returns leave it able to respond. Closing is then up
 * to the blocks.
 */
#include "ModalAlert.h"

#include <climits>
#include <cmath>

#include "LocalizedString.h"
#include "ModalCloseAndCallBlock.h"
#include "ModalCoverLayer.h"
#include "ModalTags.h"
#include "QvButtonWithFrame.h"
#include "QvComfort.h"
#include "QvPlatformeManager.h"
#include "actions/ActionColor.h"
#include "actions/ActionEase.h"
#include "actions/ActionMotion.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/Sprite.h"

using namespace eng;

namespace {
// A framed button whose tap closes the popup and then calls `selector` on `layer`.
QvButtonWithFrame* popupButton(ModalCoverLayer* cover, Layer* layer, const char* key,
                               QvLabelTTFColor color, SEL_CallFunc selector) {
    const float fontSize = QvPlatformeManager::manager()->getElementSize() * 0.5f;
    QvButtonWithFrame* button = QvButtonWithFrame::create(LocalizedString(key), color, fontSize);
    if (!button) return nullptr;
    // The block adds itself to the cover, which holds it as a child for as long as the popup
    // lasts. The selector is not called by the tap itself but after the closing animation.
    ModalCloseAndCallBlock* block =
        ModalCloseAndCallBlock::closeAndCallBlockWithOptions(cover, layer, selector);
    if (block)
        button->addTargetWithActionForControlEvents(
            block, cccontrol_selector(&ModalCloseAndCallBlock::Execute),
            ControlEvent::TouchUpInside);
    return button;
}
}  // namespace

void ModalAlert::pause(Layer* layer, const char*, SEL_CallFunc exitSelector,
                       SEL_CallFunc resumeSelector, bool) {
    if (!layer) {
        log("ModalAlert: no layer to show the pause popup on");
        return;
    }
    // The cover keeps its tag while it fades out, so a pause requested during the closing is
    // refused too.
    if (layer->getChildByTag(modal::kCoverTag)) {
        log("ModalAlert: the pause popup is already shown");
        return;
    }
    const Size win = Director::getInstance().getWinSize();

    ModalCoverLayer* cover = ModalCoverLayer::create();
    if (!cover) return;
    // Undoes the layer's place at the screen's centre: in a 960 by 640 window the cover goes to
    // (-480, -320). Positions on the cover can then be given in window coordinates.
    cover->setPosition(-win.width * 0.5f, -win.height * 0.5f);
    cover->setColor({20, 20, 20});
    layer->addChild(cover, INT_MAX, modal::kCoverTag);
    cover->runAction(FadeTo::create(0.5f, 180));

    // Groups the buttons under one tag, by which the cover's touch test and the closing block find
    // them.
    Sprite* container = Sprite::create();
    container->setTag(modal::kContainerTag);

    QvButtonWithFrame* exit =
        popupButton(cover, layer, "EXIT_TO_MENU", LABEL_COLOR_RED, exitSelector);
    QvButtonWithFrame* resume =
        popupButton(cover, layer, "RESUME", LABEL_COLOR_GREEN, resumeSelector);
    cover->addChild(container);
    if (exit && resume) {
        // Both start above the top edge; resume lands above exit, 2 l apart.
        const float l = std::trunc(exit->getContentSize().height * 1.2f);
        const Vec2 start{win.width * 0.5f, win.height + l};
        exit->setPosition(start);
        resume->setPosition(start);
        // A button 50 high gives l = 60, so exit rests 60 below the middle and resume 60 above it.
        const Vec2 exitAt{win.width * 0.5f, win.height * 0.5f - l};
        const Vec2 resumeAt{win.width * 0.5f, win.height * 0.5f + l};
        exit->runAction(QvComfort::moveTo(
            EaseElasticOut::create(MoveTo::create(0.4f, exitAt), 1.0f), 0.4f, exitAt));
        resume->runAction(QvComfort::moveTo(
            EaseElasticOut::create(MoveTo::create(0.5f, resumeAt), 1.0f), 0.5f, resumeAt));
        // These tags let touches reach the buttons: the cover looks its buttons up by tag and
        // would swallow a tap on an untagged one.
        container->addChild(exit, 0, modal::kExitButtonTag);
        container->addChild(resume, 0, modal::kResumeButtonTag);
    } else {
        // A popup without its buttons could never be closed: the game goes on.
        log("ModalAlert: the popup's buttons could not be made; the game resumes");
        // The cover goes before the call, so a handler that pauses again does not meet the old
        // popup. Returning here also skips the removal of the layer's touches.
        cover->removeFromParentAndCleanup(true);
        if (resumeSelector) (layer->*resumeSelector)();
        return;
    }

    // The game under the popup hears no touches until it closes.
    TouchDispatcher::getInstance().removeDelegate(layer);
}
