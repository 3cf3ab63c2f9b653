// Actions live in the action pool and a node's entry is only flagged when its
// actions go: nodes are still stepped in the order they first got actions,
// whatever was removed, destroyed or added back meanwhile, and a block freed
// by one action serves the next without mixing up their state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "actions/Actions.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

using namespace eng;
using qvtest::FrameFixture;

using ActionStorage = FrameFixture;

TEST_F(ActionStorage, TargetsAreSteppedInTheOrderTheyFirstGotActions) {
    std::string order;
    auto note = [&](char name) {
        return RepeatForever::create(Sequence::create(
            CallFunc::create([&order, name] { order += name; }), DelayTime::create(0)));
    };
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    RefPtr<Node> d = Node::create();  // never in the scene: destroyed below
    for (Node* n : {a, b, c}) scene->addChild(n);
    a->runAction(note('a'));
    b->runAction(note('b'));
    d->runAction(note('d'));
    c->runAction(note('c'));
    frames(2);
    order.clear();
    frames(1);
    EXPECT_EQ(order, "abc") << "d is not in the scene, so paused";

    // b loses its actions and gets one back (it now comes last); d goes away.
    b->stopAllActions();
    d = nullptr;
    b->runAction(note('b'));
    frames(1);  // b's new action starts stepping from the next frame
    order.clear();
    frames(1);
    EXPECT_EQ(order, "acb");
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);

    // Stopped from inside a step, and everything removed at once.
    order.clear();
    c->runAction(CallFunc::create([a] { a->stopAllActions(); }));
    frames(2);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    Director::getInstance().getActionManager()->removeAllActions();
    order.clear();
    frames(2);
    EXPECT_EQ(order, "");
}

TEST_F(ActionStorage, ABlockFreedByOneActionServesTheNextFromItsOwnStart) {
    Node* n = Node::create();
    scene->addChild(n);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        n->setPosition(0, 0);
        // A move that ends and is freed, then one of the same kind: the
        // second starts from where the node is, not from the first's state.
        n->runAction(MoveBy::create(0.1f, {60, 0}));
        for (int i = 0; i < 10 && n->getNumberOfRunningActions(); ++i) frames(1);
        frames(1);
        EXPECT_FLOAT_EQ(n->getPositionX(), 60);
        n->runAction(MoveBy::create(0.1f, {0, 30}));
        for (int i = 0; i < 10 && n->getNumberOfRunningActions(); ++i) frames(1);
        frames(1);
        EXPECT_FLOAT_EQ(n->getPositionX(), 60);
        EXPECT_FLOAT_EQ(n->getPositionY(), 30);
    }
}
