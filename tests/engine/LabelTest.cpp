#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "render/TextRenderer.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/LabelTTF.h"
#include "services/FileUtils.h"

using namespace nodestest;

using LabelTest = NullScene;

TEST_F(LabelTest, TtfLabelRasterisesOnlyWhenSomethingChanged) {
    LabelTTF* l = LabelTTF::create("Score", "exo.ttf", 30);
    ASSERT_TRUE(l && l->getTexture());
    const int first = l->renderCount();
    Size small = l->getContentSize();
    EXPECT_GT(small.width, 0);
    l->setString("Score");
    l->setFontSize(30);
    l->setColor({255, 0, 0});
    EXPECT_EQ(l->renderCount(), first);
    l->setFontSize(60);
    EXPECT_EQ(l->renderCount(), first + 1);
    EXPECT_GT(l->getContentSize().width, small.width * 1.5f);
    // A fixed box is the label's size whatever the text.
    l->setDimensions({300, 100});
    EXPECT_EQ(l->getContentSize(), (Size{300, 100}));
    // Empty text: nothing to draw, nothing breaks.
    l->setString("");
    EXPECT_EQ(l->getTexture(), nullptr);
    LabelTTF* empty = LabelTTF::create("", "exo.ttf", 30);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getContentSize(), (Size{0, 0}));
    scene->addChild(empty);
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(LabelTest, BrokenFontMapIsRefusedWithOneLine) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("map.json"), "{ not json");
    qvtest::writeFile(dir.file("nomap.json"), "{\"fonts\": 3}");
    LogCapture logs;
    EXPECT_FALSE(TextRenderer::getInstance().loadFontMap(dir.file("map.json")));
    EXPECT_FALSE(TextRenderer::getInstance().loadFontMap(dir.file("nomap.json")));
    EXPECT_FALSE(TextRenderer::getInstance().loadFontMap(dir.file("missing.json")));
    EXPECT_EQ(logs.lines().size(), 3u);

    // Members of the wrong kind are skipped, each with a line naming it; the
    // rest of the map still counts.
    qvtest::writeFile(dir.file("odd.json"),
                      "{\"fonts\": {\"a.ttf\": {\"file\": {}}, \"b.ttf\": {\"file\": "
                      "\"nowhere.ttf\", \"index\": \"two\"}, \"c.ttf\": {\"fallbacks\": "
                      "[[1]]}}}");
    logs.clear();
    EXPECT_TRUE(TextRenderer::getInstance().loadFontMap(dir.file("odd.json")));
    EXPECT_EQ(logs.lines().size(), 3u);
    EXPECT_TRUE(logs.contains("a.ttf"));
    EXPECT_TRUE(logs.contains("b.ttf"));
    EXPECT_TRUE(logs.contains("c.ttf"));
}

namespace {
// A font with "A" (8 wide), "B" (6 wide), a space, a kerning pair A→B and a
// 2 × 2 page picture.
const char* kFnt =
    "info face=\"Test\" size=10\n"
    "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=9 page=0\n"
    "char id=66 x=8 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
    "kerning first=65 second=66 amount=-2\n";
}  // namespace

TEST_F(LabelTest, BitmapFontLaysOutGlyphsLinesAndKerning) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("fonts/test.fnt"), kFnt);
    Image page(16, 16);
    ASSERT_TRUE(page.saveToFile(dir.file("fonts/page.png")));
    FileUtils& fu = FileUtils::getInstance();
    std::string oldRoot = fu.getResourceRoot();
    fu.setResourceRoot(dir.path());

    LabelBMFont* l = LabelBMFont::create("AB A\nB", "fonts/test.fnt");
    ASSERT_TRUE(l);
    // Line 1: A at 0 (advance 9), B kerned to 7 (advance 7 → 14), space → 18, A → 27.
    EXPECT_EQ(l->getContentSize(), (Size{27, 24}));
    const auto& q = l->glyphQuads();
    ASSERT_EQ(q.size(), 4u);                // the space draws nothing
    EXPECT_EQ(q[0].tl.pos, (Vec2{1, 22}));  // top 24, yoffset 2
    EXPECT_EQ(q[1].bl.pos, (Vec2{7, 12}));
    EXPECT_EQ(q[3].bl.pos, (Vec2{0, 0}));  // the second line
    EXPECT_EQ(q[1].tr.uv, (Vec2{14.f / 16, 0}));

    scene->addChild(l);
    l->setColor({255, 0, 0});
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    // A missing font or a file that is not one: no label and one line each.
    LogCapture logs;
    qvtest::writeFile(dir.file("fonts/bad.fnt"), "hello\n");
    EXPECT_EQ(LabelBMFont::create("x", "fonts/none.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("x", "fonts/bad.fnt"), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
    LabelBMFont::purgeCachedData();
    TextureCache::getInstance().removeAllTextures();
    fu.setResourceRoot(oldRoot);
}

TEST_F(LabelTest, ShippedBitmapFontReads) {
    LabelBMFont* l = LabelBMFont::create("1234", "ipad_1024x768/1024x768_rex_font.fnt");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->glyphQuads().size(), 4u);
    EXPECT_EQ(l->getContentSize().height, 55);
}
