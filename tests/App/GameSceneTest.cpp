// The screen change and the game scene: the stage screen is built at the
// screen centre, a screen without its scene leaves everything as it was, and
// the trip to the background pauses a game that stays paused on return.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CreateGameScene.h"
#include "QvAppLifecycle.h"
#include "QvGameScene.h"
#include "QvMainGameLayer.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

namespace {

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UserDefault::purgeSharedUserDefault();
        eng::UserDefault::setFilePath(data.file("settings.json"));
        eng::UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        auto& sheets = eng::SpriteFrameCache::getInstance();
        ASSERT_TRUE(sheets.addSpriteFramesWithFile("hd/quorvel_main.plist"));
        ASSERT_TRUE(sheets.addSpriteFramesWithFile("hd/quorvel_gradient.plist"));
        previous_ = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        eng::TouchDispatcher::getInstance().cancelAllTouches();
        eng::Director::getInstance().reset();
        eng::setLogSink(std::move(previous_));
        eng::UserDefault::purgeSharedUserDefault();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(1.0f / 60);
    }
    QvGameScene* running() const {
        return dynamic_cast<QvGameScene*>(eng::Director::getInstance().getRunningScene());
    }

    qvtest::TempDir data;
    eng::NullRenderer renderer{{720, 1280}};
    std::vector<std::string> log;

private:
    eng::LogSink previous_;
};

TEST_F(GameSceneTest, TheStageScreenIsOneStageLayerAtTheScreenCentre) {
    CreateGameScene(SCREEN_GAME, MODE_STAGES);
    frames(2);
    QvGameScene* scene = running();
    ASSERT_TRUE(scene);
    auto* layer = dynamic_cast<QvMainGameLayer*>(scene->getGameLayer());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getPosition().x, 360);
    EXPECT_EQ(layer->getPosition().y, 640);
    EXPECT_TRUE(layer->isRunning());
    EXPECT_TRUE(eng::NotificationCenter::getInstance().hasObserver(layer, "ButtonBack"));

    // A second game replaces the first, whose observers are gone with it.
    CreateGameScene(SCREEN_GAME, MODE_STAGES);
    frames(2);
    ASSERT_TRUE(running());
    EXPECT_NE(running(), scene);
    EXPECT_FALSE(eng::NotificationCenter::getInstance().hasObserver(layer, "ButtonBack"));
}

// A screen value the game does not know: one line, and the game goes on with
// its observers.
TEST_F(GameSceneTest, AScreenWithoutItsSceneKeepsTheCurrentScreen) {
    CreateGameScene(SCREEN_GAME, MODE_STAGES);
    frames(2);
    QvGameScene* scene = running();
    ASSERT_TRUE(scene);
    for (GameScreen screen : {static_cast<GameScreen>(7), static_cast<GameScreen>(-2)}) {
        log.clear();
        CreateGameScene(screen, MODE_NONE);
        frames(2);
        EXPECT_EQ(running(), scene);
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) {
                                    return l.find("CreateGameScene") != std::string::npos;
                                }),
                  1);
        EXPECT_TRUE(eng::NotificationCenter::getInstance().hasObserver(scene->getGameLayer(),
                                                                       "ButtonBack"));
    }
}

// Going to the background pauses the game and stops the frame loop; coming
// back starts the loop, and the game waits paused for the player.
TEST_F(GameSceneTest, TheBackgroundPausesAndTheForegroundLeavesItPaused) {
    CreateGameScene(SCREEN_GAME, MODE_STAGES);
    frames(30);
    QvBaseGameLayer* layer = running()->getGameLayer();
    QvEnterBackground();
    EXPECT_TRUE(layer->isPaused());
    EXPECT_FALSE(eng::Director::getInstance().isAnimating());
    QvEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance().isAnimating());
    frames(30);
    EXPECT_TRUE(layer->isPaused());
}

}  // namespace
