/*
 * Runs the Director frame by frame and checks the order of events through one shared journal. The
 * renderer, scenes and callbacks append a string for each event, and most tests compare the
 * resulting sequence or the state the Director reports. A scene given to runWithScene or
 * replaceScene becomes the running one only in the drawing step of the next frame, so tests call
 * frame() before they look at it. The Director is a singleton, so the fixture resets it around
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "actions/ActionInstant.h"
#include "base/MainThreadQueue.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "render/Image.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;
using qvtest::FrameFixture;

namespace {

// Points at the current fixture's journal and is null between tests. The hooks below use it
// unchecked, so a journaling object must be gone before TearDown clears it.
std::vector<std::string>* g_journal = nullptr;

struct JournalRenderer : NullRenderer {
    void beginFrame() override {
        NullRenderer::beginFrame();
        g_journal->push_back("begin");
    }
    void endFrame() override {
        NullRenderer::endFrame();
        g_journal->push_back("end");
    }
};

// A scene that journals its life and what it draws.
struct JournalScene : Scene {
    // The new scene's own reference goes to the autorelease pool, so the caller gets a borrowed
    // pointer. A scene that nothing else retains dies when the pool drains.
    static JournalScene* make(std::string name) {
        auto* s = new JournalScene;
        s->name = std::move(name);
        s->init();
        s->autorelease();
        return s;
    }
    ~JournalScene() override { g_journal->push_back("destroyed " + name); }
    void onEnter() override {
        // Written before the base call, so this entry precedes anything the base class sets off;
        // the other overridden scene hooks keep the same order.
        g_journal->push_back("enter " + name);
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        g_journal->push_back("ready " + name);
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        g_journal->push_back("exit " + name);
        Scene::onExit();
    }
    void cleanup() override {
        g_journal->push_back("cleanup " + name);
        Scene::cleanup();
    }
    void draw(Renderer*, const AffineTransform&) override { g_journal->push_back("draw " + name); }
    std::string name;
};

// Drained with the pool: shows where in the frame the drain happens.
struct DrainProbe : Ref {
    ~DrainProbe() override { g_journal->push_back("drain"); }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal = &journal;
        director.reset();
        director.setWinSize({720, 1280});
    }
    void TearDown() override {
        // Must come before the pointer is cleared: dropping the running scene still journals its
        // exit, cleanup and destruction.
        director.reset();
        g_journal = nullptr;
    }
    void frame() { director.mainLoop(qvtest::kFrame); }

    Director& director = Director::getInstance();
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, OneFrameRunsItsStepsInOrder) {
    JournalRenderer renderer;
    director.setRenderer(&renderer);
    JournalScene* scene = JournalScene::make("S");
    director.runWithScene(scene);
    // The first frame makes the scene enter; its entries are cleared so that the journal holds one
    // ordinary frame.
    frame();
    journal.clear();

    director.setInputPump([&] { journal.push_back("input"); });
    MainThreadQueue::getInstance().post([&] { journal.push_back("deferred"); });
    // Registered before the update callback but expected after it: the order comes from the
    // scheduler, not from registration.
    scene->scheduleOnce([&](float) { journal.push_back("timer"); }, 0, "t");
    director.getScheduler()->scheduleUpdate(scene, 0, false,
                                            [&](float) { journal.push_back("update"); });
    scene->runAction(CallFunc::create([&] {
        journal.push_back("action");
        (new DrainProbe)->autorelease();
    }));
    frame();
    // The probe is autoreleased during the action step yet journals last, so the pool drains after
    // endFrame, and objects autoreleased in a frame live through its drawing.
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "deferred", "update", "timer", "action",
                                                 "begin", "draw S", "end", "drain"}));
    EXPECT_EQ(director.getTotalFrames(), 2u);
    EXPECT_FLOAT_EQ(director.getDeltaTime(), qvtest::kFrame);
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextDrawingStep) {
    JournalScene* first = JournalScene::make("A");
    director.runWithScene(first);
    EXPECT_EQ(director.getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director.getRunningScene(), first);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter A", "ready A", "draw A"}));

    journal.clear();
    director.replaceScene(JournalScene::make("B"));
    EXPECT_EQ(director.getRunningScene(), first);
    frame();
    // A is destroyed before B enters, so the two scenes are never live on screen together.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "cleanup A", "destroyed A", "enter B",
                                                 "ready B", "draw B"}));

    // Asked twice before a frame: only the last one is shown, the other freed.
    journal.clear();
    director.replaceScene(JournalScene::make("C"));
    director.replaceScene(JournalScene::make("D"));
    frame();
    EXPECT_EQ(static_cast<JournalScene*>(director.getRunningScene())->name, "D");
    // Counted rather than compared in full, which leaves open at what point of the frame C is
    // freed.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroyed C"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "enter C"), 0);
}

TEST_F(DirectorTest, SceneTimersStartWhenTheSceneEnters) {
    JournalScene* scene = JournalScene::make("S");
    int calls = 0;
    // Scheduled while the scene is not yet running, so the timer waits for the scene to enter.
    scene->schedule([&](float) { ++calls; }, "tick", 0);
    director.runWithScene(scene);
    frame();  // enters during the drawing step: no timer yet
    EXPECT_EQ(calls, 0);
    // Timers run before drawing, so the second frame is the first to find the scene entered.
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    JournalScene* scene = JournalScene::make("S");
    director.runWithScene(scene);
    frame();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "tick", 0);
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    frame();
    frame();
    EXPECT_EQ(calls, 0);
    // Only the frame before stopAnimation counts; the two stopped ones leave the total alone.
    EXPECT_EQ(director.getTotalFrames(), 1u);
    director.startAnimation();
    frame();
    // One call, not three: the skipped frames are not made up for.
    EXPECT_EQ(calls, 1);

    // Paused: frames are drawn but no time passes for timers.
    director.pause();
    frame();
    EXPECT_EQ(calls, 1);
    director.resume();
    frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorTest, PurgeListenersAreCalledAndRemovable) {
    int a = 0, b = 0;
    director.addPurgeListener("a", [&] { ++a; });
    director.addPurgeListener("b", [&] { ++b; });
    director.purgeCachedData();
    director.removePurgeListener("b");
    director.purgeCachedData();
    // The first purge reaches both listeners, the second only the one still registered: 2 and 1.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // The callback refers to a local of this test, so it must not stay registered after the
    // return.
    director.removePurgeListener("a");
}

TEST_F(DirectorTest, PurgeDropsTexturesNobodyShows) {
    // A screen change purges: pictures of the screen going away are freed,
    // those still on a node (or a sheet's frames) stay.
    auto& cache = TextureCache::getInstance();
    cache.removeAllTextures();
    cache.addImage(Image(2, 2), "left behind");
    // The sprite holds the texture and the RefPtr holds the sprite, while the other picture is
    // left to the cache alone.
    RefPtr<Sprite> shown = Sprite::createWithTexture(cache.addImage(Image(2, 2), "shown"));
    director.purgeCachedData();
    EXPECT_EQ(cache.getTextureForKey("left behind"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("shown"), shown->getTexture());
    cache.removeAllTextures();
}

TEST_F(DirectorTest, EndExitsAndCleansTheRunningScene) {
    director.runWithScene(JournalScene::make("S"));
    frame();
    journal.clear();
    // Ends from inside a timer, in mid-frame: the scene is still drawn once, and only then torn
    // down.
    director.getRunningScene()->scheduleOnce([&](float) { director.end(); }, 0, "quit");
    frame();
    EXPECT_TRUE(director.isEnding());
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw S", "exit S", "cleanup S", "destroyed S"}));
    journal.clear();
    frame();  // the platform loop has stopped; nothing more happens
    EXPECT_TRUE(journal.empty());
}

TEST_F(DirectorTest, ResetLeavesNothingBehind) {
    // Taken before the scene exists, so the final comparison covers the scene, its child and the
    // action that never got a frame to run in.
    const std::int64_t before = Ref::liveCount();
    JournalScene* scene = JournalScene::make("S");
    director.runWithScene(scene);
    frame();
    scene->addChild(Node::create());
    scene->runAction(CallFunc::create([] {}));
    director.reset();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getTotalFrames(), 0u);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
