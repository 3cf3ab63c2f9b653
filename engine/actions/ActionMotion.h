#pragma once
// Actions on a node's geometry: position (straight, jumps, cubic Bézier),
// scale and rotation. The "By" moves stack: two of them running at once on one
// node add up instead of fighting over the position.
#include "actions/ActionInterval.h"
#include "base/Geometry.h"

namespace eng {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }
    MoveBy* reverse() const override { return create(duration_, -delta_); }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(duration_, end_); }
    MoveTo* reverse() const override { return nullptr; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, {}), end_(position) {}
    Vec2 end_;
    Vec2 origin_;  // start_ at startWithTarget, to see whether something else moved us
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(duration_, delta_, height_, jumps_); }
    JumpBy* reverse() const override { return create(duration_, -delta_, height_, jumps_); }

protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(duration_, end_, height_, jumps_); }
    JumpTo* reverse() const override { return nullptr; }

protected:
    JumpTo(float duration, Vec2 position, float height, int jumps)
        : JumpBy(duration, {}, height, jumps), end_(position) {}
    Vec2 end_;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// A cubic curve from the start through the two control points to the end; the
// points are relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(duration_, config_); }
    BezierBy* reverse() const override;

protected:
    BezierBy(float duration, const BezierConfig& c) : ActionInterval(duration), config_(c) {}
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

// The same with points in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override { return create(duration_, absolute_); }
    BezierTo* reverse() const override { return nullptr; }

protected:
    BezierTo(float duration, const BezierConfig& c) : BezierBy(duration, c), absolute_(c) {}
    BezierConfig absolute_;
    Vec2 origin_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }
    ScaleTo* reverse() const override { return nullptr; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(duration_, byX_, byY_); }
    ScaleBy* reverse() const override { return create(duration_, 1 / byX_, 1 / byY_); }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

// Turns to an angle the short way round, like a dial: from 350° to 10° it goes
// forward by 20°, not back by 340°.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, angle_); }
    RotateTo* reverse() const override { return nullptr; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    RotateTo(float duration, float angle) : ActionInterval(duration), angle_(angle) {}
    float angle_;
    float start_ = 0, end_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, angle_); }
    RotateBy* reverse() const override { return create(duration_, -angle_); }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    RotateBy(float duration, float angle) : ActionInterval(duration), angle_(angle) {}
    float angle_;
    float start_ = 0;
};

}  // namespace eng
