#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "QvAndroidResources.h"
#include "QvPlatformeManager.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/LabelBMFont.h"
#include "scene/LayerColor.h"
#include "scene/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using eng::Color4B;

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
// Half-transparent green, once premultiplied and once straight.
const Color4B kGreenPremultiplied{0, 128, 0, 128}, kGreenStraight{0, 255, 0, 128};

// A 2 x 2 picture, rows top first: red | green over blue | white. Nearest
// filtering keeps every scaled pixel one of the four.
eng::Texture2D* quadrants(bool premultiplied) {
    const Color4B green = premultiplied ? kGreenPremultiplied : kGreenStraight;
    std::vector<std::uint8_t> px;
    for (const Color4B& c : {kRed, green, kBlue, kWhite}) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    eng::Texture2D* t = eng::Texture2D::createWithRawData(px.data(), 2, 2, premultiplied);
    t->setAliasTexParameters();
    return t;
}

::testing::AssertionResult same(Color4B got, Color4B want) {
    if (got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
}

// The frames "probe" (premultiplied) and "probe_straight" in the frame cache,
// the way a loaded sheet provides them; a 720 x 1280 window.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        auto& cache = eng::SpriteFrameCache::getInstance();
        cache.addSpriteFrame(eng::SpriteFrame::create(quadrants(true), {0, 0, 2, 2}), "probe");
        cache.addSpriteFrame(eng::SpriteFrame::create(quadrants(false), {0, 0, 2, 2}),
                             "probe_straight");
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::Director::getInstance().reset();
    }

    // Every corner of an upright picture of side n.
    static void expectQuadrants(const eng::Image& img, int n, Color4B green) {
        EXPECT_TRUE(same(img.pixelAt(1, 1), kRed));
        EXPECT_TRUE(same(img.pixelAt(n - 2, 1), green));
        EXPECT_TRUE(same(img.pixelAt(1, n - 2), kBlue));
        EXPECT_TRUE(same(img.pixelAt(n - 2, n - 2), kWhite));
    }

    QvAndroidResources profile;
};

// The same on a small off-screen GL screen that has not drawn a frame yet.
class GLPictures : public Pictures {
protected:
    void SetUp() override {
        Pictures::SetUp();
        view = qvtest::offscreenView(64, 64);
        QV_SKIP_WITHOUT_GL(view)
        gl = eng::GLRenderer::create(*view);
        ASSERT_TRUE(gl);
        gl->setClearColor({0, 0, 0, 1});
        eng::Director::getInstance().setRenderer(gl.get());
    }
    void TearDown() override {
        Pictures::TearDown();
        gl.reset();
        view.reset();
    }
    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> gl;
};

}  // namespace

TEST_F(Pictures, SpritesAreFramesWithoutTheirExtensionScaledToTheWidth) {
    eng::Sprite* natural = profile.getSprite("probe", 0);
    ASSERT_TRUE(natural);
    EXPECT_FLOAT_EQ(natural->getScaleX(), 1.0f);

    eng::Sprite* wide = profile.getSprite("probe.png", 90);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getContentSize().width, 2);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 45.0f);
    EXPECT_FLOAT_EQ(wide->getScaleY(), 45.0f);  // uniform
    EXPECT_TRUE(
        wide->isFrameDisplayed(eng::SpriteFrameCache::getInstance().spriteFrameByName("probe")));

    eng::LogCapture log;
    EXPECT_EQ(profile.getSprite("nothing.png", 90), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("nothing"));
}

TEST_F(Pictures, NineSliceSpritesKeepTheirCapInsets) {
    const eng::Rect insets{0.5f, 0.5f, 1, 1};
    eng::Scale9Sprite* panel = profile.get9Sprite("probe.jpg", insets);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getCapInsets(), insets);
    EXPECT_EQ(panel->getOriginalSize(), eng::Size(2, 2));

    eng::LogCapture log;
    EXPECT_EQ(profile.get9Sprite("nothing.png", insets), nullptr);
}

