/*
 * A touchable widget that reports to handlers registered per event and folds its flags into one
 * state. Handlers sit in one list per event bit, in the order they were added; adding and removing
 * split a mask into its bits, and sending walks those lists from the lowest bit up. Changing a
 * flag asks for a new layout, and getState then tells which look applies.
 */
#include "ui/Control.h"

#include <algorithm>

#include "input/TouchDispatcher.h"

namespace eng {

Control* Control::create() {
    auto* c = new Control();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    // From here the autorelease pool holds the reference, so a caller that wants to keep the
    // control must retain it or add it to a parent.
    c->autorelease();
    return c;
}

bool Control::init() {
    if (!Layer::init()) return false;
    // A widget is placed by its centre, unlike a full-screen layer.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    touchEnabled_ = true;
    touchPriority_ = kTouchPriority;
    swallowsTouches_ = true;
    return true;
}

void Control::addTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                  unsigned events) {
    if (!action) return;
    for (unsigned bit = 1; bit <= ControlEvent::All; bit <<= 1) {
        if (!(events & bit)) continue;
        auto& list = handlers_[bit];
        // The same target and action are kept once per bit, so adding them twice does not call
        // them twice.
        bool known = std::any_of(list.begin(), list.end(), [&](const Handler& h) {
            return h.key == target && h.action == action;
        });
        if (!known) list.push_back({WeakPtr<Ref>(target), target, action});
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                     unsigned events) {
    for (unsigned bit = 1; bit <= ControlEvent::All; bit <<= 1) {
        if (!(events & bit)) continue;
        auto it = handlers_.find(bit);
        if (it == handlers_.end()) continue;
        std::erase_if(it->second, [&](const Handler& h) {
            // A null target or action matches everything, so passing null for both empties the
            // lists of the given events.
            return (!target || h.key == target) && (!action || h.action == action);
        });
    }
}

void Control::sendActionsForControlEvents(unsigned events) {
    // The control may be removed (and freed) by a handler; keep it until we are done.
    RefPtr<Control> self(this);
    for (unsigned bit = 1; bit <= ControlEvent::All; bit <<= 1) {
        if (!(events & bit)) continue;
        auto it = handlers_.find(bit);
        if (it == handlers_.end()) continue;
        // A handler may add or remove handlers: call the ones there were.
        std::vector<Handler> now = it->second;
        // The copy is made per bit: a handler removed during this round is still called for this
        // bit, but not for later ones. A target that has died gives null and is skipped.
        for (const Handler& h : now) {
            Ref* target = h.target.get();
            if (target) (target->*h.action)(this, bit);
        }
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

// The order decides when several flags are set: a control both selected and highlighted reports
// Highlighted, and goes back to Selected once the highlight is cleared.
unsigned Control::getState() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

bool Control::isTouchInside(Touch* touch) const {
    if (!touch) return false;
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the control's own.
    Vec2 p = parent_ ? parent_->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(p);
}

bool Control::hasVisibleParents() const {
    // The walk starts at the control itself, so its own hidden flag counts too.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void Control::onEnter() {
    Layer::onEnter();
    needsLayout();
}

void Control::onExit() {
    Layer::onExit();
}

}  // namespace eng
