#pragma once
// The level sandbox in a real SDL window on SDL's off-screen video driver:
// events go in through SDL's own queue and come out of the desktop loop's
// pump, frames are exactly 1/60 s.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DesktopLoop.h"
#include "Sandbox.h"
#include "SandboxLayer.h"
#include "SdlTestEvents.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "render/GLView.h"
#include "scene/Scene.h"

namespace qvtest {

class SandboxWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The off-screen window never has the keyboard focus, and SDL holds
        // back a gamepad's events from a window without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        quiet_ = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        eng::TouchDispatcher::getInstance().cancelAllTouches();
        eng::Director::getInstance().reset();
        loop.reset();
        eng::setLogSink(std::move(quiet_));
    }

    // A 720 x 1280 window at scale 1 playing `level`; false without GL.
    bool openSandbox(const std::string& level = "1") {
        DesktopOptions o;
        o.scale = 1;
        o.level = level;
        o.frames = 2;  // what one call of the loop's run() plays
        loop = std::make_unique<DesktopLoop>(o);
        if (!loop->open()) return false;
        if (!startSandbox(o)) return false;
        frames(1);
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return false;
        layer = dynamic_cast<SandboxLayer*>(scene->getChildren().at(0));
        frames(120);  // the board's entry
        return layer != nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(1.0f / 60);
    }
    SDL_Window* window() const { return SDL_GL_GetCurrentWindow(); }

    void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
    }
    void pushKey(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
        qvtest::pushKey(window(), key, down, mod);
    }
    // Down and up in one frame, as a quick tap.
    void tapKey(SDL_Keycode key) {
        pushKey(key, true);
        pushKey(key, false);
    }

    // The lines the sandbox wrote for each chain it scored, without their number.
    std::vector<std::string> chainLines() const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.rfind("chain ", 0) == 0) out.push_back(line.substr(line.find(':')));
        }
        return out;
    }

    std::unique_ptr<DesktopLoop> loop;
    SandboxLayer* layer = nullptr;
    std::vector<std::string> log;

private:
    eng::LogSink quiet_;
};

}  // namespace qvtest
