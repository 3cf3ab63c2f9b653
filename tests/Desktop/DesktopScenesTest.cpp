#include <gtest/gtest.h>

#include "ContactSheet.h"
#include "ContactSheetScene.h"
#include "DesktopSheets.h"
#include "TestScene.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The desktop's scenes on the null renderer at a phone's window size, the
// mouse played through the touch dispatcher.
class DesktopScenes : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
    }
    void TearDown() override {
        TouchDispatcher::getInstance().cancelAllTouches();
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        FileUtils::getInstance().purge();
    }
    void run(Layer* layer) {
        Scene* scene = Scene::create();
        scene->addChild(layer);
        Director::getInstance().runWithScene(scene);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(kFrame);
    }
    void drag(std::initializer_list<Vec2> points) {
        auto& t = TouchDispatcher::getInstance();
        const Vec2* p = points.begin();
        t.beginTouch(0, *p);
        for (++p; p != points.end(); ++p) t.moveTouch(0, *p);
        t.endTouch(0, *(points.end() - 1));
        frames(1);
    }

    NullRenderer renderer{{720, 1280}};
};

}  // namespace

TEST_F(DesktopScenes, TheTestSceneFollowsTheFinger) {
    ASSERT_TRUE(loadSheetsForWindow());
    TestSceneLayer* layer = TestSceneLayer::create(false);
    ASSERT_TRUE(layer);
    run(layer);
    const Rect canvas = layer->getCanvasRect();
    ASSERT_GT(canvas.size.width, 0);
    EXPECT_TRUE(Rect(0, 0, 720, 1280).containsPoint({canvas.getMaxX(), canvas.getMaxY()}));

    // Above the canvas: the emitter and the progress follow, nothing is painted.
    drag({{100, 900}, {540, 880}});
    EXPECT_EQ(layer->getStamps(), 0);
    EXPECT_EQ(layer->getEmitter()->getPosition(), Vec2(540, 880));
    EXPECT_FLOAT_EQ(layer->getPercentage(), 75);

    // Across the canvas: a stroke of stamps close together.
    const float y = canvas.getMidY();
    drag({{canvas.getMinX() + 20, y}, {canvas.getMidX(), y}, {canvas.getMaxX() - 20, y}});
    EXPECT_GE(layer->getStamps(), static_cast<int>((canvas.size.width - 40) / 4));
    EXPECT_NEAR(layer->getPercentage(), (canvas.getMaxX() - 20) / 720 * 100, 1e-3f);

    // Off the left edge the progress stays at its end.
    drag({{300, 900}, {-40, 900}});
    EXPECT_FLOAT_EQ(layer->getPercentage(), 0);
}

TEST_F(DesktopScenes, WithoutAMouseTheTestScenePlaysADragByItself) {
    ASSERT_TRUE(loadSheetsForWindow());
    TestSceneLayer* layer = TestSceneLayer::create(true);
    ASSERT_TRUE(layer);
    run(layer);
    frames(30);
    EXPECT_GT(layer->getStamps(), 50);
    EXPECT_TRUE(layer->getCanvasRect().containsPoint(layer->getEmitter()->getPosition()));
    EXPECT_GT(layer->getPercentage(), 80);
    EXPECT_EQ(TouchDispatcher::getInstance().activeTouchCount(), 0u);  // the finger is up again
    const int once = layer->getStamps();
    frames(60);  // it plays again after a rest
    EXPECT_GT(layer->getStamps(), once);
}

TEST_F(DesktopScenes, TheSheetsPageScrollsWithinItself) {
    contactsheet::Page page = contactsheet::drawPage("hd", 960, 4096);
    ASSERT_TRUE(page.canvas);
    EXPECT_TRUE(page.complete);
    EXPECT_GT(page.frames, 100);
    EXPECT_EQ(page.width, 960);
    ContactSheetLayer* layer = ContactSheetLayer::create(page);
    ASSERT_TRUE(layer);
    run(layer);
    EXPECT_FLOAT_EQ(layer->getShownScale(), 0.75f);
    ASSERT_GT(layer->getMaxScroll(), 300);
    RenderTexture* shown = layer->getPage();
    auto top = [&] { return shown->getBoundingBox().getMaxY(); };
    EXPECT_FLOAT_EQ(top(), 1280);  // the page's top at the window's top

    drag({{360, 200}, {360, 500}});  // up: the lower rows come in
    EXPECT_FLOAT_EQ(layer->getScroll(), 300);
    EXPECT_FLOAT_EQ(top(), 1580);
    drag({{360, 800}, {360, 200}});  // down, past the top: it stops there
    EXPECT_FLOAT_EQ(layer->getScroll(), 0);
    drag({{360, 0}, {360, 100000}});  // far up: the bottom stops at the window's bottom
    EXPECT_FLOAT_EQ(layer->getScroll(), layer->getMaxScroll());
    EXPECT_NEAR(shown->getBoundingBox().getMinY(), 0, 1e-2f);
}

TEST_F(DesktopScenes, AMissingFolderGivesAnEmptyIncompletePage) {
    contactsheet::Page page = contactsheet::drawPage("no_such_folder", 600);
    EXPECT_FALSE(page.complete);
    EXPECT_EQ(page.frames, 0);
    EXPECT_FALSE(contactsheet::isSheetFolder("no_such_folder"));
    for (const char* folder : {"sd", "hd", "ipadhd"})
        EXPECT_TRUE(contactsheet::isSheetFolder(folder));
}
