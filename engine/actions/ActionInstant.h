#pragma once
// Actions that happen at once: visibility, placement, removal and calls back
// into game code. Inside a Sequence they fire exactly when the part before them
// ends.
#include <functional>

#include "actions/Action.h"
#include "base/Geometry.h"
#include "base/Selectors.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return true; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override { return Show::create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(float t) override;
    Place* clone() const override { return create(position_); }

protected:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// Takes the node out of its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override { return create(cleanup_); }

protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// Calls selectorTarget->selector(), or a function. The target object is
// retained until the action is destroyed.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* selectorTarget, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> fn);
    ~CallFunc() override;
    void update(float t) override;
    CallFunc* clone() const override;
    Ref* getTargetCallback() const { return selectorTarget_; }

protected:
    explicit CallFunc(Ref* selectorTarget);
    virtual void execute();
    Ref* selectorTarget_;
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> fn_;
};

// Calls selectorTarget->selector(node) with the node running the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* selectorTarget, SEL_CallFuncN selector);
    CallFuncN* clone() const override { return create(selectorTarget_, selectorN_); }

protected:
    CallFuncN(Ref* t, SEL_CallFuncN s) : CallFunc(t), selectorN_(s) {}
    void execute() override;
    SEL_CallFuncN selectorN_;
};

// Calls selectorTarget->selector(node, data).
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* selectorTarget, SEL_CallFuncND selector, void* data);
    CallFuncND* clone() const override { return create(selectorTarget_, selectorND_, data_); }

protected:
    CallFuncND(Ref* t, SEL_CallFuncND s, void* d) : CallFunc(t), selectorND_(s), data_(d) {}
    void execute() override;
    SEL_CallFuncND selectorND_;
    void* data_;
};

// Calls selectorTarget->selector(object); the object is retained as well.
class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(Ref* selectorTarget, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;
    CallFuncO* clone() const override { return create(selectorTarget_, selectorO_, object_); }

protected:
    CallFuncO(Ref* t, SEL_CallFuncO s, Ref* o);
    void execute() override;
    SEL_CallFuncO selectorO_;
    Ref* object_;
};

}  // namespace eng
