/*
 * Checks the scene tree: draw order, enter and exit hooks, changes made during a walk, transforms,
 * cascading colour and object lifetime. Probe nodes write their hooks and draws into a journal in
 * the fixture, which the tests compare as a whole. The fixture's scene is already running, so a
 * node added to it enters at once, without a frame. Nodes come autoreleased, so one that is needed
 * after the next frame must have a parent or be held by a RefPtr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "TestSupport.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionMotion.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "input/Touch.h"
#include "scene/Layer.h"
#include "scene/Node.h"

using namespace eng;
using qvtest::FrameFixture;

namespace {

// A node that writes what happens to it into a shared journal.
struct Probe : Node {
    static Probe* make(std::vector<std::string>* journal, std::string name) {
        auto* p = new Probe;
        p->journal = journal;
        p->name = std::move(name);
        p->autorelease();
        return p;
    }
    // Writes its line before Node::onEnter passes the event on to the children, so a parent is
    // listed ahead of them. afterEnter runs last, once the children have entered.
    void onEnter() override {
        journal->push_back("enter " + name);
        Node::onEnter();
        if (afterEnter) afterEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back("ready " + name);
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal->push_back("exit " + name);
        Node::onExit();
    }
    void cleanup() override {
        journal->push_back("cleanup " + name);
        Node::cleanup();
    }
    // Writes the bare name, without a prefix, so a draw order reads as a plain list of nodes.
    void draw(Renderer*, const AffineTransform&) override {
        journal->push_back(name);
        if (onDraw) onDraw();
    }
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Let a test change the tree in the middle of a walk. An unset std::function tests as false
    // and is skipped.
    std::function<void()> onDraw, afterEnter;
};

class NodeTest : public FrameFixture {
protected:
    std::vector<std::string> journal;
    Probe* probe(const std::string& name) { return Probe::make(&journal, name); }
    // What one frame draws, in order.
    std::vector<std::string> drawOrder() {
        // Drops the enter and ready lines that adding the probes has left behind.
        journal.clear();
        frames(1);
        return journal;
    }
};

// Children below zero draw before their parent, the others after it, and equals in the order they
// were added. A child's whole subtree draws before its next sibling.
TEST_F(NodeTest, ChildrenDrawByZThenArrivalAroundTheParent) {
    Probe* p = probe("P");
    scene->addChild(p);
    p->addChild(probe("a0"), 0);
    p->addChild(probe("b-1"), -1);
    p->addChild(probe("c0"), 0);
    Probe* d2 = probe("d2");
    p->addChild(d2, 2);
    d2->addChild(probe("d2 child"));
    p->addChild(probe("e-1"), -1);
    EXPECT_EQ(drawOrder(),
              (std::vector<std::string>{"b-1", "e-1", "P", "a0", "c0", "d2", "d2 child"}));

    // A reorder counts as a new arrival among equals.
    Node* a0 = p->getChildren().at(2);
    // The frame above has sorted the children to b-1, e-1, a0, c0, d2, so index 2 is a0. Its z
    // stays 0, yet it moves behind c0.
    p->reorderChild(a0, 0);
    EXPECT_EQ(drawOrder(),
              (std::vector<std::string>{"b-1", "e-1", "P", "c0", "a0", "d2", "d2 child"}));

    // An invisible node hides its subtree; its siblings still draw.
    d2->setVisible(false);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"b-1", "e-1", "P", "c0", "a0"}));
}

// Parents come before children in each phase, on the way out as well. A phase goes through the
// whole subtree before the next begins, so nothing is ready until all have entered.
TEST_F(NodeTest, EnterExitAndCleanupOrder) {
    Probe* p = probe("P");
    Probe* c = probe("C");
    // P is not running yet, so this writes nothing; both enter when P joins the scene.
    p->addChild(c);
    scene->addChild(p);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter P", "enter C", "ready P", "ready C"}));
    EXPECT_TRUE(p->isRunning() && c->isRunning());

    journal.clear();
    p->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit P", "exit C", "cleanup P", "cleanup C"}));
    EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsTimersAndActionsPaused) {
    // The RefPtr keeps the node alive after the scene has let go of it.
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    // Ten seconds far outlast the seven frames run here, so the action cannot have finished by
    // itself when it is counted.
    n->runAction(MoveBy::create(10, {100, 0}));
    frames(1);
    EXPECT_EQ(ticks, 1);

    n->removeFromParentAndCleanup(false);
    Vec2 held = n->getPosition();
    frames(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(n->getPosition(), held);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    scene->addChild(n);
    frames(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_NE(n->getPosition(), held);
}

TEST_F(NodeTest, ChildAddedWhileItsParentEntersAlsoEnters) {
    // A node that, while entering, adds a sibling to its parent (the board view
    // puts its grid into the play layer this way).
    Node* layer = Node::create();
    Probe* board = probe("board");
    Probe* grid = probe("grid");
    // Runs while the layer is still walking its children, so the list grows under that walk.
    board->afterEnter = [&] { layer->addChild(grid, -2); };
    layer->addChild(board);
    scene->addChild(layer);
    EXPECT_TRUE(grid->isRunning());
    // Both the addChild call and the layer's walk could enter the grid; it must happen exactly
    // once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "enter grid"), 1);
}

TEST_F(NodeTest, TreeChangesDuringDrawAreHarmless) {
    const std::int64_t before = Ref::liveCount();
    {
        Probe* p = probe("P");
        scene->addChild(p);
        Probe* a = probe("a");
        Probe* b = probe("b");
        Probe* c = probe("c");
        p->addChild(a);
        p->addChild(b);
        p->addChild(c);
        // The lambdas capture plain pointers. A RefPtr to the node that owns the lambda would form
        // a cycle and keep that node alive for good.
        a->onDraw = [a] { a->removeFromParent(); };           // removes itself
        b->onDraw = [p] { p->addChild(Node::create(), 5); };  // grows the list
        c->onDraw = [p] { p->removeFromParent(); };           // removes its parent
        // All three changes happen within the first frame's walk; the second frame runs on the
        // tree they leave behind.
        frames(2);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTest, RemovingItselfFromOnEnterIsHarmless) {
    Probe* p = probe("P");
    Probe* c = probe("C");
    Probe* d = probe("D");
    // C leaves while P is walking its children, which moves D from index 1 to 0. A plain index
    // walk would then step past D, so the test checks that D has entered.
    c->afterEnter = [c] { c->removeFromParent(); };
    p->addChild(c);
    p->addChild(d);
    scene->addChild(p);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    EXPECT_TRUE(d->isRunning());
}

TEST_F(NodeTest, TagsAndMissingChildren) {
    Node* n = Node::create();
    Node* tagged = Node::create();
    tagged->setTag(7);
    n->addChild(tagged);  // keeps the tag it had
    n->addChild(Node::create(), 0, 9);
    EXPECT_EQ(n->getChildByTag(7), tagged);
    EXPECT_EQ(n->getChildByTag(9)->getTag(), 9);
    LogCapture log;
    // No child has this tag: nothing is removed and one line is logged.
    n->removeChildByTag(42);
    EXPECT_EQ(log.lines().size(), 1u);
    n->removeChildByTag(9);
    EXPECT_EQ(n->getChildrenCount(), 1u);
    scene->addChild(n);
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* n = Node::create();
    RefPtr<Node> obj = Node::create();
    n->setUserObject(obj);
    EXPECT_EQ(obj->getReferenceCount(), 3u);  // RefPtr, pool, node
    n->setUserObject(nullptr);
    // The node has given up its share. The pool still has its own, because no frame has run since
    // the object was made.
    EXPECT_EQ(obj->getReferenceCount(), 2u);
}

#ifndef NDEBUG
// Built only without NDEBUG, since assert compiles to nothing otherwise. The nodes are made inside
// the statement, which runs in a child process, so they leave nothing behind in this one.
TEST(NodeDeathTest, AddingAChildThatHasAParentAsserts) {
    GTEST_FLAG_SET(death_test_style, qvtest::deathTestStyle());
    EXPECT_DEATH(
        {
            Node* a = Node::create();
            Node* b = Node::create();
            Node* c = Node::create();
            a->addChild(c);
            b->addChild(c);
        },
        "already has a parent");
}
#endif

// ---- transforms ----

// The fixture's reset drains what these tests autorelease.
using NodeTransform = NodeTest;
using NodeBasics = NodeTest;
using NodeColor = NodeTest;

struct TransformCase {
    const char* name;
    // The position is in the parent's points, the anchor a fraction of the content size.
    Vec2 position, anchor;
    bool ignoreAnchor;
    float scaleX, scaleY, rotation, skewX;
    Vec2 local, expected;  // a local point and where it lands in the parent
};

// The anchor point lands on the position, and scaling comes before turning. For "scale about
// anchor" the anchor is (50, 25), so (100, 50) gives (50 × 2, 25 × 3) = (100, 75). For "scale then
// rotate", (10, 10) becomes (20, 10), then (-20, -10), and the position (5, 5) makes it (-15, -5).
TEST_F(NodeTransform, LocalToParent) {
    const Size size{100, 50};
    const TransformCase cases[] = {
        {"plain offset", {10, 20}, {0, 0}, false, 1, 1, 0, 0, {5, 5}, {15, 25}},
        {"centre anchor", {10, 20}, {0.5f, 0.5f}, false, 1, 1, 0, 0, {50, 25}, {10, 20}},
        {"ignored anchor", {10, 20}, {0.5f, 0.5f}, true, 1, 1, 0, 0, {0, 0}, {10, 20}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, false, 2, 3, 0, 0, {100, 50}, {100, 75}},
        {"90 degrees turns clockwise", {0, 0}, {0, 0}, false, 1, 1, 90, 0, {1, 0}, {0, -1}},
        {"rotation about anchor", {0, 0}, {0.5f, 0.5f}, false, 1, 1, 90, 0, {100, 25}, {0, -50}},
        {"skew x shears by y", {0, 0}, {0, 0}, false, 1, 1, 0, 45, {0, 10}, {10, 10}},
        {"scale then rotate", {5, 5}, {0, 0}, false, 2, 1, 180, 0, {10, 10}, {-15, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        n->setContentSize(size);
        n->setAnchorPoint(c.anchor);
        // When ignored, the node's corner lands on the position: (0, 0) goes to (10, 20), where a
        // centre anchor would put it at (-40, -5).
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        Vec2 got = n->getNodeToParentTransform().apply(c.local);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4);
    }
}

TEST_F(NodeTransform, CacheFollowsChanges) {
    RefPtr<Node> n = Node::create();
    n->setPosition(10, 0);
    // This read fills the cache; a setter that left it alone would make the next one return 10
    // again.
    EXPECT_EQ(n->getNodeToParentTransform().apply({0, 0}), Vec2(10, 0));
    n->setPosition(20, 0);
    EXPECT_EQ(n->getNodeToParentTransform().apply({0, 0}), Vec2(20, 0));
    EXPECT_EQ(n->getParentToNodeTransform().apply({20, 0}), Vec2(0, 0));
    n->setScale(2);
    // The inverse has to follow as well: (22 - 20) / 2 = 1.
    EXPECT_EQ(n->getParentToNodeTransform().apply({22, 0}), Vec2(1, 0));
}

// Turns are worked out once per angle and remembered: whatever was turned
// before (thousands of angles, sharing the remembered places), each node gets
// its own angle's cosine and sine, again when it comes back to an angle.
TEST_F(NodeTransform, EveryAngleTurnsByItself) {
    const auto check = [](Node* n, float degrees) {
        n->setRotation(degrees);
        const float r = degrees * (std::numbers::pi_v<float> / 180.0f);
        const AffineTransform& t = n->getNodeToParentTransform();
        EXPECT_FLOAT_EQ(t.a, std::cos(r)) << degrees;
        // A positive rotation turns clockwise while y points up, hence the minus sign.
        EXPECT_FLOAT_EQ(t.b, -std::sin(r)) << degrees;
    };
    RefPtr<Node> n = Node::create();
    // Covers 3000 angles from -499.63 to 610 degrees. The second round comes back to each of them
    // after 2999 others have been used.
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i <= 3000; ++i) check(n.get(), static_cast<float>(i) * 0.37f - 500);
    // Comes back to 30 twice, once after a distant angle and once after one close to zero.
    for (float degrees : {30.0f, -75.0f, 30.0f, 1e-3f, 30.0f}) check(n.get(), degrees);
}

TEST_F(NodeTransform, ConversionsRoundTripThroughNestedNodes) {
    RefPtr<Node> root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setPosition(360, 640);
    mid->setContentSize({200, 100});
    mid->setAnchorPoint({0.5f, 0.5f});
    mid->setRotation(30);
    mid->setScale(1.5f);
    leaf->setContentSize({40, 40});
    leaf->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(50, 20);
    leaf->setRotation(-75);

    for (Vec2 p : {Vec2{0, 0}, Vec2{13, -7}, Vec2{400, 900}}) {
        // Goes down through three nested nodes and back up, so each inverse has to match its
        // forward transform. The tolerance allows for rounding along the way.
        Vec2 back = leaf->convertToWorldSpace(leaf->convertToNodeSpace(p));
        EXPECT_TRUE(back.fuzzyEquals(p, 1e-3f)) << back.x << "," << back.y;
    }
    // The anchor-relative forms are offset by the anchor in points.
    Vec2 w = leaf->convertToWorldSpace({20, 20});
    // In a 40 × 40 node with a centre anchor, the anchor is at (20, 20), so this zero and the
    // plain (20, 20) above are the same place.
    EXPECT_TRUE(leaf->convertToWorldSpaceAR({0, 0}).fuzzyEquals(w, 1e-3f));
    EXPECT_TRUE(leaf->convertToNodeSpaceAR(w).fuzzyEquals({0, 0}, 1e-3f));

    Touch touch;
    touch.setLocation(w, true);
    EXPECT_TRUE(leaf->convertTouchToNodeSpace(&touch).fuzzyEquals({20, 20}, 1e-3f));
    EXPECT_TRUE(leaf->convertTouchToNodeSpaceAR(&touch).fuzzyEquals({0, 0}, 1e-3f));
}

TEST_F(NodeTransform, BoundingBoxIsInParentSpace) {
    RefPtr<Node> n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    // A quarter turn swaps the sides to 50 × 100 around the centre (200, 100), so the box starts
    // at 200 - 25 = 175 and 100 - 50 = 50.
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeBasics, SceneAndLayerFillTheWindow) {
    Director::getInstance().setWinSize({720, 1280});
    RefPtr<Layer> layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The centre anchor is set but ignored. If it counted, the layer's corner would land at (-360,
    // -640).
    EXPECT_EQ(layer->getNodeToParentTransform().apply({0, 0}), Vec2(0, 0));
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
}

// ---- colour ----

TEST_F(NodeColor, CascadingOpacityAndColour) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);  // off by default

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not pass it on

    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);  // 128 × 128 / 255
    // The grandchild's own 255 leaves the 64 it gets from the child unchanged.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    Node* late = Node::create();
    child->addChild(late);  // joins the cascade on arrival
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    child->removeChild(late);

    parent->setCascadeOpacityEnabled(false);
    // Without the parent's cascade the child is back at its own 128, which it still passes on to
    // the grandchild.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
    // Each channel is multiplied and divided by 255: 128 × 255, 255 × 0 and 255 × 128 give 128, 0
    // and 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
}

// ---- memory ----

TEST_F(NodeTest, UnaddedNodesDieAtTheEndOfTheFrameAndTreesLeaveNothing) {
    const std::int64_t before = Ref::liveCount();
    // A WeakPtr does not hold its object, so only the pool keeps this node alive, until the frame
    // drains it.
    WeakPtr<Node> loose = Node::create();
    Node* kept = Node::create();
    scene->addChild(kept);
    kept->addChild(Node::create());
    // The delay of one second is still running when the node is removed, so the removal has to
    // free the unfinished action and its callback as well.
    kept->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([] {})));
    EXPECT_TRUE(loose);
    frames(1);
    EXPECT_FALSE(loose);
    EXPECT_GT(Ref::liveCount(), before);
    kept->removeFromParent();
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
