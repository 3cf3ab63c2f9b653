/*
 * Ends the popup's life: Execute() is run by the cover's closing sequence, takes the cover out of
 * the scene and then calls the stored member function. Removal comes first, so the called function
 * finds the layer without a popup and may open a new one.
 */
#include "ModalWhenDoneBlock.h"

#include "ModalBlockOptions.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

using namespace eng;

ModalWhenDoneBlock* ModalWhenDoneBlock::whenDone(Node* cover, Ref* target, SEL_CallFunc selector) {
    auto* block = new ModalWhenDoneBlock();
    if (!block->initWithOptions(cover, target, selector)) {
        delete block;
        return nullptr;
    }
    block->autorelease();
    return block;
}

bool ModalWhenDoneBlock::initWithOptions(Node* cover, Ref* target, SEL_CallFunc selector) {
    if (!Node::init() || !modal::checkBlockOptions(cover, target, selector)) return false;
    cover->addChild(this);
    // A weak reference, so waiting for the fade does not prolong the target's life.
    target_ = target;
    selector_ = selector;
    return true;
}

void ModalWhenDoneBlock::Execute() {
    Node* parent = getParent();
    QV_MODAL_CHECK(parent, "the block is not on the popup's cover");
    if (!parent) return;
    QV_MODAL_CHECK(parent->getTag() == modal::kCoverTag, "the cover has lost its tag");
    QV_MODAL_CHECK(dynamic_cast<Layer*>(parent), "the cover is not a layer");
    // The cover (and this block on it) must outlive its removal until the call is made.
    RefPtr<Node> cover(parent);
    RefPtr<Node> self(this);
    cover->removeFromParentAndCleanup(true);
    // Read after the removal, so a target that has gone by now comes back as null and the call is
    // skipped.
    Ref* target = target_.get();
    if (target && selector_) (target->*selector_)();
}
