#pragma once
// A running scene on a 720 × 1280 window with the null renderer, the real
// sprite sheet loaded, a pool manager of its own and a board node: the way the
// board view holds its elements. Time moves in frames of exactly 1/60 s.
#include <gtest/gtest.h>

#include "QvPoolManager.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/Scene.h"

namespace qvtest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kElementSize = 90;  // 720 / 8

class BoardViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        ASSERT_TRUE(
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_main.plist"));
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "hd/quorvel_gradient.plist"));
        pools = QvPoolManager::create(720, 1280, kElementSize);
        ASSERT_TRUE(pools);
        scene = eng::Scene::create();
        board = eng::Node::create();
        scene->addChild(board);
        d.runWithScene(scene);
        d.mainLoop(0);
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override {
        board = nullptr;
        scene = nullptr;
        pools = nullptr;
        eng::Director::getInstance().reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(kFrame);
    }

    // An element on the board, as the rules place one.
    QvElement* place(int column, int row, ElementPref pref = {COLOR_BLUE, ELEMENT_STAR},
                     int mode = MODE_STAGES) {
        QvElement* e = pools->getElement();
        board->addChild(e, 100);
        zelArray<ElementPref> prefs;
        prefs.Add(pref);
        e->init(column, row, pref, mode, prefs, 1);
        return e;
    }

    eng::NullRenderer renderer;
    eng::RefPtr<QvPoolManager> pools;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<eng::Node> board;
};

}  // namespace qvtest
