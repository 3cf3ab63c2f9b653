#include "DesktopLoop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "base/Log.h"
#include "core/Director.h"
#include "input/Accelerometer.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDispatcher.h"
#include "render/CaptureRenderer.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "services/Application.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMouseFinger = 0;
}  // namespace

DesktopLoop::DesktopLoop(const DesktopOptions& options) : options_(options) {}

DesktopLoop::~DesktopLoop() {
    eng::Director::getInstance().setRenderer(nullptr);
    capture_.reset();
    standIn_.reset();
    renderer_.reset();
    view_.reset();
    SDL_Quit();
}

bool DesktopLoop::open() {
    auto& director = eng::Director::getInstance();
    director.setWinSize({float(options_.width), float(options_.height)});

    // Headless with a screenshot still draws for real, into an off-screen
    // context; headless without one draws nothing at all.
    bool wantGL = !options_.headless || !options_.screenshot.empty();
    if (wantGL) {
        eng::GLView::Options vo;
        vo.width = options_.width;
        vo.height = options_.height;
        vo.offscreen = options_.headless;
        vo.scale = options_.scale > 0 ? options_.scale : 1.0f;
        if (!options_.headless && options_.scale <= 0) {
            // Fit a tall design size into the screen we are on.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                SDL_Rect usable;
                if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
                    float fit = 0.92f * float(usable.h) / float(options_.height);
                    if (fit < 1.0f) vo.scale = fit;
                }
            }
        }
        view_ = eng::GLView::create(vo);
        if (view_) renderer_ = eng::GLRenderer::create(*view_);
        if (!renderer_) {
            view_.reset();
            if (!options_.headless) {
                eng::log(
                    "Quorvel: no window can be opened here (no display?); "
                    "run with --headless to play without one");
                return false;
            }
            eng::log("Quorvel: no off-screen drawing context; the screenshot is skipped");
            options_.screenshot.clear();
        }
        if (view_) eng::log("Quorvel: drawing with %s", view_->glVersion().c_str());
    }
    if (!renderer_) {
        auto null = std::make_unique<eng::NullRenderer>(
            eng::Size{float(options_.width), float(options_.height)});
        null->setRecording(false);  // nobody reads what it would have drawn
        renderer_ = std::move(null);
    }
    director.setRenderer(renderer_.get());
    if (view_ && view_->isOffscreen() && !options_.screenshot.empty()) {
        // Only the frame the screenshot keeps is drawn through GL: the one
        // --frames names, or the one in which the game ends. Canvases and
        // baked pictures still draw through GL every time.
        standIn_ = std::make_unique<eng::NullRenderer>(
            eng::Size{float(options_.width), float(options_.height)});
        standIn_->setRecording(false);
        capture_ = std::make_unique<eng::CaptureRenderer>(*renderer_, *standIn_);
        // (--frames 0 still runs and saves one frame.)
        capture_->setFrameChooser([this, &director] {
            return (options_.frames >= 0 && frame_ >= options_.frames) || director.isEnding();
        });
        director.setRenderer(capture_.get());
    }
    director.setInputPump([this] { pumpEvents(); });
    return true;
}

void DesktopLoop::pumpEvents() {
    if (!view_ || view_->isOffscreen()) return;
    auto& touches = eng::TouchDispatcher::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    touches.beginTouch(kMouseFinger,
                                       view_->windowToDesign(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_)
                    touches.moveTouch(kMouseFinger,
                                      view_->windowToDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    touches.endTouch(kMouseFinger,
                                     view_->windowToDesign(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                if (down && !e.key.repeat &&
                    (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK))
                    eng::KeypadDispatcher::getInstance().dispatchBackKey();
                else if (down && !e.key.repeat && k == SDLK_F1)
                    eng::KeypadDispatcher::getInstance().dispatchMenuKey();
                int before = tiltX_ * 3 + tiltY_;
                if (k == SDLK_LEFT) tiltX_ = down ? -1 : (tiltX_ == -1 ? 0 : tiltX_);
                if (k == SDLK_RIGHT) tiltX_ = down ? 1 : (tiltX_ == 1 ? 0 : tiltX_);
                if (k == SDLK_DOWN) tiltY_ = down ? -1 : (tiltY_ == -1 ? 0 : tiltY_);
                if (k == SDLK_UP) tiltY_ = down ? 1 : (tiltY_ == 1 ? 0 : tiltY_);
                if (before != tiltX_ * 3 + tiltY_) tiltChanged_ = true;
                break;
            }
            case SDL_WINDOWEVENT:
                // Losing the window's focus is the desktop's "going to the background".
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    eng::Application::getInstance().enterBackground();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    eng::Application::getInstance().enterForeground();
                break;
            default:
                break;
        }
    }
    updateTilt();
}

void DesktopLoop::updateTilt() {
    // The arrow keys hold the device tilted fully to one side (1 g); the
    // accelerometer reports at its own interval while tilted, and once more
    // when the keys are let go.
    sinceLastTilt_ += kFrame;
    auto& acc = eng::Accelerometer::getInstance();
    bool tilted = tiltX_ != 0 || tiltY_ != 0;
    if (!tiltChanged_ && (!tilted || sinceLastTilt_ < acc.getAccelerometerInterval())) return;
    tiltChanged_ = false;
    sinceLastTilt_ = 0;
    eng::Acceleration a;
    a.x = tiltX_;
    a.y = tiltY_;
    a.z = tilted ? 0.0 : -1.0;
    a.timestamp = SDL_GetTicks() / 1000.0;
    acc.onAcceleration(a);
}

int DesktopLoop::run() {
    auto& director = eng::Director::getInstance();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto next = last;  // when the next windowed frame may begin
    // Off a screen every frame lasts exactly 1/60 s, so a headless run (a
    // replay, a soak, a screenshot) plays out the same every time.
    bool fixedStep = !view_ || view_->isOffscreen();
    for (long frame = 1; !quit_ && !director.isEnding(); ++frame) {
        frame_ = frame;
        float dt = kFrame;
        if (!fixedStep) {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A long stall (a dragged window, a breakpoint) must not fast-forward the game.
            if (dt > 0.1f) dt = 0.1f;
        }
        if (director.isAnimating()) {
            director.mainLoop(dt);
        } else {
            // In the background: keep listening for the window coming back.
            pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bool last_frame = options_.frames >= 0 && frame >= options_.frames;
        if (last_frame && view_ && !options_.screenshot.empty()) {
            if (!view_->saveScreenshot(options_.screenshot)) return 1;
            eng::log("Quorvel: screenshot of frame %ld saved to %s", frame,
                     options_.screenshot.c_str());
        }
        if (view_ && !view_->isOffscreen()) {
            view_->swapBuffers();
            // Without a vertical sync (some drivers, a virtual display) the swap does
            // not wait: hold the frame to 1/60 s so the game neither races nor burns
            // a core. A frame that ran late starts the count afresh.
            next +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrame));
            auto now = Clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        }
        if (last_frame) break;
    }
    if (!options_.screenshot.empty() && options_.frames < 0 && view_)
        view_->saveScreenshot(options_.screenshot);
    return 0;
}
