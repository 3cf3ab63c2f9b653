#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "actions/ActionMotion.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"

using namespace nodestest;

using DrawNodeTest = NullScene;

TEST_F(DrawNodeTest, ShapesGoOutTogetherPremultipliedUntilCleared) {
    DrawNode* d = DrawNode::create();
    d->drawPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 0, 0, 0.5f}, 2, {0, 0, 1, 1});
    d->drawDot({50, 50}, 5, {0, 1, 0, 1});
    d->drawSegment({0, 0}, {0, 0}, 3, {1, 1, 1, 1});        // a zero-length segment is a dot
    d->drawPolygon({{0, 0}, {1, 1}}, {1, 1, 1, 1}, 0, {});  // not a polygon: ignored
    EXPECT_EQ(d->vertices()[0].color, (Color4B{128, 0, 0, 128}));
    d->setPosition(100, 100);
    scene->addChild(d);
    frames();
    ASSERT_EQ(renderer.records().size(), 1u);
    EXPECT_EQ(renderer.records()[0].shader, ShaderKind::Color);
    // The dot of the zero-length segment reaches 3 left of the origin; the green dot 155.
    EXPECT_FLOAT_EQ(renderer.records()[0].bounds.getMinX(), 97);
    EXPECT_FLOAT_EQ(renderer.records()[0].bounds.getMaxX(), 155);
    d->clear();
    EXPECT_TRUE(d->isEmpty());
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

using ClippingNodeTest = NullScene;

TEST_F(ClippingNodeTest, StencilIsDrawnIntoTheStencilThenTheChildrenTestedAgainstIt) {
    DrawNode* shape = DrawNode::create();
    shape->drawPolygon({{0, 0}, {10, 0}, {10, 10}}, {1, 1, 1, 1});
    ClippingNode* clip = ClippingNode::create(shape);
    clip->setPosition(20, 30);
    clip->addChild(LayerColor::create(kRed, 50, 50));
    scene->addChild(clip);
    scene->addChild(LayerColor::create(kBlue, 5, 5));  // after the clip: not clipped
    // The stencil runs its actions while the clipping node is on screen.
    shape->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(30);
    EXPECT_GT(shape->getPositionX(), 20);
    const auto& r = renderer.records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].stencilWrite);
    EXPECT_EQ(r[0].stencilLevel, 1);
    EXPECT_FALSE(r[1].stencilWrite);
    EXPECT_EQ(r[1].stencilLevel, 1);
    EXPECT_EQ(r[1].bounds, (Rect{20, 30, 50, 50}));
    EXPECT_EQ(r[2].stencilLevel, 0);

    // Without a stencil nothing is cut.
    clip->setStencil(nullptr);
    frames();
    EXPECT_EQ(renderer.records()[0].stencilLevel, 0);
}
