#pragma once
// Actions on a node that implements PercentageTarget (a progress timer).
#include "actions/ActionInterval.h"

namespace eng {

class PercentageTarget;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(duration_, from_, to_); }
    ProgressFromTo* reverse() const override { return create(duration_, to_, from_); }

protected:
    ProgressFromTo(float duration, float from, float to)
        : ActionInterval(duration), from_(from), to_(to) {}
    float from_, to_;
    PercentageTarget* bar_ = nullptr;
};

// From the percentage the node shows when the action starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    ProgressTo* clone() const override { return create(duration_, to_); }
    ProgressTo* reverse() const override { return nullptr; }

protected:
    ProgressTo(float duration, float to) : ProgressFromTo(duration, 0, to) {}
};

}  // namespace eng
