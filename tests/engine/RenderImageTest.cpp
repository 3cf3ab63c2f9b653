/*
 * Checks Image and the hand-over of its pixels to a Texture2D, all on the CPU and without a GL
 * context. Pictures go through PNG and back, are premultiplied, flipped and channel-swapped, and
 * are compared byte for byte. Failing input has to return false and leave a fixed number of log
 * lines, which LogCapture counts.
 */
#include <gtest/gtest.h>

#include <utility>

#include "TestSupport.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/Image.h"
#include "render/Texture2D.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {
// Holds an opaque pixel, a half-transparent one and one with colour under zero alpha. The pixels
// not set here are expected to be all zero, which the flip test relies on.
Image sample() {
    Image img(3, 2);
    img.setPixel(0, 0, {255, 0, 0, 255});
    img.setPixel(1, 0, {10, 20, 30, 128});
    img.setPixel(2, 1, {0, 0, 255, 0});
    return img;
}
}  // namespace

TEST(RenderImage, PngRoundTripKeepsEveryPixel) {
    Image img = sample();
    qvtest::TempDir dir;
    ASSERT_TRUE(img.saveToFile(dir.file("a.png")));
    Image back;
    ASSERT_TRUE(back.initWithFile(dir.file("a.png")));
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_FALSE(back.hasPremultipliedAlpha());
    // Includes the blue stored under zero alpha at (2, 1), which the file must keep rather than
    // blank out.
    EXPECT_TRUE(std::equal(img.data(), img.data() + img.dataLength(), back.data()));
}

TEST(RenderImage, LargePicturesRoundTripThroughEveryBandOfRows) {
    // Tall enough to be compressed in several bands of uneven height, noisy
    // enough that every band holds real data; once opaque, once not.
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        Image img(301, 517);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < img.dataLength(); ++i) {
            // A linear congruential generator that wraps at 32 bits. The top byte is taken because
            // the low bits of such a sequence repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            img.data()[i] = static_cast<std::uint8_t>(seed >> 24);
            // Every fourth byte is an alpha value.
            if (opaque && i % 4 == 3) img.data()[i] = 255;
        }
        const std::string png = img.encodePng();
        ASSERT_GT(png.size(), 26u);
        // The PNG colour type sits at offset 25: 8 bytes of signature, 8 of chunk length and name,
        // 8 of width and height, 1 of bit depth. Type 2 is RGB, type 6 RGBA.
        EXPECT_EQ(png[25], opaque ? 2 : 6) << "an opaque picture is stored without alpha";
        Image back;
        ASSERT_TRUE(back.decodePng(png.data(), png.size()));
        ASSERT_EQ(back.width(), 301);
        ASSERT_EQ(back.height(), 517);
        EXPECT_TRUE(std::equal(img.data(), img.data() + img.dataLength(), back.data()));
    }
}

TEST(RenderImage, BrokenOrMissingPngLogsOneLineAndYieldsNothing) {
    qvtest::TempDir dir;
    std::string png = sample().encodePng();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"not a PNG", "hello, this is text"},
                 {"cut short", png.substr(0, png.size() / 2)},
                 {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::writeFile(dir.file("bad.png"), c.bytes);
        // A new capture for each case, begun after the file is written, so that lines do not add
        // up across cases.
        LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithFile(dir.file("bad.png")));
        EXPECT_TRUE(img.empty());
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("bad.png"));
    }
    LogCapture logs;
    Image img;
    EXPECT_FALSE(img.initWithFile("no/such/picture.png"));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("no/such/picture.png"));
}

TEST(RenderImage, PremultiplyOnceAndFlip) {
    Image img = sample();
    img.premultiplyAlpha();
    img.premultiplyAlpha();  // a second call must not darken again
    // With alpha 128, 10 becomes 10 × 128 / 255 ≈ 5, and 20 and 30 become 10 and 15.
    EXPECT_EQ(img.pixelAt(1, 0), Color4B(5, 10, 15, 128));
    EXPECT_EQ(img.pixelAt(2, 1), Color4B(0, 0, 0, 0));
    EXPECT_EQ(img.pixelAt(0, 0), Color4B(255, 0, 0, 255));
    img.flipVertically();
    EXPECT_EQ(img.pixelAt(0, 1), Color4B(255, 0, 0, 255));
    // This pixel came from (0, 1), which sample() never set.
    EXPECT_EQ(img.pixelAt(0, 0), Color4B(0, 0, 0, 0));
}

TEST(RenderImage, AReadBackInBlueFirstOrderComesOutUprightInRedFirstOrder) {
    // Fewer pixels than the swap takes at a time, and more; an odd height
    // keeps a middle row in place.
    for (auto [width, height] : {std::pair{2, 2}, std::pair{5, 3}}) {
        SCOPED_TRACE(width * height);
        Image img(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, Color4B(10 * y, 100 + x, 200 + y, 50 + x));  // b, g, r, a
        img.swapRedAndBlue();
        img.flipVertically();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The row this one held before the flip. With height 3, y = 0 comes from row 2,
                // stored as (20, 100 + x, 202, 50 + x) and expected as (202, 100 + x, 20, 50 + x).
                const int from = height - 1 - y;
                EXPECT_EQ(img.pixelAt(x, y), Color4B(200 + from, 100 + x, 10 * from, 50 + x));
            }
    }
}

TEST(RenderImage, ATextureTakesAnImagesPixelsOverAndRefusesAWrongCount) {
    Image img = sample();
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    // The buffer moves out of the image, which is therefore empty afterwards.
    ASSERT_TRUE(texture->initWithPixels(img.releasePixels(), 3, 2, false));
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.dataLength(), 0u);
    ASSERT_EQ(texture->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(texture->pixels()[4 + 0], 10);  // (1, 0)
    EXPECT_EQ(texture->pixels()[4 + 3], 128);

    LogCapture logs;
    auto wrong = RefPtr<Texture2D>::adopt(new Texture2D());
    // One byte short of the 24 that 3 × 2 pixels need. The next call has a matching count of zero,
    // but an empty size is refused too.
    EXPECT_FALSE(wrong->initWithPixels(std::vector<std::uint8_t>(3 * 2 * 4 - 1), 3, 2, false));
    EXPECT_FALSE(wrong->initWithPixels({}, 0, 0, false));
    EXPECT_EQ(logs.lines().size(), 2u);
}
