/*
 * Renders strings into images with the shared TextRenderer and judges them by where their ink
 * lies, not against stored pictures. The helpers count pixels with alpha above 128 and find the
 * columns they occupy. Because the renderer is a singleton, its font settings last from one test
 * to the next, so a test that removes the fallback fonts puts them back. The last test draws
 * rendered text through GL.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/TextRenderer.h"
#include "render/Texture2D.h"

using namespace eng;
using namespace rendertest;

namespace {
// The comparison adds 0 or 1 per pixel. Faint edge pixels, at alpha 128 or less, do not count as
// ink.
int inkedPixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixelAt(x, y).a > 128;
    return n;
}
// Columns that hold ink, as [first, last].
std::pair<int, int> inkColumns(const Image& img) {
    // Start values that any inked pixel replaces; an image without ink gives {width, -1}.
    int first = img.width(), last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelAt(x, y).a > 128) first = std::min(first, x), last = std::max(last, x);
    return {first, last};
}
// Replaces the whole fallback chain of the shared renderer.
void defaultFallbacks() {
    TextRenderer::getInstance().setFallbackFonts(
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0}});
}
}  // namespace

TEST(RenderText, EveryScriptTheGameShowsGetsRealGlyphs) {
    TextDefinition def;
    def.fontName = "exo.ttf";
    def.fontSize = 24;
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"Latin", "Stage"}, {"Cyrillic", "Этап"}, {"Hangul", "단계"}, {"Kana", "ステージ"}};
    TextRenderer& tr = TextRenderer::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Image withFallback = tr.renderText(c.text, def);
        ASSERT_FALSE(withFallback.empty());
        EXPECT_GT(inkedPixels(withFallback), 30);
        EXPECT_TRUE(withFallback.hasPremultipliedAlpha());
        // Without the fallback chain, characters the main font lacks come out
        // as missing-glyph boxes: the pictures must differ exactly for those.
        tr.setFallbackFonts({});
        // The same text with the main font alone. The sizes are compared first, and || stops there
        // if they differ, so the byte comparison only ever runs on buffers of equal size.
        Image mainOnly = tr.renderText(c.text, def);
        bool differs = mainOnly.width() != withFallback.width() ||
                       mainOnly.height() != withFallback.height() ||
                       !std::equal(mainOnly.data(), mainOnly.data() + mainOnly.dataLength(),
                                   withFallback.data());
        // Latin and Cyrillic must come out identical either way, which shows that the main font
        // draws them itself.
        bool needsFallback = std::string(c.script) == "Hangul" || std::string(c.script) == "Kana";
        EXPECT_EQ(differs, needsFallback);
        // The next case renders with fallbacks first, so the chain has to be back before the loop
        // goes round.
        defaultFallbacks();
    }
}

TEST(RenderText, WrapsInsideItsWidthAndAlignsInTheBox) {
    TextRenderer& tr = TextRenderer::getInstance();
    TextDefinition def;
    def.fontSize = 20;
    Size one = tr.measureText("word", def);
    // Room for two words and the space between them but not for three, so four words make two
    // lines. A height of 0 lets the image grow with its text.
    def.dimensions = {one.width * 2.5f, 0};
    Image wrapped = tr.renderText("word word word word", def);
    EXPECT_EQ(wrapped.width(), static_cast<int>(std::ceil(one.width * 2.5f)));
    EXPECT_EQ(wrapped.height(), static_cast<int>(one.height) * 2) << "two words to a line";

    def.dimensions = {120, 0};
    Image cjk = tr.renderText("ステージステージステージステージ", def);
    EXPECT_GT(cjk.height(), static_cast<int>(one.height)) << "no spaces, still wrapped";
    def.dimensions = {20, 0};
    EXPECT_GT(tr.renderText("unbreakable", def).height(), static_cast<int>(one.height) * 2)
        << "a word wider than the box is cut between letters";

    struct Case {
        TextHAlign h;
        bool nearLeft, nearRight;
    } cases[] = {{TextHAlign::Left, true, false},
                 {TextHAlign::Center, false, false},
                 {TextHAlign::Right, false, true}};
    def.dimensions = {200, 80};
    // The box is far larger than the text, so the ink must sit within 10 pixels of the named side
    // and stay clear of the other. Centred text may be off the middle by 4.
    for (const Case& c : cases) {
        def.hAlign = c.h;
        def.vAlign = TextVAlign::Bottom;
        Image img = tr.renderText("ab", def);
        ASSERT_EQ(img.width(), 200);
        ASSERT_EQ(img.height(), 80);
        auto [first, last] = inkColumns(img);
        EXPECT_EQ(first < 10, c.nearLeft);
        EXPECT_EQ(last > 190, c.nearRight);
        if (c.h == TextHAlign::Center) {
            EXPECT_NEAR((first + last) / 2.0, 100, 4);
        }
        int inkTop = 80;
        // Goes from the bottom row upwards and overwrites each time, so the value left is the
        // topmost row with ink. Rows count from the top, so a value above 40 means the lower half.
        for (int y = 79; y >= 0; --y)
            for (int x = 0; x < 200; ++x)
                if (img.pixelAt(x, y).a > 128) inkTop = y;
        EXPECT_GT(inkTop, 40) << "bottom alignment puts the text in the lower half";
    }
}

TEST(RenderText, UnknownFontFallsBackAndBrokenFontLogsOnce) {
    TextRenderer& tr = TextRenderer::getInstance();
    TextDefinition def;
    def.fontName = "no-such-font.ttf";
    EXPECT_GT(inkedPixels(tr.renderText("Hi", def)), 10);
    // Registers the name with a path that cannot be opened, unlike the first case, where the name
    // was not registered at all.
    tr.setFontFile("broken.ttf", "/nonexistent/broken.ttf");
    def.fontName = "broken.ttf";
    LogCapture logs;
    EXPECT_GT(inkedPixels(tr.renderText("Hi", def)), 10) << "drawn by the fallback font";
    tr.renderText("Hi again", def);
    // Two renders with the broken font log one line between them, so the failure is not reported
    // again on each use.
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("broken.ttf"));
    EXPECT_TRUE(tr.renderText("", def).empty());
}

using RenderTextGL = GLTest;

TEST_F(RenderTextGL, TextTextureDrawsGlyphPixelsOnScreen) {
    TextDefinition def;
    def.fontSize = 28;
    Image text = TextRenderer::getInstance().renderText("Ёж 단 カ", def);
    ASSERT_FALSE(text.empty());
    RefPtr<Texture2D> tex = Texture2D::createWithImage(text);
    // One texel per pixel, with a yellow vertex colour that tints the glyphs. Whatever reaches
    // past the 64 × 64 screen is cut off and not counted.
    Quad q = quad({0, 0, float(text.width()), float(text.height())}, {255, 255, 0, 255});
    renderer_->drawQuads({tex.get()}, &q, 1, {});
    Image img = screen();
    int yellow = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color4B c = img.pixelAt(x, y);
            // Counts only strongly covered pixels: the black background fails on red and green,
            // untinted white fails on blue, and faint glyph edges are too dark.
            yellow += c.r > 200 && c.g > 200 && c.b < 40;
        }
    EXPECT_GT(yellow, 40);
}
