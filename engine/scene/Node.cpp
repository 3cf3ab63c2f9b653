#include "scene/Node.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "input/Touch.h"

namespace eng {

namespace {
// Arrival stamps order children of equal z; one counter for the whole tree.
std::uint64_t g_arrivalCounter = 0;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The cosine and sine of the last angles turned through, by the angle's bits:
// nodes spinning together (and a turned node that only moves) land on the
// same angle frame after frame, and looking it up is far cheaper than the
// sine and cosine. The very values the functions return, so nothing changes
// but the time. One per thread, like everything a walk touches.
struct TurnMemo {
    static constexpr int kBits = 8;
    struct Slot {
        std::uint32_t key = 0;  // the bits of +0, which never turns anything
        float cs = 1, sn = 0;
    };
    Slot slots[1 << kBits];
};
thread_local TurnMemo t_turns;

// Out of line, so that the usual look-up keeps nothing on the stack.
[[gnu::noinline]] const TurnMemo::Slot& turnMissed(TurnMemo::Slot& s, float degrees) {
    const float r = degrees * kDegToRad;
    s.key = std::bit_cast<std::uint32_t>(degrees);
    s.cs = std::cos(r);
    s.sn = std::sin(r);
    return s;
}

inline const TurnMemo::Slot& turn(float degrees) {
    const auto bits = std::bit_cast<std::uint32_t>(degrees);
    TurnMemo::Slot& s = t_turns.slots[(bits * 0x9E3779B1u) >> (32 - TurnMemo::kBits)];
    if (s.key != bits) [[unlikely]]
        return turnMissed(s, degrees);
    return s;
}

struct Skew {
    float b, c;
};
// Rare: the tangents of a skewed node.
[[gnu::noinline]] Skew skewOf(float skewX, float skewY, float scaleX, float scaleY) {
    return {std::tan(skewY * kDegToRad) * scaleX, std::tan(skewX * kDegToRad) * scaleY};
}

// How many siblings ahead of the walk a node is fetched in a long list (a
// grid, a field of hundreds): a leaf is walked in a few nanoseconds, while a
// line from memory that other cores are busy with takes a few hundred. A short
// list, mostly in the cache already, fetches only the next but one.
constexpr std::size_t kSiblingsAhead = 16;

// The two lines a walk reads of a node (see the fields in Node.h).
inline void prefetchNode(const Node* node) {
    __builtin_prefetch(node);
    __builtin_prefetch(reinterpret_cast<const char*>(node) + 64);
}
}  // namespace

Node* Node::create() {
    auto* n = new Node();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

Node::Node()
    : scheduler_(Director::getInstance().getScheduler()),
      actionManager_(Director::getInstance().getActionManager()) {}

Node::~Node() {
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    for (Node* child : children_) child->parent_ = nullptr;
    children_.clear();
}

bool Node::init() {
    return true;
}

// ---- children ----

void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild: no child");
    assert(child != this && "addChild: a node cannot be its own child");
    assert(!child->parent_ && "addChild: the child already has a parent");
    if (!child || child == this) return;
    if (child->parent_) {
        eng::log("Node::addChild: the child already has a parent, not added");
        return;
    }
    children_.pushBack(child);
    child->parent_ = this;
    child->zOrder_ = zOrder;
    if (tag != kNodeTagInvalid) child->tag_ = tag;
    child->orderOfArrival_ = ++g_arrivalCounter;
    reorderDirty_ = true;
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (running_) {
        RefPtr<Node> keep(child);
        child->onEnter();
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child may be released by the last line; it also may take itself out
    // from inside its own onExit, so every step checks it is still ours.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (child->parent_ != this) return;
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    if (cascadeOpacity_) child->updateDisplayedOpacity(255);
    if (cascadeColor_) child->updateDisplayedColor(Color3B::white());
    children_.eraseObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        eng::log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (children_.empty()) return;
    Vector<Node> walk(children_);
    for (Node* child : walk)
        if (child->parent_ == this) detachChild(child, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    assert(child && child->parent_ == this && "reorderChild: not a child of this node");
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = ++g_arrivalCounter;
    reorderDirty_ = true;
}

void Node::sortChildrenNow() {
    reorderDirty_ = false;
    children_.stableSort([](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_
                                        : a->orderOfArrival_ < b->orderOfArrival_;
    });
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setZOrder(int zOrder) {
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

// ---- geometry ----

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    anchorInPoints_ = {anchor.x * contentSize_.width, anchor.y * contentSize_.height};
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    anchorInPoints_ = {anchorPoint_.x * size.width, anchorPoint_.y * size.height};
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

float Node::getScale() const {
    assert(scaleX_ == scaleY_ && "getScale: the node is scaled differently along x and y");
    return scaleX_;
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect{Vec2{}, contentSize_});
}

// ---- transforms ----

// parent point = position + (ignoreAnchor ? A : 0) + R·K·S·(p − A), with A the
// anchor in points, S the scale, K the skew and R the clockwise rotation.
inline __attribute__((always_inline)) AffineTransform Node::buildLocalTransform() const {
    // The turn is looked up first, while nothing else is held in registers.
    const TurnMemo::Slot* turned = rotation_ != 0 ? &turn(rotation_) : nullptr;
    float a = scaleX_, b = 0, c = 0, d = scaleY_;
    if (skewX_ != 0 || skewY_ != 0) [[unlikely]] {
        const Skew k = skewOf(skewX_, skewY_, scaleX_, scaleY_);
        b = k.b;
        c = k.c;
    }
    if (turned) {
        const float cs = turned->cs, sn = turned->sn;
        float na = cs * a + sn * b, nc = cs * c + sn * d;
        float nb = -sn * a + cs * b, nd = -sn * c + cs * d;
        a = na, b = nb, c = nc, d = nd;
    }
    Vec2 A = anchorInPoints_;
    float tx = position_.x - (a * A.x + c * A.y);
    float ty = position_.y - (b * A.x + d * A.y);
    if (ignoreAnchor_) {
        tx += A.x;
        ty += A.y;
    }
    return {a, b, c, d, tx, ty};
}

const AffineTransform& Node::computeTransform() const {
    transform_ = buildLocalTransform();
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    if (inverseDirty_ || transformDirty_) {
        inverse_ = getNodeToParentTransform().inverse();
        inverseDirty_ = false;
    }
    return inverse_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - anchorInPoints_;
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorInPoints_);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---- colour and opacity ----

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    std::uint8_t parentOpacity = 255;
    if (parent_ && parent_->isCascadeOpacityEnabled())
        parentOpacity = parent_->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<std::uint8_t>(realOpacity_ * parentOpacity / 255);
    if (!cascadeOpacity_) return;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->isCascadeColorEnabled()) parentColor = parent_->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B{static_cast<std::uint8_t>(realColor_.r * parentColor.r / 255),
                              static_cast<std::uint8_t>(realColor_.g * parentColor.g / 255),
                              static_cast<std::uint8_t>(realColor_.b * parentColor.b / 255)};
    if (!cascadeColor_) return;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

// ---- life cycle ----

void Node::onEnter() {
    // Running first: a child that adds a sibling (or a node further up) while
    // entering must see that sibling enter too.
    running_ = true;
    resumeSchedulerAndActions();
    if (children_.empty()) return;
    Vector<Node> walk(children_);
    for (Node* child : walk) {
        if (!running_) break;  // something took us out of the scene meanwhile
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    if (children_.empty()) return;
    Vector<Node> walk(children_);
    for (Node* child : walk)
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    running_ = false;
    pauseSchedulerAndActions();
    if (children_.empty()) return;
    Vector<Node> walk(children_);
    for (Node* child : walk)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    if (children_.empty()) return;
    Vector<Node> walk(children_);
    for (Node* child : walk)
        if (child->parent_ == this) child->cleanup();
}

// ---- timers ----

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler_->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler_->isScheduled(selector, const_cast<Node*>(this));
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    scheduler_->schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    assert(action && "runAction: no action");
    if (!action) return nullptr;
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// ---- drawing ----

void Node::findKind() const {
    kind_ = typeid(*this) == typeid(Node) ? Kind::Plain : Kind::Derived;
}

inline void Node::refreshTransform() const {
    transform_ = buildLocalTransform();
    transformDirty_ = false;
}

// A plain node (most containers) draws nothing and is walked by this very
// function: neither needs a virtual call. A plain leaf calls nothing at all on
// its walk (no draw, no children), so nothing can take it away meanwhile: it
// only brings its transform up to date, without the retain.
inline void Node::visitChild(Node* child, Renderer* renderer, const AffineTransform& world) {
    if (child->isPlainNode()) {
        if (child->children_.empty()) {
            if (child->visible_ && child->transformDirty_) child->refreshTransform();
            return;
        }
        child->retain();
        child->Node::visit(renderer, world);
    } else {
        child->retain();
        child->visit(renderer, world);
    }
    child->release();
}

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // A freshly built transform is used straight from registers: reading it
    // back from the fields just written stalls on store forwarding.
    AffineTransform local;
    if (transformDirty_) {
        local = buildLocalTransform();
        transform_ = local;
        transformDirty_ = false;
    } else {
        local = transform_;
    }
    const AffineTransform world = local.then(parentToWorld);
    if (children_.empty()) {  // most nodes of a busy screen are leaves
        if (!isPlainNode()) draw(renderer, world);
        return;
    }
    visitChildren(renderer, world);
}

void Node::visitChildren(Renderer* renderer, const AffineTransform& world) {
    const bool draws = !isPlainNode();
    sortAllChildren();
    // Index loops over the live list, each child retained while it is walked:
    // a draw that changes the tree costs at most one child a frame, never a crash.
    std::size_t i = 0;
    const std::size_t ahead = children_.size() > 4 * kSiblingsAhead ? kSiblingsAhead : 2;
    for (std::size_t k = 1; k < ahead && k < children_.size(); ++k) prefetchNode(children_[k]);
    for (; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (child->zOrder_ >= 0) break;
        if (i + ahead < children_.size()) prefetchNode(children_[i + ahead]);
        visitChild(child, renderer, world);
    }
    if (draws) draw(renderer, world);
    for (; i < children_.size(); ++i) {
        // Siblings are walked one after another: fetch the next while this one
        // (and its subtree) is drawn.
        if (i + ahead < children_.size()) prefetchNode(children_[i + ahead]);
        visitChild(children_[i], renderer, world);
    }
}

}  // namespace eng
