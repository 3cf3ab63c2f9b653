#pragma once
// A running scene on a 720 × 1280 window with the null renderer and the hd
// sprite sheets, stepped by frames of exactly 1/60 s, with fingers that go
// through the real touch dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/RefPtr.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "ui/Control.h"

namespace qvtest {

constexpr float kFrame = 1.0f / 60.0f;

// Hears the control events it is attached to, in order.
struct EventRecorder : eng::Ref {
    std::vector<unsigned> events;
    std::function<void()> also;
    void onEvent(eng::Ref*, unsigned event) {
        events.push_back(event);
        if (also) also();
    }
    void listen(eng::Control* control, unsigned mask = eng::ControlEvent::All) {
        control->addTargetWithActionForControlEvents(
            this, eng::cccontrol_selector(&EventRecorder::onEvent), mask);
    }
};

// A handler behind everything else: counts the touches that reach it.
struct TouchCounter : eng::TouchDelegate {
    int began = 0;
    bool onTouchBegan(eng::Touch*) override {
        ++began;
        return true;
    }
};

class WidgetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        static const bool sheets =
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_main.plist");
        ASSERT_TRUE(sheets);
        eng::TouchDispatcher::getInstance().removeAllDelegates();
        scene = eng::Scene::create();
        d.runWithScene(scene.get());
        d.mainLoop(0);
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override {
        auto& touches = eng::TouchDispatcher::getInstance();
        touches.cancelAllTouches();
        touches.removeDelegate(&behind);
        scene = nullptr;
        eng::Director::getInstance().reset();
        touches.removeAllDelegates();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(kFrame);
    }
    // Registers `behind` after every other handler (priority 1000).
    void listenBehind() {
        eng::TouchDispatcher::getInstance().addTargetedDelegate(&behind, 1000, true);
    }

    void down(eng::Vec2 p, int id = 1) { eng::TouchDispatcher::getInstance().beginTouch(id, p); }
    void move(eng::Vec2 p, int id = 1) { eng::TouchDispatcher::getInstance().moveTouch(id, p); }
    void up(eng::Vec2 p, int id = 1) { eng::TouchDispatcher::getInstance().endTouch(id, p); }
    void tap(eng::Vec2 p, int id = 1) {
        down(p, id);
        up(p, id);
    }

    eng::NullRenderer renderer;
    eng::RefPtr<eng::Scene> scene;
    TouchCounter behind;
};

}  // namespace qvtest
