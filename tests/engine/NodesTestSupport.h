#pragma once
// Scenes for the drawable-node tests: a running scene on either the null
// renderer (what would be drawn) or a small off-screen GL screen (real
// pixels), stepped by Director::mainLoop in frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "render/Texture2D.h"
#include "scene/Scene.h"

namespace nodestest {

using namespace eng;

constexpr float kFrame = 1.0f / 60.0f;
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// A texture of `colors` laid out w × h, rows top first.
inline RefPtr<Texture2D> texture(int w, int h, const std::vector<Color4B>& colors,
                                 bool nearest = true) {
    std::vector<std::uint8_t> px;
    for (const Color4B& c : colors) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Texture2D> t = Texture2D::createWithRawData(px.data(), w, h, true);
    if (nearest) t->setAliasTexParameters();
    return t;
}
// 2 × 2: red top-left, green top-right, blue bottom-left, white bottom-right.
inline RefPtr<Texture2D> quadrants() {
    return texture(2, 2, {kRed, kGreen, kBlue, kWhite});
}
inline RefPtr<Texture2D> solid(Color4B c, int w = 4, int h = 4) {
    return texture(w, h, std::vector<Color4B>(static_cast<size_t>(w * h), c));
}

// A scene on the null renderer.
class NullScene : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        d.setRenderer(&renderer);
        scene = Scene::create();
        d.runWithScene(scene);
        d.mainLoop(0);
    }
    void TearDown() override { Director::getInstance().reset(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(kFrame);
    }

    NullRenderer renderer{{720, 1280}};
    Scene* scene = nullptr;
};

// A scene on a small off-screen GL screen, cleared to black each frame.
class PixelScene : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 64;

    void SetUp() override {
        view = qvtest::offscreenView(kW, kH);
        QV_SKIP_WITHOUT_GL(view)
        gl = GLRenderer::create(*view);
        ASSERT_TRUE(gl);
        gl->setClearColor({0, 0, 0, 1});
        auto& d = Director::getInstance();
        d.reset();
        d.setWinSize({kW, kH});
        d.setRenderer(gl.get());
        scene = Scene::create();
        d.runWithScene(scene);
        d.mainLoop(0);
    }
    void TearDown() override {
        Director::getInstance().reset();
        gl.reset();
        view.reset();
    }
    // Runs one frame and returns the screen, upright.
    Image frame() {
        Director::getInstance().mainLoop(kFrame);
        return gl->readPixels(nullptr, true);
    }

    std::unique_ptr<GLView> view;
    std::unique_ptr<GLRenderer> gl;
    Scene* scene = nullptr;
};

using rendertest::at;
using rendertest::near;

}  // namespace nodestest
