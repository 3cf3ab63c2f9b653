/*
 * Handles the tap on a popup button. Execute() marks the cover as closing, sends the buttons out,
 * and runs a fade followed by a ModalWhenDoneBlock, which removes the popup and makes the call.
 * The closing flag lives on the cover, so the blocks of both buttons share it and the cover's own
 * touch test reads it as well. The host layer hears touches again as soon as the fade starts,
 * before the selector is called.
 */
#include "ModalCloseAndCallBlock.h"

#include <cmath>

#include "ModalBlockOptions.h"
#include "ModalCoverLayer.h"
#include "ModalWhenDoneBlock.h"
#include "QvComfort.h"
#include "actions/ActionColor.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionMotion.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"

using namespace eng;

ModalCloseAndCallBlock* ModalCloseAndCallBlock::closeAndCallBlockWithOptions(
    Node* cover, Ref* target, SEL_CallFunc selector) {
    auto* block = new ModalCloseAndCallBlock();
    if (!block->initWithOptions(cover, target, selector)) {
        delete block;
        return nullptr;
    }
    block->autorelease();
    return block;
}

bool ModalCloseAndCallBlock::initWithOptions(Node* cover, Ref* target, SEL_CallFunc selector) {
    // The checks come before addChild(), so a block that fails them has no parent yet and the
    // factory can delete it directly.
    if (!Node::init() || !modal::checkBlockOptions(cover, target, selector)) return false;
    cover->addChild(this);
    // Held weakly: the target is normally the layer that carries the cover, and a strong reference
    // from below would keep that layer alive through its own child.
    target_ = target;
    selector_ = selector;
    return true;
}

void ModalCloseAndCallBlock::Execute(Ref*, unsigned) {
    auto* cover = dynamic_cast<ModalCoverLayer*>(getParent());
    QV_MODAL_CHECK(cover, "the block is not on the popup's cover");
    if (!cover) return;
    // Only the first tap closes; a second one, on either button, is ignored.
    if (cover->isClosing()) return;
    cover->setClosing(true);
    QV_MODAL_CHECK(cover->getTag() == modal::kCoverTag, "the cover has lost its tag");
    Node* container = cover->getChildByTag(modal::kContainerTag);
    QV_MODAL_CHECK(container, "the popup has no container");

    // The buttons fly out downwards, from wherever their flight in has got to.
    const Size win = Director::getInstance().getWinSize();
    if (container) {
        Node* exit = container->getChildByTag(modal::kExitButtonTag);
        Node* resume = container->getChildByTag(modal::kResumeButtonTag);
        // The exit button's height sets the goal for both: 50 gives y = -60, below the screen.
        // Without an exit button the goal is the bottom edge itself.
        const float h = exit ? exit->getContentSize().height : 0;
        const Vec2 below{win.width * 0.5f, -std::trunc(h * 1.2f)};
        const struct {
            Node* button;
            float time;
        } flights[] = {{exit, 0.4f}, {resume, 0.48f}};
        for (const auto& f : flights) {
            if (!f.button) continue;
            // A tap may come during the flight in; left running, that move would compete with this
            // one for the position.
            f.button->stopAllActions();
            f.button->runAction(QvComfort::moveTo(
                EaseElasticIn::create(MoveTo::create(f.time, below), 1.0f), f.time, below));
        }
    }

    ModalWhenDoneBlock* done = ModalWhenDoneBlock::whenDone(cover, target_.get(), selector_);
    // Ends a fade-in that may still be heading for 180. The new fade takes 0.5 s, longer than the
    // flights of 0.4 s and 0.48 s, so the buttons have finished before the cover is removed.
    cover->stopAllActions();
    cover->runAction(
        Sequence::create(FadeTo::create(0.5f, 0),
                         CallFunc::create(done, callfunc_selector(&ModalWhenDoneBlock::Execute))));

    // The game under the popup takes touches again from now on.
    if (auto* host = dynamic_cast<Layer*>(cover->getParent()))
        TouchDispatcher::getInstance().addTargetedDelegate(host, 0, false);
}
