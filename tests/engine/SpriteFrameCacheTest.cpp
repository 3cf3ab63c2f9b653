/*
 * Writes a small sheet picture and property lists that refer to it into a temporary directory,
 * loads them through the frame cache and checks what comes out, down to the colour of single
 * texels. One helper wraps the frame entries into a complete document, so most tests state only
 * their frames. The frame and texture caches are shared by the whole process, so they are emptied
 * after each test; otherwise frames from one test could be found by the next. Bad input is judged
 * by the return value together with the number of lines logged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "base/Log.h"
#include "render/Image.h"
#include "render/PropertyList.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// Wraps frame entries into a whole document. The metadata says format 2 whatever layout the
// entries use. The texture is a bare file name, found because the picture lies in the same
// directory as the list.
std::string plist(const std::string& frames, const std::string& texture = "sheet.png") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>frames</key><dict>)" +
           frames + R"(</dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>)" +
           texture + R"(</string></dict>
</dict></plist>)";
}

// The picture's texel under an upright corner's texture coordinate, nudged half
// a texel toward the picture's inside.
Color4B texelAt(const Texture2D& t, Vec2 uv, Vec2 inward) {
    // inward is a direction in texels. The corner (7, 0) of an 8 × 8 texture has u = 0.875; with
    // inward {-1, 1} this gives x = floor(7 - 0.5) = 6 and y = floor(0 + 0.5) = 0. Without the
    // nudge the corner would fall on the texel to its right, outside the picture. inward has to
    // point into the picture, or a corner on the texture's edge would index past its row.
    int x = static_cast<int>(std::floor(uv.x * t.pixelsWide() + inward.x * 0.5f));
    int y = static_cast<int>(std::floor(uv.y * t.pixelsHigh() + inward.y * 0.5f));
    // Texels take four bytes each, row after row without padding, so (6, 0) starts at byte 24.
    const std::uint8_t* p = &t.pixels()[static_cast<size_t>((y * t.pixelsWide() + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

struct SpriteFrameCacheTest : ::testing::Test {
    void SetUp() override {
        // An 8 × 8 sheet: "plain" is the 4 × 2 block at the top-left with a
        // red top-left texel; "turned" is a 2 × 3 picture (red top-left,
        // green bottom-left) stored turned clockwise in the 3 × 2 block at (4, 0).
        Image sheet(8, 8);
        sheet.setPixel(0, 0, kRed);
        sheet.setPixel(6, 0, kRed);
        sheet.setPixel(4, 0, kGreen);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its sheet.
        ASSERT_TRUE(sheet.saveToFile(dir.file("sheet.png")));
    }
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
    qvtest::TempDir dir;
};
}  // namespace

// The three layouts describe the same plain frame: 4 × 2 texels trimmed from 6 × 4 and moved by
// (1, -1). The first two add a turned frame, whose size is given upright as 2 × 3 although it
// fills 3 × 2 texels of the sheet.
TEST_F(SpriteFrameCacheTest, ReadsEveryFormatTheToolsWrite) {
    struct Case {
        const char* format;
        std::string frames;
    } cases[] = {
        {"frame/offset/rotated",
         "<key>plain</key><dict><key>frame</key><string>{{0,0},{4,2}}</string><key>offset</"
         "key><string>{1,-1}</string>"
         "<key>rotated</key><false/><key>sourceColorRect</key><string>{{1,0},{4,2}}</string>"
         "<key>sourceSize</key><string>{6,4}</string></dict>"
         "<key>turned</key><dict><key>frame</key><string>{{4,0},{2,3}}</string><key>offset</"
         "key><string>{0,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{2,3}</string></dict>"},
        {"textureRect/spriteOffset",
         "<key>plain</key><dict><key>textureRect</key><string>{{0,0},{4,2}}</"
         "string><key>spriteOffset</key>"
         "<string>{1,-1}</string><key>spriteSourceSize</key><string>{6,4}</"
         "string><key>textureRotated</key><false/>"
         "</dict><key>turned</key><dict><key>textureRect</key><string>{{4,0},{2,3}}</string>"
         "<key>textureRotated</key><true/></dict>"},
        {"x/y/width/height",
         "<key>plain</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</"
         "integer><key>width</key>"
         "<integer>4</integer><key>height</key><integer>2</integer><key>offsetX</key><real>1</real>"
         "<key>offsetY</key><real>-1</real><key>originalWidth</key><integer>6</integer>"
         "<key>originalHeight</key><integer>4</integer></dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        // Without this, the turned frame of an earlier layout would still be found in the third
        // round, which defines none.
        cache.removeSpriteFrames();
        qvtest::writeFile(dir.file("sheet.plist"), plist(c.frames));
        LogCapture logs;
        ASSERT_TRUE(cache.addSpriteFramesWithFile(dir.file("sheet.plist")));
        EXPECT_TRUE(logs.lines().empty());
        SpriteFrame* plain = cache.spriteFrameByName("plain");
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->getRect(), Rect(0, 0, 4, 2));
        EXPECT_FALSE(plain->isRotated());
        EXPECT_EQ(plain->getOffset(), Vec2(1, -1));
        EXPECT_EQ(plain->getOriginalSize(), Size(6, 4));
        EXPECT_EQ(plain->getTexture()->pixelsWide(), 8);
        EXPECT_EQ(texelAt(*plain->getTexture(), plain->textureCorners().tl, {1, 1}), kRed);
        if (!cache.hasSpriteFrame("turned")) continue;
        SpriteFrame* turned = cache.spriteFrameByName("turned");
        EXPECT_TRUE(turned->isRotated());
        EXPECT_EQ(turned->getTexture(), plain->getTexture());
        // Upright corners find the picture's own top-left and bottom-left texels.
        SpriteFrame::Corners k = turned->textureCorners();
        // Turned clockwise, the picture's top-left lies at the block's top-right, the corner (7,
        // 0), so its inside is to the left and down: texel (6, 0). Its bottom-left lies at the
        // corner (4, 0), with the inside to the right and down: texel (4, 0).
        EXPECT_EQ(texelAt(*turned->getTexture(), k.tl, {-1, 1}), kRed);
        EXPECT_EQ(texelAt(*turned->getTexture(), k.bl, {1, 1}), kGreen);
    }
}

TEST_F(SpriteFrameCacheTest, MissingFrameLogsOneLineAndGivesNull) {
    qvtest::writeFile(
        dir.file("sheet.plist"),
        plist("<key>plain</key><dict><key>frame</key><string>{{0,0},{4,2}}</string></dict>"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(dir.file("sheet.plist")));
    // Starts after the load, so the line counted below comes from the lookup alone.
    LogCapture logs;
    EXPECT_EQ(SpriteFrameCache::getInstance().spriteFrameByName("nothing"), nullptr);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("\"nothing\""));
}

// The kept frame is loaded first and looked up after all the broken sheets, so a failed load must
// not clear what other sheets brought in. The second case replaces the 17 characters of the frames
// key, which leaves a well-formed list that lacks that entry.
TEST_F(SpriteFrameCacheTest, BrokenSheetsFailWithOneLineAndKeepWhatIsLoaded) {
    qvtest::writeFile(
        dir.file("good.plist"),
        plist("<key>kept</key><dict><key>frame</key><string>{{0,0},{4,2}}</string></dict>"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(dir.file("good.plist")));
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "<plist><dict><key>frames</key>"},
        {"no frames",
         plist("").replace(plist("").find("<key>frames</key>"), 17, "<key>other</key>")},
        {"missing texture",
         plist("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>",
               "absent.png")},
        {"key without value", "<plist><dict><key>frames</key></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::writeFile(dir.file("bad.plist"), c.text);
        // Made anew in each round, so lines from an earlier case are not counted.
        LogCapture logs;
        EXPECT_FALSE(
            SpriteFrameCache::getInstance().addSpriteFramesWithFile(dir.file("bad.plist")));
        EXPECT_GE(logs.lines().size(), 1u);
        EXPECT_LE(logs.lines().size(), 2u);  // a missing texture also names the file it lacks
    }
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame("kept"));
    LogCapture logs;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(logs.lines().size(), 1u);
}

// On the 8 × 8 sheet, wide reaches 6 + 4 = 10 across. turnedOut is 2 × 5 upright, covers 5 × 2
// once turned and so reaches 4 + 5 = 9. garbage has no numbers to read. Such entries do not fail
// the sheet: the load succeeds, and a single line gives their count.
TEST_F(SpriteFrameCacheTest, FramesOutsideTheTextureOrUnreadableAreLeftOut) {
    qvtest::writeFile(
        dir.file("sheet.plist"),
        plist("<key>ok</key><dict><key>frame</key><string>{{0,0},{4,2}}</string></dict>"
              "<key>wide</key><dict><key>frame</key><string>{{6,0},{4,2}}</string></dict>"
              "<key>turnedOut</key><dict><key>frame</key><string>{{4,4},{2,5}}</string>"
              "<key>rotated</key><true/></dict>"
              "<key>garbage</key><dict><key>frame</key><string>{{x}}</string></dict>"));
    LogCapture logs;
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(dir.file("sheet.plist")));
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("3 broken"));
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 1u);
}
