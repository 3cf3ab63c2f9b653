// The launch and the screens it leads to: the resource folder by the
// window's width, the sheets still drawing after the search paths go back to
// the default, the first start going straight into stage 0 and later starts
// to the menu, and a trip to the background during play pausing the game once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CreateGameScene.h"
#include "ModalTags.h"
#include "PlatformWrapper.h"
#include "QvAppDelegate.h"
#include "QvBaseGameLayer.h"
#include "QvGameScene.h"
#include "QvLevelManager.h"
#include "QvMainMenu.h"
#include "QvPlatformeManager.h"
#include "QvStartScene.h"
#include "SilentPlatformBackend.h"
#include "TestSupport.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath(data.file("settings.json"));
        auto& d = Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        TouchDispatcher::getInstance().removeAllDelegates();
        AudioEngine::getInstance().useNullBackend();
        PlatformWrapper::setBackend(std::make_unique<SilentPlatformBackend>());
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
    }
    void TearDown() override {
        TouchDispatcher::getInstance().cancelAllTouches();
        Director::getInstance().reset();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
        UserDefault::purgeSharedUserDefault();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(kFrame);
    }
    // Launches and runs until the start screen has gone (at most 2 s).
    Scene* launch() {
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        frames(1);
        EXPECT_TRUE(dynamic_cast<QvStartScene*>(Director::getInstance().getRunningScene()));
        for (int i = 0; i < 120; ++i) {
            if (!dynamic_cast<QvStartScene*>(Director::getInstance().getRunningScene())) break;
            frames(1);
        }
        return Director::getInstance().getRunningScene();
    }

    qvtest::TempDir data;
    NullRenderer renderer{{720, 1280}};
    QvAppDelegate app;

private:
    std::vector<std::string> savedPaths_;
};

TEST_F(StartUpTest, ResourceFolderFollowsTheWindowWidth) {
    const struct {
        float w, h;
        const char* folder;
    } cases[] = {{320, 480, "sd"},  {400, 600, "sd"},      {401, 600, "hd"},      {720, 1280, "hd"},
                 {800, 1280, "hd"}, {801, 1280, "ipadhd"}, {1080, 1920, "ipadhd"}};
    for (const auto& c : cases) {
        Director::getInstance().setWinSize({c.w, c.h});
        EXPECT_EQ(QvAppDelegate::chooseResourceFolder(), c.folder) << c.w;
    }
}

TEST_F(StartUpTest, FirstStartGoesToStageZeroAndTheNextToTheMenu) {
    QvLevelManager::sharedLevelManager()->currentStage = 5;
    Scene* first = launch();
    auto* game = dynamic_cast<QvGameScene*>(first);
    ASSERT_TRUE(game) << "the first start skips the menu";
    ASSERT_TRUE(game->getGameLayer());
    EXPECT_EQ(game->getGameLayer()->getMode(), MODE_STAGES);
    EXPECT_EQ(QvLevelManager::sharedLevelManager()->currentStage, 0);
    // After the first screen change the search paths are the default again,
    // and the sheets' pictures still come.
    for (const std::string& path : FileUtils::getInstance().getSearchPaths())
        EXPECT_EQ(path.find("hd"), std::string::npos) << path;
    RefPtr<Sprite> logo = QvPlatformeManager::manager()->getSprite("lable.png", 0);
    EXPECT_TRUE(logo);

    // The tutorial is behind the player: the next start opens the menu.
    UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
    UserDefault::getInstance().flush();
    Director::getInstance().reset();
    Director::getInstance().setRenderer(&renderer);
    EXPECT_TRUE(dynamic_cast<QvMainMenu*>(launch()));
}

TEST_F(StartUpTest, UnknownScreenKeepsTheCurrentOne) {
    UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
    Scene* menu = launch();
    ASSERT_TRUE(dynamic_cast<QvMainMenu*>(menu));
    CreateGameScene(static_cast<GameScreen>(2), MODE_NONE);
    CreateGameScene(SCREEN_GAME, static_cast<GameMode>(9));
    frames(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), menu);
}

TEST_F(StartUpTest, BackgroundDuringPlayPausesOnceAndStopsTheFrames) {
    auto* game = dynamic_cast<QvGameScene*>(launch());
    ASSERT_TRUE(game && game->getGameLayer());
    frames(60);
    QvBaseGameLayer* layer = game->getGameLayer();
    ASSERT_FALSE(layer->isPaused());
    app.applicationDidEnterBackground();
    EXPECT_TRUE(layer->isPaused());
    EXPECT_FALSE(Director::getInstance().isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance().isAnimating());
    frames(30);
    app.applicationDidEnterBackground();  // a second trip while paused
    app.applicationWillEnterForeground();
    frames(30);
    int covers = 0;
    for (Node* child : layer->getChildren()) covers += child->getTag() == modal::kCoverTag;
    EXPECT_EQ(covers, 1);
    EXPECT_TRUE(layer->isPaused()) << "a paused game stays paused";
}

}  // namespace
