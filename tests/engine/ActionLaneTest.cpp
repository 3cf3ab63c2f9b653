// The common actions (moves, scales, rotations, fades and delays, alone, in
// two-part sequences, repeated forever) are stepped by the action manager
// from a compact copy of their state. Wrapped in Speed(…, 1) the same actions
// run through their objects instead: every frame, with frames of every
// length, both nodes must hold exactly the same values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrameFixture.h"
#include "actions/Actions.h"
#include "scene/Node.h"

using namespace eng;
using qvtest::FrameFixture;

namespace {

using ActionLaneTest = FrameFixture;

struct Tree {
    const char* name;
    std::function<ActionInterval*()> make;
};

void expectSame(const Node* fast, const Node* slow) {
    EXPECT_EQ(fast->getPosition(), slow->getPosition());
    EXPECT_EQ(fast->getRotation(), slow->getRotation());
    EXPECT_EQ(fast->getScaleX(), slow->getScaleX());
    EXPECT_EQ(fast->getScaleY(), slow->getScaleY());
    EXPECT_EQ(fast->getOpacity(), slow->getOpacity());
}

TEST_F(ActionLaneTest, StepsLandOnTheValuesOfTheActionObjects) {
    const Tree trees[] = {
        {"there and back forever",
         [] {
             auto* move = MoveBy::create(0.55f, {13.3f, -2.7f});
             return RepeatForever::create(Sequence::create(move, move->reverse()));
         }},
        {"spin forever", [] { return RepeatForever::create(RotateBy::create(0.7f, 90)); }},
        {"move to, then scale by",
         [] {
             return Sequence::create(MoveTo::create(0.4f, {-31.1f, 77.7f}),
                                     ScaleBy::create(0.3f, 1.7f, 0.4f));
         }},
        {"fade, then turn to",
         [] { return Sequence::create(FadeTo::create(0.25f, 40), RotateTo::create(0.5f, -170)); }},
        {"wait, then scale to, forever",
         [] {
             return RepeatForever::create(
                 Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.3f, 2.5f)));
         }},
        {"zero-length parts forever",
         [] {
             return RepeatForever::create(
                 Sequence::create(DelayTime::create(0), FadeOut::create(0)));
         }},
        {"one move",
         [] {
             return MoveBy::create(0.9f, {100, 50});
         }},
        {"one fade in, one part", [] { return Sequence::create(FadeIn::create(0.6f)); }},
    };
    // Whole frames, short and long ones, one that runs through several cycles.
    const float steps[] = {1 / 60.f, 1 / 60.f,  0.031f, 1 / 60.f, 0.5f,
                           0.0f,     1 / 120.f, 2.3f,   1 / 60.f};
    for (const Tree& tree : trees) {
        SCOPED_TRACE(tree.name);
        Node* fast = Node::create();
        Node* slow = Node::create();
        for (Node* n : {fast, slow}) {
            n->setPosition(5.5f, -3.25f);
            n->setRotation(350);
            n->setScale(0.75f);
            n->setOpacity(200);
            scene->addChild(n);
        }
        fast->runAction(tree.make());
        slow->runAction(Speed::create(tree.make(), 1));
        // A move from somewhere else on the same node shifts a path with it.
        fast->runAction(MoveBy::create(1.1f, {7, 7}));
        slow->runAction(Speed::create(MoveBy::create(1.1f, {7, 7}), 1));
        for (int round = 0; round < 12; ++round) {
            for (float dt : steps) {
                Director::getInstance().mainLoop(dt);
                expectSame(fast, slow);
                EXPECT_EQ(fast->getActionByTag(kActionTagInvalid) != nullptr,
                          slow->getActionByTag(kActionTagInvalid) != nullptr);
            }
        }
        EXPECT_EQ(fast->getNumberOfRunningActions(), slow->getNumberOfRunningActions());
        fast->removeFromParent();
        slow->removeFromParent();
    }
}

// A node whose setter stops every action, runs another or takes the node out
// of the scene: the step stops there (or goes on) as the objects would.
struct Mover : Node {
    CREATE_FUNC(Mover)
    std::function<void(Mover*)> onMove;
    int* moves = nullptr;
    void setPosition(Vec2 p) override {
        Node::setPosition(p);
        if (moves) ++*moves;
        if (onMove) onMove(this);
    }
};

TEST_F(ActionLaneTest, ASetterMayStopTheActionsOrRemoveItsNode) {
    const std::int64_t before = Ref::liveCount();
    struct Case {
        const char* name;
        std::function<void(Mover*)> onMove;
        int moves;  // in 30 frames; 0: as many as through the objects
        bool stays;
    };
    const Case cases[] = {
        {"stops its actions", [](Mover* m) { m->stopAllActions(); }, 1, true},
        {"runs another action", [](Mover* m) { m->runAction(DelayTime::create(5)); }, 0, true},
        {"leaves the scene", [](Mover* m) { m->removeFromParent(); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int counted[2] = {};
        for (int throughObjects = 0; throughObjects < 2; ++throughObjects) {
            WeakPtr<Mover> m = Mover::create();
            scene->addChild(m.get());
            m->moves = &counted[throughObjects];
            m->onMove = c.onMove;
            auto* move = MoveBy::create(0.1f, {10, 0});
            ActionInterval* forever =
                RepeatForever::create(Sequence::create(move, move->reverse()));
            m->runAction(throughObjects ? Speed::create(forever, 1)
                                        : static_cast<Action*>(forever));
            frames(30);
            EXPECT_EQ(static_cast<bool>(m), c.stays);
            if (m) {
                m->onMove = nullptr;
                m->removeFromParent();
            }
        }
        EXPECT_EQ(counted[0], counted[1]);
        if (c.moves) {
            EXPECT_EQ(counted[0], c.moves);
        }
    }
    frames(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