TEST_F(Pictures, BitmapFontsComeFromTheConvertedFileAtTheScaleFactor) {
    profile.setScaleFactor(1.5f);
    eng::LabelBMFont* label = profile.getBMFont("Level 12", "rex_font.fnt");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Level 12");
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 1.5f);
    EXPECT_FALSE(label->glyphQuads().empty());

    // The base profile reads the name as given: there is no such file.
    QvResources base;
    eng::LogCapture log;
    EXPECT_EQ(base.getBMFont("Level 12", "rex_font.fnt"), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(Pictures, ThePlatformManagerHandsOutTheProfilesPictures) {
    QvPlatformeManager device;
    eng::Sprite* sprite = device.getSprite("probe.png", 90);
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 45.0f);
    EXPECT_TRUE(device.get9Sprite("probe.png", {}));
    EXPECT_TRUE(device.getBMFont("1", "rex_font.fnt"));
}

TEST_F(Pictures, DrawingNeedsARendererAndAPicture) {
    eng::LogCapture log;
    EXPECT_TRUE(profile.getImage("probe.png", 90).empty());
    EXPECT_EQ(profile.getTexture("probe.png", 90), nullptr);
    EXPECT_TRUE(log.contains("getImage: no renderer to draw probe.png"));
    EXPECT_TRUE(log.contains("getTexture: no renderer to draw probe.png"));

    // With the null renderer the shape is right, the pixels are not drawn.
    eng::NullRenderer null;
    eng::Director::getInstance().setRenderer(&null);
    eng::Image image = profile.getImage("probe.png", 90);
    EXPECT_EQ(image.width(), 90);
    EXPECT_EQ(image.height(), 90);
    eng::Texture2D* texture = profile.getTexture("probe", 0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelsWide(), 2);

    log.clear();
    EXPECT_TRUE(profile.getImage("nothing.png", 90).empty());
    EXPECT_EQ(profile.getTexture("nothing.png", 90), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);  // one line each, from the frame cache
}

TEST_F(GLPictures, PicturesAreDrawnUprightBeforeTheFirstFrame) {
    // Premultiplied or straight, the picture comes back as it is in the sheet:
    // drawn with its own blend onto clear, a straight alpha would be squared.
    const struct {
        const char* name;
        Color4B green;
        bool premultiplied;
    } cases[] = {{"probe.png", kGreenPremultiplied, true},
                 {"probe_straight.png", kGreenStraight, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Image image = profile.getImage(c.name, 40);
        ASSERT_EQ(image.width(), 40);
        ASSERT_EQ(image.height(), 40);
        EXPECT_EQ(image.hasPremultipliedAlpha(), c.premultiplied);
        expectQuadrants(image, 40, c.green);

        eng::Texture2D* texture = profile.getTexture(c.name, 40);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        eng::Image copy;
        copy.initWithRawData(texture->pixels().data(), texture->pixelsWide(), texture->pixelsHigh(),
                             texture->hasPremultipliedAlpha());
        expectQuadrants(copy, 40, c.green);
    }
}

TEST_F(GLPictures, ATimerDrawsPicturesBetweenFramesWithoutTouchingTheScreen) {
    // The start screen builds the element textures from a timer, which runs
    // before the frame's drawing; the frame must still show the scene.
    auto& d = eng::Director::getInstance();
    d.setWinSize({64, 64});
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({0, 255, 0, 255}, 32, 64));  // left half green
    d.runWithScene(scene);
    d.mainLoop(0);

    eng::Image drawn;
    scene->scheduleOnce([&](float) { drawn = profile.getImage("probe.png", 20); }, 0, "build");
    d.mainLoop(1.0f / 60);

    ASSERT_EQ(drawn.width(), 20);
    expectQuadrants(drawn, 20, kGreenPremultiplied);
    const eng::Image screen = gl->readPixels(nullptr, true);
    EXPECT_TRUE(same(screen.pixelAt(8, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(same(screen.pixelAt(56, 32), {0, 0, 0, 255}));
}
