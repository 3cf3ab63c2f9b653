#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "actions/ActionColor.h"
#include "actions/ActionProgress.h"
#include "base/Log.h"
#include "scene/ProgressTimer.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

using namespace nodestest;

using ProgressTimerTest = NullScene;
using Scale9SpriteTest = NullScene;

TEST_F(ProgressTimerTest, ActionsDriveThePercentageWhichStaysInRange) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(solid(kWhite)));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getType(), ProgressTimerType::Radial);
    EXPECT_EQ(p->getContentSize(), (Size{4, 4}));
    scene->addChild(p);
    p->runAction(ProgressTo::create(1.0f, 100));
    frames(30);
    EXPECT_NEAR(p->getPercentage(), 50, 2);
    frames(40);
    EXPECT_EQ(p->getPercentage(), 100);
    for (float bad : {-5.f, 250.f, std::nanf("")}) {
        p->setPercentage(bad);
        EXPECT_GE(p->getPercentage(), 0);
        EXPECT_LE(p->getPercentage(), 100);
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, ItsPictureAnimatesWhileTheTimerIsShown) {
    // The combo bars fade their pictures while the bars themselves run down.
    RefPtr<Sprite> picture = Sprite::createWithTexture(solid(kWhite));
    ProgressTimer* p = ProgressTimer::create(picture.get());
    scene->addChild(p);
    picture->runAction(FadeTo::create(1.0f, 120));
    frames(61);
    EXPECT_EQ(picture->getOpacity(), 120);

    // Off the scene it waits; back on, it goes on; cleanup ends it.
    picture->runAction(FadeTo::create(1.0f, 0));
    p->retain();
    p->removeFromParentAndCleanup(false);
    frames(30);
    EXPECT_EQ(picture->getOpacity(), 120);
    scene->addChild(p);
    p->release();
    frames(61);
    EXPECT_EQ(picture->getOpacity(), 0);
    picture->runAction(FadeTo::create(1.0f, 255));
    p->removeFromParent();
    EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);

    // A picture given to a timer that is shown runs at once; the one it
    // replaces stops.
    ProgressTimer* q = ProgressTimer::create(Sprite::createWithTexture(solid(kWhite)));
    scene->addChild(q);
    RefPtr<Sprite> old = q->getSprite();
    Sprite* fresh = Sprite::createWithTexture(solid(kWhite));
    q->setSprite(fresh);
    EXPECT_TRUE(fresh->isRunning());
    EXPECT_FALSE(old->isRunning());
}

TEST_F(ProgressTimerTest, ZeroDrawsNothingAndAFullSweepIsOneFan) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(solid(kWhite)));
    p->setPosition(100, 100);
    scene->addChild(p);
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    p->setPercentage(100);
    frames();
    ASSERT_EQ(renderer.records().size(), 1u);
    EXPECT_EQ(renderer.records()[0].bounds, (Rect{98, 98, 4, 4}));
    // Centre, 12 o'clock, four corners and the edge back at 12 o'clock.
    EXPECT_EQ(p->revealedShape().size(), 7u);
}

TEST_F(Scale9SpriteTest, PiecesStretchAroundFixedCornersAndShrinkTogetherWhenSmaller) {
    RefPtr<Texture2D> t = solid(kWhite, 30, 30);
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(t, {0, 0, 30, 30}),
                                                          {10, 5, 10, 15});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), (Size{30, 30}));
    EXPECT_EQ(s->getInsetRight(), 10);
    EXPECT_EQ(s->getInsetBottom(), 10);
    s->setPreferredSize({100, 60});
    auto p = s->pieces();
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0].tr.pos, (Vec2{10, 10}));              // bottom-left corner, unscaled
    EXPECT_EQ(p[8].bl.pos, (Vec2{90, 55}));              // top-right corner: 10 wide, 5 high
    EXPECT_EQ(p[4].tr.uv, (Vec2{20.f / 30, 5.f / 30}));  // the middle shows the picture's middle
    // Narrower than both side insets: the corners share what there is.
    s->setPreferredSize({10, 60});
    p = s->pieces();
    EXPECT_EQ(p.size(), 6u);  // the middle column is gone
    EXPECT_EQ(p[0].tr.pos.x, 5);
    // An empty inset rectangle cuts in thirds.
    Scale9Sprite* thirds =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(t, {0, 0, 30, 30}));
    EXPECT_EQ(thirds->getCapInsets(), (Rect{10, 10, 10, 10}));
}

TEST_F(Scale9SpriteTest, OpacityReachesEveryPieceAndMissingPicturesGiveNull) {
    Scale9Sprite* s =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(solid(kWhite, 9, 9), {0, 0, 9, 9}));
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(s);
    parent->setOpacity(102);
    for (const Quad& q : s->pieces()) EXPECT_EQ(q.tr.color, (Color4B{102, 102, 102, 102}));
    scene->addChild(parent);
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    LogCapture logs;
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    EXPECT_EQ(Scale9Sprite::create("no_such_file.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(Scale9SpriteTest, TurnedFramesMapTheirPiecesIntoTheTurnedRegion) {
    // A 6 × 3 picture stored turned: it fills the 3 × 6 region at (2, 4).
    RefPtr<Texture2D> t = solid(kWhite, 16, 16);
    SpriteFrame* f = SpriteFrame::create(t, {2, 4, 6, 3}, true, {}, {6, 3});
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(f, {1, 1, 4, 1});
    auto p = s->pieces();
    ASSERT_EQ(p.size(), 9u);
    SpriteFrame::Corners c = f->textureCorners();
    EXPECT_EQ(p[0].bl.uv, c.bl);
    EXPECT_EQ(p[2].br.uv, c.br);
    EXPECT_EQ(p[6].tl.uv, c.tl);
    EXPECT_EQ(p[8].tr.uv, c.tr);
}
