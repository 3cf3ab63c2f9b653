// The colour shift against pixels worked out by hand from the hexcone model:
// every colour row, black, grey, hues pushed past 360 and below 0.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "HSVTexture2D.h"
#include "QvEnums.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/Image.h"

namespace {

using Px = std::array<std::uint8_t, 4>;

struct ShiftCase {
    const char* what;
    Px in;
    int colorType;
    Px out;
};

const ShiftCase kCases[] = {
    // One picture pixel (hue 210, s 0.8, v 200) in every colour.
    {"red: 352 deg, last sector", {40, 120, 200, 255}, COLOR_RED, {200, 56, 75, 255}},
    {"purple: 300 deg", {40, 120, 200, 255}, COLOR_PURPLE, {200, 100, 200, 255}},
    {"green: 145 deg", {40, 120, 200, 255}, COLOR_GREEN, {39, 200, 106, 255}},
    {"yellow: 50 deg", {40, 120, 200, 255}, COLOR_YELLOW, {200, 173, 39, 255}},
    {"orange: 30 deg", {40, 120, 200, 255}, COLOR_ORANGE, {200, 128, 56, 255}},
    {"blue: no shift, truncation only", {40, 120, 200, 255}, COLOR_BLUE, {39, 120, 200, 255}},
    {"white: s' forced to 0.01", {40, 120, 200, 255}, COLOR_WHITE, {198, 199, 200, 255}},
    {"untinted", {40, 120, 200, 255}, COLOR_UNTINTED, {39, 120, 200, 255}},
    {"white from a red pixel", {200, 60, 40, 255}, COLOR_WHITE, {200, 198, 198, 255}},
    // Black stays black whatever the shift, alpha untouched.
    {"black red", {0, 0, 0, 77}, COLOR_RED, {0, 0, 0, 77}},
    {"black purple", {0, 0, 0, 77}, COLOR_PURPLE, {0, 0, 0, 77}},
    {"black green", {0, 0, 0, 77}, COLOR_GREEN, {0, 0, 0, 77}},
    {"black yellow", {0, 0, 0, 77}, COLOR_YELLOW, {0, 0, 0, 77}},
    {"black orange", {0, 0, 0, 77}, COLOR_ORANGE, {0, 0, 0, 77}},
    {"black blue", {0, 0, 0, 77}, COLOR_BLUE, {0, 0, 0, 77}},
    {"black white", {0, 0, 0, 77}, COLOR_WHITE, {0, 0, 0, 77}},
    {"black untinted", {0, 0, 0, 0}, COLOR_UNTINTED, {0, 0, 0, 0}},
    // Grey has hue 0 and saturation 0, lifted to 0.01.
    {"grey, no shift", {100, 100, 100, 128}, COLOR_BLUE, {100, 99, 99, 128}},
    {"grey, green shift", {100, 100, 100, 128}, COLOR_GREEN, {100, 99, 100, 128}},
    // 240 + 142 = 382 and 270 + 90 = 360: both are treated as hue 0, not wrapped to 22 / 0.
    {"hue past 360 becomes 0", {0, 0, 200, 255}, COLOR_RED, {200, 16, 16, 255}},
    {"hue exactly 360 becomes 0", {100, 0, 200, 255}, COLOR_PURPLE, {200, 60, 60, 255}},
    // Negative hues are not wrapped: -57.5 and -18.8 stay in sector 0 with a
    // negative fraction (t < 0 written as 0) ...
    {"-57.5 deg in sector 0", {200, 60, 40, 255}, COLOR_GREEN, {200, 0, 39, 255}},
    {"-18.8 deg in sector 0", {30, 200, 90, 200}, COLOR_YELLOW, {200, 0, 30, 200}},
    // ... and at -60 or below the last sector (v', p, q) is used, where q > v'
    // and is clamped to 255.
    {"-152.5 deg, last sector, clamped", {200, 60, 40, 255}, COLOR_YELLOW, {200, 39, 255, 255}},
    {"-172.5 deg, last sector, clamped", {200, 60, 40, 255}, COLOR_ORANGE, {200, 56, 255, 255}},
};

TEST(HSVTexture2DTest, ShiftsEachPixelAsTheHexconeModelSays) {
    for (const ShiftCase& c : kCases) {
        Px px = c.in;
        HSVTexture2D::shiftPixels(px.data(), 1, hsvColorForColorType(c.colorType));
        EXPECT_EQ(px, c.out) << c.what;
    }
}

TEST(HSVTexture2DTest, TextureKeepsSizeAlphaAndPremultipliedFlag) {
    for (bool premultiplied : {false, true}) {
        eng::Image image(2, 1);
        image.setPixel(0, 0, {40, 120, 200, 255});
        image.setPixel(1, 0, {0, 0, 200, 255});
        image.setPremultipliedAlpha(premultiplied);

        eng::RefPtr<HSVTexture2D> texture =
            HSVTexture2D::create(image, hsvColorForColorType(COLOR_RED));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->pixelsWide(), 2);
        EXPECT_EQ(texture->pixelsHigh(), 1);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), premultiplied);
        const std::vector<std::uint8_t> expected = {200, 56, 75, 255, 200, 16, 16, 255};
        EXPECT_EQ(texture->pixels(), expected);
        // The source picture is left as it was.
        EXPECT_EQ(image.pixelAt(0, 0).r, 40);
    }
    eng::AutoreleasePool::getInstance().clear();  // no frame loop here to drain it
}

TEST(HSVTexture2DTest, EmptyImageGivesNoTexture) {
    eng::LogCapture log;
    EXPECT_EQ(HSVTexture2D::create(eng::Image(), hsvColorForColorType(COLOR_BLUE)), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
