/*
 * Renders one short text per script in red and counts lit pixels, so a script that leaves the
 * screen nearly empty or comes out untinted fails.
 */
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "scene/LabelTTF.h"

using namespace nodestest;

using NodesLabelPixel = PixelScene;

namespace {
// Pixels of the screen that are clearly lit, and how many of them are red.
struct Lit {
    int any = 0, red = 0;
};
// Lit goes by the red channel alone, so a white pixel raises any but not red, while a (255, 0, 0)
// pixel raises both. Dim edge pixels at 128 or below count in neither.
Lit lit(const Image& img) {
    Lit n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.pixelAt(x, y);
            if (c.r > 128) ++n.any;
            if (c.r > 128 && c.g < 40 && c.b < 40) ++n.red;
        }
    return n;
}
}  // namespace

TEST_F(NodesLabelPixel, GlyphsOfEveryScriptTheGameShowsAreDrawn) {
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {{"Latin", "Hg"}, {"Cyrillic", "Жд"}, {"Hangul", "한글"}, {"Kana", "かナ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        LabelTTF* l = LabelTTF::create(c.text, "exo.ttf", 24);
        ASSERT_TRUE(l);
        l->setPosition(32, 32);
        l->setColor({255, 0, 0});
        scene->addChild(l);
        Lit n = lit(frame());
        // An empty screen would pass the equality check below, as 0 equals 0.
        EXPECT_GT(n.any, 40);
        EXPECT_EQ(n.red, n.any);  // tinted, not white
        l->removeFromParent();
    }
}
