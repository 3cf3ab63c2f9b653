#pragma once
// One finger (the mouse on desktop). Locations are in design units with the
// origin at the lower-left corner of the screen, y upwards; the "InView"
// variants are window coordinates with y downwards.
#include "base/Geometry.h"
#include "base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    Touch() = default;
    explicit Touch(int id) : id_(id) {}

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    Vec2 getLocationInView() const { return toView(location_); }
    Vec2 getPreviousLocationInView() const { return toView(previous_); }

    // Sets the location from a window point (y down) given the view height.
    void setTouchInfo(int id, Vec2 viewPoint, float viewHeight, bool first) {
        id_ = id;
        viewHeight_ = viewHeight;
        Vec2 p{viewPoint.x, viewHeight - viewPoint.y};
        previous_ = first ? p : location_;
        if (first) start_ = p;
        location_ = p;
    }
    // Sets the location directly in screen coordinates (y up), as the desktop
    // and tests do; the window point is then measured on a window this high.
    void setLocation(Vec2 p, bool first, float viewHeight) {
        viewHeight_ = viewHeight;
        setLocation(p, first);
    }
    void setLocation(Vec2 p, bool first) {
        previous_ = first ? p : location_;
        if (first) start_ = p;
        location_ = p;
    }

private:
    Vec2 toView(Vec2 p) const { return {p.x, viewHeight_ - p.y}; }
    int id_ = 0;
    float viewHeight_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace eng
