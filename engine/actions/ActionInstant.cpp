/*
 * Actions that take effect at once rather than over time. step() ignores the frame time and calls
 * update(1), and each subclass does its work in update(), acting on the target_ bound when the
 * action was started. The call actions share one update(), which goes to the virtual execute(), so
 * variants differ only in the arguments they hand to the receiver. They keep the receiver retained
 * for as long as they exist.
 */
#include "actions/ActionInstant.h"

#include <cassert>

#include "scene/Node.h"

namespace eng {

namespace {
template <class T, class... Args>
T* make(Args&&... args) {
    T* a = new T(std::forward<Args>(args)...);
    // The result is autoreleased, so a caller that keeps it must retain it.
    a->autorelease();
    return a;
}
}  // namespace

void ActionInstant::step(float) {
    update(1);
}

Show* Show::create() {
    return make<Show>();
}
void Show::update(float) {
    target_->setVisible(true);
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return make<Hide>();
}
void Hide::update(float) {
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return make<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    // Reads the visibility when it runs, so running it twice restores the first state.
    target_->setVisible(!target_->isVisible());
}

Place* Place::create(Vec2 position) {
    return autoreleased(new Place(position));
}
void Place::update(float) {
    target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}
void RemoveSelf::update(float) {
    // The removal may drop the last reference to the node, so target_ must not be used after this
    // call.
    target_->removeFromParentAndCleanup(cleanup_);
}

// ---- call actions ----

CallFunc::CallFunc(Ref* selectorTarget) : selectorTarget_(selectorTarget) {
    // The receiver is null for the std::function form, which has no object to keep alive.
    if (selectorTarget_) selectorTarget_->retain();
}

CallFunc::~CallFunc() {
    if (selectorTarget_) selectorTarget_->release();
}

CallFunc* CallFunc::create(Ref* selectorTarget, SEL_CallFunc selector) {
    assert(selectorTarget && selector);
    auto* a = new CallFunc(selectorTarget);
    a->selector_ = selector;
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(nullptr);
    a->fn_ = std::move(fn);
    a->autorelease();
    return a;
}

CallFunc* CallFunc::clone() const {
    // Whichever form the action was built with decides the copy; a std::function is copied
    // together with what it captured.
    return fn_ ? create(fn_) : create(selectorTarget_, selector_);
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    if (fn_) {
        // The callback may stop this action and clear its target, so no member is read once it
        // returns.
        fn_();
        return;
    }
    Ref* receiver = selectorTarget_;
    SEL_CallFunc selector = selector_;
    if (receiver && selector) (receiver->*selector)();
}

CallFuncN* CallFuncN::create(Ref* selectorTarget, SEL_CallFuncN selector) {
    assert(selectorTarget && selector);
    return autoreleased(new CallFuncN(selectorTarget, selector));
}

// The receiver and selector are copied into locals before the call: written
// as one expression, the call trips GCC 12's vptr sanitizer in our test build.
void CallFuncN::execute() {
    Ref* receiver = selectorTarget_;
    SEL_CallFuncN selector = selectorN_;
    if (receiver && selector) (receiver->*selector)(target_);
}

CallFuncND* CallFuncND::create(Ref* selectorTarget, SEL_CallFuncND selector, void* data) {
    assert(selectorTarget && selector);
    return autoreleased(new CallFuncND(selectorTarget, selector, data));
}

void CallFuncND::execute() {
    Ref* receiver = selectorTarget_;
    SEL_CallFuncND selector = selectorND_;
    // data_ is passed on as a raw pointer that is neither copied nor freed here, so its owner must
    // keep it valid until the action has run.
    if (receiver && selector) (receiver->*selector)(target_, data_);
}

CallFuncO::CallFuncO(Ref* t, SEL_CallFuncO s, Ref* o) : CallFunc(t), selectorO_(s), object_(o) {
    // Unlike the raw data pointer above, the argument object is retained until the destructor;
    // null is allowed.
    if (object_) object_->retain();
}

CallFuncO::~CallFuncO() {
    if (object_) object_->release();
}

CallFuncO* CallFuncO::create(Ref* selectorTarget, SEL_CallFuncO selector, Ref* object) {
    assert(selectorTarget && selector);
    return autoreleased(new CallFuncO(selectorTarget, selector, object));
}

void CallFuncO::execute() {
    Ref* receiver = selectorTarget_;
    SEL_CallFuncO selector = selectorO_;
    // The receiver gets only the stored object, not the node the action runs on.
    if (receiver && selector) (receiver->*selector)(object_);
}

}  // namespace eng
