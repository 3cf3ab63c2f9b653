/*
 * A touch-catching cover that decides for each touch who gets it. Returning true from
 * onTouchBegan() claims the touch, and swallowing then keeps it from later handlers; returning
 * false lets it travel on to a button or, during closing, to the game.
 */
#include "ModalCoverLayer.h"

#include "ModalTags.h"

using namespace eng;

ModalCoverLayer* ModalCoverLayer::create() {
    auto* cover = new ModalCoverLayer();
    if (!cover->init()) {
        delete cover;
        return nullptr;
    }
    cover->autorelease();
    return cover;
}

bool ModalCoverLayer::init() {
    if (!LayerColor::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool ModalCoverLayer::onTouchBegan(Touch* touch) {
    if (closing_) return false;
    const Vec2 p = convertTouchToNodeSpace(touch);
    Node* container = getChildByTag(modal::kContainerTag);
    QV_MODAL_CHECK(container, "the popup has no container");
    // With no container there are no buttons to spare, so the touch is kept from the game.
    if (!container) return true;
    // The buttons' boxes are in the container's space, whose origin lies half
    // its size below its position.
    const Vec2 offset = container->getPosition() - Vec2{container->getContentSize().width / 2,
                                                        container->getContentSize().height / 2};
    // Shifts the button's box into the cover's space, where p is. A container at (100, 50) sized
    // 40 by 20 gives an offset of (80, 40). The shift allows for neither scale nor rotation of the
    // container.
    auto hits = [&](Node* button) {
        Rect box = button->getBoundingBox();
        box.origin = box.origin + offset;
        return box.containsPoint(p);
    };
    for (int tag : modal::kButtonTags) {
        Node* button = container->getChildByTag(tag);
        if (button && hits(button)) return false;  // it goes on to the button
    }
    // The same rule for one more slot: the touch is claimed when that button is absent or was
    // missed.
    Node* last = container->getChildByTag(modal::kLastButtonTag);
    return !last || !hits(last);
}
