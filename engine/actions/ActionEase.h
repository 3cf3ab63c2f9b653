#pragma once
// Easings: wrap an interval action and bend its progress curve. Every easing
// maps 0 to 0 and 1 to 1 exactly, so the wrapped action still ends on its
// target value.
#include "actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    // The eased progress for t in [0, 1].
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    ActionInterval* inner_;
};

// Declares an easing class with its factory, clone and reverse.
#define ENG_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                \
    public:                                         \
        static Name* create(ActionInterval* inner); \
        float ease(float t) const override;         \
        Name* clone() const override;               \
        ActionEase* reverse() const override;       \
                                                    \
    protected:                                      \
        using ActionEase::ActionEase;               \
    };

#define ENG_DECLARE_EASE_PARAM(Name, Param, Default)                           \
    class Name : public ActionEase {                                           \
    public:                                                                    \
        static Name* create(ActionInterval* inner, float Param = Default);     \
        float ease(float t) const override;                                    \
        Name* clone() const override;                                          \
        ActionEase* reverse() const override;                                  \
        float getParameter() const { return param_; }                          \
                                                                               \
    protected:                                                                 \
        Name(ActionInterval* inner, float p) : ActionEase(inner), param_(p) {} \
        float param_;                                                          \
    };

// t^rate, t^(1/rate), and the two halves joined.
ENG_DECLARE_EASE_PARAM(EaseIn, rate, 2.0f)
ENG_DECLARE_EASE_PARAM(EaseOut, rate, 2.0f)
ENG_DECLARE_EASE_PARAM(EaseInOut, rate, 2.0f)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
// Springs past the end and settles (or winds up before starting); period in
// units of the action's progress.
ENG_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
ENG_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
ENG_DECLARE_EASE_PARAM(EaseElasticInOut, period, 0.3f)
ENG_DECLARE_EASE(EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceOut)
// Overshoots by the classic 1.70158 before settling.
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)

#undef ENG_DECLARE_EASE
#undef ENG_DECLARE_EASE_PARAM

}  // namespace eng
