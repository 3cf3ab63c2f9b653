#pragma once
// Actions change a node over time (move, fade, call back ...). A node runs them
// through the ActionManager, which steps every running action once per frame.
//
// Composite actions (sequences, repeats, speed) call into their children; a
// child's callback may stop the composite on the spot (stopAllActions, or the
// node removing or even destroying itself). stop() clears the target, so every
// composite checks getTarget() after calling a child and bails out when it is
// gone.
#include <cstddef>

#include "actions/ActionPool.h"
#include "base/Ref.h"

namespace eng {

class Node;

constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    // Every action lives in the action pool (see ActionPool.h).
    static void* operator new(std::size_t size) { return actionpool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { actionpool::release(block, size); }

    // Binds the action to its node and resets it to its beginning.
    virtual void startWithTarget(Node* target);
    // Unbinds it; called by the manager when the action ends or is removed.
    virtual void stop();
    // Advances by dt seconds of the frame.
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const;

    // A fresh, autoreleased copy in its initial state.
    virtual Action* clone() const = 0;
    // The same as clone() but the caller owns one reference (release it).
    Action* copy() const;
    // The action that undoes this one, autoreleased, or null where there is none.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kActionTagInvalid;
};

// An action that takes a known time.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

class ActionInterval;

// Runs another interval action faster or slower: a speed of 9 makes every
// duration inside a ninth.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* inner, float speed);
    ~Speed() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* clone() const override;
    Speed* reverse() const override;

    float getSpeed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    Speed(ActionInterval* inner, float speed);
    ActionInterval* inner_;
    float speed_;
};

}  // namespace eng
