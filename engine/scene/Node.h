#pragma once
// The scene graph's element: a transform, a colour, children ordered by z, a
// life cycle (enter / exit / cleanup) and the node's timers and actions.
//
// Ownership: a parent retains its children; create() returns an autoreleased
// node. A node that is not in a running scene keeps its timers and actions
// paused until it enters.
//
// The tree may be changed from any callback (visit, draw, onEnter/onExit,
// timers, actions): walks retain the node they are on and look up the live
// children list, so removing, adding or destroying nodes on the way is safe.
#include <cstdint>
#include <functional>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Selectors.h"
#include "base/Vector.h"
#include "scene/NodePool.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

constexpr int kNodeTagInvalid = -1;

// Gives a class the usual autoreleasing factory: T::create() runs init().
#define CREATE_FUNC(T)           \
    static T* create() {         \
        T* node = new T();       \
        if (node->init()) {      \
            node->autorelease(); \
            return node;         \
        }                        \
        delete node;             \
        return nullptr;          \
    }

class Node : public Ref {
public:
    // Every node lives in the node pool (see NodePool.h).
    static void* operator new(std::size_t size) { return nodepool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { nodepool::release(block, size); }

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // ---- children ----
    // Retains the child. A child that already has a parent is a programming error.
    virtual void addChild(Node* child, int zOrder = 0, int tag = kNodeTagInvalid);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Equal z keeps the order of arrival; a reorder counts as a new arrival.
    virtual void reorderChild(Node* child, int zOrder);
    // Sorts the children by (z, arrival) if anything changed since the last sort.
    void sortAllChildren() {
        if (reorderDirty_) sortChildrenNow();
    }
    Node* getChildByTag(int tag) const;
    const Vector<Node>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // ---- geometry ----
    virtual void setPosition(Vec2 position) {
        position_ = position;
        markTransformDirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) lower-left corner, (1, 1) upper-right.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const { return anchorInPoints_; }
    // When set, the position names the lower-left corner whatever the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const;  // the uniform scale; X and Y must agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, positive clockwise.
    virtual void setRotation(float degrees) {
        rotation_ = degrees;
        markTransformDirty();
    }
    float getRotation() const { return rotation_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Moves the node among its siblings (same as reorderChild on the parent).
    virtual void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained until replaced or the node dies.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- transforms ----
    const AffineTransform& getNodeToParentTransform() const {
        return transformDirty_ ? computeTransform() : transform_;
    }
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with node points relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- colour and opacity ----
    // Displayed values are the node's own, multiplied by its parent's displayed
    // ones when the parent cascades.
    virtual void setOpacity(std::uint8_t opacity);
    virtual std::uint8_t getOpacity() const { return realOpacity_; }
    virtual std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return realColor_; }
    virtual const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void setOpacityModifyRGB(bool value) { opacityModifyRGB_ = value; }
    virtual bool isOpacityModifyRGB() const { return opacityModifyRGB_; }

    // ---- life cycle ----
    // Entering marks the node running, resumes its timers and actions, then
    // enters the children; exiting does the reverse.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and timers, here and below.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- timers ----
    virtual void update(float dt) {}
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

    // Exactly a Node, no subclass (known once the node has been walked): its
    // setters are Node's own, so a hot path may call them without the
    // virtual call (and without reading the object's first cache line).
    bool isKnownPlainNode() const { return kind_ == Kind::Plain; }

    // ---- drawing ----
    // Walks the subtree: children with z < 0, then draw(), then the rest.
    // Invisible nodes are skipped with everything below them.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld) {}

protected:
    // Detaches one child that is known to be ours (exit, cleanup, release).
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = inverseDirty_ = true; }
    void sortChildrenNow();
    // Exactly a Node: draws nothing, and Node::visit is its walk.
    bool isPlainNode() const {
        if (kind_ == Kind::Unknown) [[unlikely]]
            findKind();
        return kind_ == Kind::Plain;
    }
    void findKind() const;
    static void visitChild(Node* child, Renderer* renderer, const AffineTransform& world);
    // visit() once the node's world transform is known and it has children.
    [[gnu::noinline]] void visitChildren(Renderer* renderer, const AffineTransform& world);
    const AffineTransform& computeTransform() const;
    void refreshTransform() const;
    AffineTransform buildLocalTransform() const;

    // What a frame's walk and its actions read comes first: with the Ref
    // before them they fill the node's first two cache lines and no more, and
    // what the actions change (the flags, position, scale, rotation) is all
    // in the second one.
    Vector<Node> children_;
    int zOrder_ = 0;
    float skewX_ = 0;
    bool visible_ = true;
    bool reorderDirty_ = false;
    mutable bool transformDirty_ = true;
    mutable bool inverseDirty_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    // Whether this is exactly a Node (found out on the first walk).
    enum class Kind : std::uint8_t { Unknown, Plain, Derived };
    mutable Kind kind_ = Kind::Unknown;
    mutable AffineTransform transform_;
    Vec2 position_;
    Vec2 anchorInPoints_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewY_ = 0;

    Node* parent_ = nullptr;
    Vec2 anchorPoint_;
    Size contentSize_;
    mutable AffineTransform inverse_;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = kNodeTagInvalid;

    std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool opacityModifyRGB_ = false;

    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
};

}  // namespace eng
