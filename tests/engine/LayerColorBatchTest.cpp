// A colour layer that cannot change a pixel (fully see-through, blended by
// its alpha) is not drawn, so a holder layer between sprites of one sheet
// does not split their batch; one whose blend writes regardless still draws.
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

using namespace nodestest;

using LayerColorBatch = NullScene;

TEST_F(LayerColorBatch, ASeeThroughHolderDrawsNothingUnlessItsBlendWrites) {
    RefPtr<Texture2D> sheet = solid(kWhite, 8, 8);
    scene->addChild(Sprite::createWithTexture(sheet));
    auto* holder = LayerColor::create({0, 0, 0, 0});
    scene->addChild(holder);
    scene->addChild(Sprite::createWithTexture(sheet));
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    holder->setBlendFunc({BlendFactor::SrcAlpha, BlendFactor::One});  // additive: still no change
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    holder->setBlendFunc(BlendFunc::disable());  // writes transparent black
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 3);
    holder->setBlendFunc(BlendFunc::alphaNonPremultiplied());
    holder->setOpacity(1);
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 3);
}
