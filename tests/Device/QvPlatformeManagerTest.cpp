/*
 * Checks how the window size turns into layout measures, and how picture names, scales and
 * resource folders are derived. The window lives in the shared Director, so the fixture saves it
 * before each test and puts it back afterwards. Profiles read the window whenever they are asked,
 * whereas a manager fixes its centre on construction, so a test has to set the window before
 * building one.
 */
#include <gtest/gtest.h>

#include "QvAndroidResources.h"
#include "QvPlatformeManager.h"
#include "core/Director.h"

namespace {

class WindowSize : public ::testing::Test {
protected:
    void SetUp() override { saved = eng::Director::getInstance().getWinSize(); }
    void TearDown() override { eng::Director::getInstance().setWinSize(saved); }
    static void setWindow(float w, float h) { eng::Director::getInstance().setWinSize({w, h}); }
    eng::Size saved;
};

struct ProfileCase {
    float winW, winH;
    int width, height, element, padding;
};

}  // namespace

TEST_F(WindowSize, TheProfileIsTheShortAndLongSideOfTheWindow) {
    // The element is an eighth of the short side and the padding a twentieth of the long side,
    // both cut to integers: 600 x 1024 gives 75 and 51 (from 51.2).
    const ProfileCase cases[] = {
        {720, 1280, 720, 1280, 90, 64},
        {1080, 1920, 1080, 1920, 135, 96},
        {1280, 720, 720, 1280, 90, 64},  // landscape is laid out upright
        {600, 1024, 600, 1024, 75, 51},
        {601, 1024, 601, 1024, 75, 51},        // eight cells leave the remainder unused
        {720.9f, 1299.5f, 720, 1299, 90, 64},  // truncated, not rounded
        {320, 480, 320, 480, 40, 24},
    };
    // One profile serves all the cases, which works only because its getters look up the window on
    // each call.
    QvAndroidResources profile;
    for (const auto& c : cases) {
        setWindow(c.winW, c.winH);
        SCOPED_TRACE(testing::Message() << c.winW << " x " << c.winH);
        EXPECT_EQ(profile.getWidth(), c.width);
        EXPECT_EQ(profile.getHeight(), c.height);
        EXPECT_EQ(profile.getElementSize(), c.element);
        EXPECT_EQ(profile.getMenuPadding(), c.padding);
    }
}

TEST_F(WindowSize, ProfilesNameTheirResourcesDifferently) {
    QvResources base;
    QvAndroidResources adaptive;
    EXPECT_EQ(base.getElementSize(), 60);
    EXPECT_EQ(base.getWidth(), 0);
    EXPECT_EQ(base.convertResourcesName("rex_font.fnt"), "rex_font.fnt");
    EXPECT_EQ(adaptive.convertResourcesName("rex_font.fnt"), "ipad_1024x768/1024x768_rex_font.fnt");
    EXPECT_FLOAT_EQ(adaptive.getScaleFactor(), 1.0f);
}

TEST_F(WindowSize, TheManagerAnswersTheWindowButCentresOnTheProfile) {
    setWindow(1280, 720);
    QvPlatformeManager landscape;
    EXPECT_EQ(landscape.getWidth(), 1280);
    EXPECT_EQ(landscape.getHeight(), 720);
    EXPECT_EQ(landscape.getProfile()->getWidth(), 720);
    EXPECT_EQ(landscape.getElementSize(), 90);
    // Half of the upright 720 x 1280 profile; half of the window itself would be (640, 360).
    EXPECT_EQ(landscape.getCenter(), eng::Vec2(360, 640));
    EXPECT_FALSE(landscape.is_6_IOS());

    setWindow(721, 1281);
    QvPlatformeManager odd;
    EXPECT_EQ(odd.getCenter(), eng::Vec2(360, 640));  // integer halves
    // The centre was taken when the manager was built; a resize does not move it.
    setWindow(1080, 1920);
    EXPECT_EQ(odd.getCenter(), eng::Vec2(360, 640));
    // The element size does follow the resize: 1080 / 8 = 135.
    EXPECT_EQ(odd.getElementSize(), 135);
}

TEST(QvPlatformeManagerNames, FrameNamesLoseEveryPictureExtension) {
    // Both .png and .jpg are removed wherever they occur, not just at the end. The name photo.jpeg
    // stays whole because it contains neither.
    const std::pair<const char*, const char*> cases[] = {
        {"rect.png", "rect"},
        {"tile_background.jpg", "tile_background"},
        {"lable", "lable"},
        {"a.png.png", "a"},
        {"menu.png_shadow.jpg", "menu_shadow"},
        {"photo.jpeg", "photo.jpeg"},
        {"", ""},
    };
    for (const auto& [name, frame] : cases)
        EXPECT_EQ(QvPlatformeManager::frameNameFor(name), frame) << name;
}

TEST(QvPlatformeManagerNames, PicturesScaleToTheAskedWidth) {
    EXPECT_FLOAT_EQ(QvPlatformeManager::scaleForWidth(60, 90), 1.5f);
    EXPECT_FLOAT_EQ(QvPlatformeManager::scaleForWidth(180, 90), 0.5f);
    EXPECT_FLOAT_EQ(QvPlatformeManager::scaleForWidth(60, 0), 1.0f);  // natural size
    EXPECT_FLOAT_EQ(QvPlatformeManager::scaleForWidth(0, 90),
                    1.0f);  // a missing picture stays finite
}

TEST(QvPlatformeManagerNames, TheResourceFolderFollowsTheWindowWidth) {
    // The upper bounds are inclusive: 400 is still sd and 800 still hd.
    const std::pair<float, const char*> cases[] = {
        {320, "sd"}, {400, "sd"},     {401, "hd"},      {720, "hd"},
        {800, "hd"}, {801, "ipadhd"}, {1080, "ipadhd"}, {1536, "ipadhd"},
    };
    for (const auto& [width, folder] : cases)
        EXPECT_STREQ(QvPlatformeManager::resourceFolderForWidth(width), folder) << width;
}
