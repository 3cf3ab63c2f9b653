#pragma once
// A running scene on a 720 × 1280 window, stepped by frames of exactly 1/60 s.
#include <gtest/gtest.h>

#include "core/Director.h"
#include "scene/Scene.h"

namespace qvtest {

constexpr float kFrame = 1.0f / 60.0f;

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        scene = eng::Scene::create();
        d.runWithScene(scene);
        d.mainLoop(0);  // the scene enters; frame counting starts after this
        ASSERT_TRUE(scene->isRunning());
        frame = 0;
    }
    void TearDown() override { eng::Director::getInstance().reset(); }

    // Runs n frames; `frame` is the number of the last one run (1-based).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            eng::Director::getInstance().mainLoop(kFrame);
        }
    }

    eng::Scene* scene = nullptr;
    int frame = 0;
};

}  // namespace qvtest
