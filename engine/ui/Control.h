#pragma once
// The base of touchable widgets: a state (normal, highlighted, disabled,
// selected) and a table of (target, handler) pairs per control event. While it
// is in a running scene a control takes touches from the TouchDispatcher at
// priority 1, swallowing what it claims.
#include <map>
#include <vector>

#include "base/Ref.h"
#include "scene/Layer.h"

namespace eng {

namespace ControlState {
constexpr unsigned Normal = 1;
constexpr unsigned Highlighted = 2;
constexpr unsigned Disabled = 4;
constexpr unsigned Selected = 8;
}  // namespace ControlState

namespace ControlEvent {
constexpr unsigned TouchDown = 1;
constexpr unsigned DragInside = 2;
constexpr unsigned DragOutside = 4;
constexpr unsigned DragEnter = 8;
constexpr unsigned DragExit = 16;
constexpr unsigned TouchUpInside = 32;
constexpr unsigned TouchUpOutside = 64;
constexpr unsigned TouchCancel = 128;
constexpr unsigned ValueChanged = 256;
constexpr unsigned All = 511;
}  // namespace ControlEvent

using SEL_CCControlHandler = void (Ref::*)(Ref* sender, unsigned event);
template <class T>
constexpr SEL_CCControlHandler cccontrol_selector(void (T::*m)(Ref*, unsigned)) {
    return static_cast<SEL_CCControlHandler>(m);
}

class Control : public Layer {
public:
    static constexpr int kTouchPriority = 1;

    static Control* create();
    bool init() override;

    // `events` is a mask of ControlEvent values. A target that has died is
    // skipped and never called. Adding the same pair twice adds it once.
    void addTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                             unsigned events);
    // A null action removes every handler of the target; a null target every handler.
    void removeTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                unsigned events);
    void sendActionsForControlEvents(unsigned events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Disabled, else highlighted, else selected, else normal.
    unsigned getState() const;

    // Whether the touch lies in the control's box.
    virtual bool isTouchInside(Touch* touch) const;
    // Shown and every ancestor shown.
    bool hasVisibleParents() const;
    // Lays out the control's look for its current state.
    virtual void needsLayout() {}

    void onEnter() override;
    void onExit() override;

protected:
    struct Handler {
        WeakPtr<Ref> target;
        Ref* key = nullptr;  // identity of the target, for removal
        SEL_CCControlHandler action = nullptr;
    };
    std::map<unsigned, std::vector<Handler>> handlers_;  // by single event bit
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace eng
