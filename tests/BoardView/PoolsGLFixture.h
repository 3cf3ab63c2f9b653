#pragma once
// A hidden GL ES 2 screen with the hd sprite sheets loaded, for tests that
// build the pool manager through the real renderer before any frame is drawn.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/SpriteFrameCache.h"

namespace qvtest {

class PoolsGLFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        view = offscreenView(64, 64);
        QV_SKIP_WITHOUT_GL(view)
        gl = eng::GLRenderer::create(*view);
        ASSERT_TRUE(gl);
        d.setRenderer(gl.get());
        auto& cache = eng::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache.addSpriteFramesWithFile("hd/quorvel_main.plist"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("hd/quorvel_gradient.plist"));
    }
    void TearDown() override {
        eng::Director::getInstance().reset();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        gl.reset();
        view.reset();
    }
    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> gl;
};

}  // namespace qvtest
