#include "DesktopLoop.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "DesktopBoardInput.h"
#include "DesktopInput.h"
#include "DesktopWindow.h"
#include "HeadlessLoop.h"
#include "OffscreenGL.h"
#include "base/Log.h"
#include "core/Director.h"
#include "input/Accelerometer.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDispatcher.h"
#include "render/CaptureRenderer.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/NullRenderer.h"
#include "services/Application.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMouseFinger = 0;
}  // namespace

DesktopLoop::DesktopLoop(const DesktopOptions& options) : options_(options) {}

DesktopLoop::~DesktopLoop() {
    boardInput_.reset();
    window_.reset();  // stores the window's size while it still exists
    closeDrawing();
    eng::Director::getInstance().setRenderer(nullptr);
    standIn_.reset();
    offscreen_.reset();  // one still opening is waited for
    SDL_Quit();
}

void DesktopLoop::startOffscreen() {
    if (offscreen_ || !options_.headless || options_.screenshot.empty()) return;
    // The context opens on a thread of its own while the game starts.
    eng::GLView::Options vo;
    vo.width = options_.width;
    vo.height = options_.height;
    vo.offscreen = true;
    offscreen_ = std::make_unique<OffscreenGL>(vo);
}

bool DesktopLoop::open() {
    auto& director = eng::Director::getInstance();
    director.setWinSize({float(options_.width), float(options_.height)});

    // Headless with a screenshot still draws for real, into an off-screen
    // context (only the captured frame, see below, so a fast run stays fast);
    // headless without one draws nothing at all, and neither does a fast run
    // in a window (no window either: there would be nothing to see).
    const bool offscreenShot = options_.headless && !options_.screenshot.empty();
    bool wantGL = !options_.headless && !options_.fast;
    if (offscreenShot) startOffscreen();
    if (wantGL) {
        eng::GLView::Options vo;
        vo.width = options_.width;
        vo.height = options_.height;
        vo.scale = options_.scale > 0 ? options_.scale : 1.0f;
        SDL_Rect usable{};
        if (options_.scale <= 0) {
            // Fit a tall design size into the screen we are on.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
                    float fit = 0.92f * float(usable.h) / float(options_.height);
                    if (fit < 1.0f) vo.scale = fit;
                }
            }
        }
        // A player's window opens as it was left; one sized on the command line does not.
        const bool remember = !options_.sizeGiven && options_.scale <= 0;
        if (remember) DesktopWindow::rememberedDesignSize(vo.scale, usable, vo.width, vo.height);
        view_ = eng::GLView::create(vo);
        eng::GLRenderer* gl = nullptr;
        if (view_) {
            auto made = eng::GLRenderer::create(*view_);
            gl = made.get();
            renderer_ = std::move(made);
        }
        if (gl) {
            director.setWinSize(view_->getDesignSize());
            window_ = std::make_unique<DesktopWindow>(*view_, gl, remember);
            if (remember) window_->restoreFullscreen();
            boardInput_ = std::make_unique<DesktopBoardInput>();
        }
        if (!renderer_) {
            eng::log(
                "Quorvel: no window can be opened here (no display?); "
                "run with --headless to play without one");
            return false;
        }
        eng::log("Quorvel: drawing with %s", view_->glVersion().c_str());
    }
    if (!renderer_ && !offscreenShot) {
        auto null = std::make_unique<eng::NullRenderer>(
            eng::Size{float(options_.width), float(options_.height)});
        null->setRecording(false);  // nobody reads what it would have drawn
        renderer_ = std::move(null);
    }
    director.setRenderer(renderer_.get());
    if (offscreenShot) {
        // Only the frame the screenshot keeps is drawn through GL: the one
        // --frames names, or the one in which the game ends. Canvases and
        // baked pictures still draw through GL every time. The context is
        // taken when the first of them needs it.
        standIn_ = std::make_unique<eng::NullRenderer>(
            eng::Size{float(options_.width), float(options_.height)});
        standIn_->setRecording(false);
        capture_ =
            std::make_unique<eng::CaptureRenderer>([this] { return takeOffscreen(); }, *standIn_);
        // (--frames 0 still runs and saves one frame.)
        capture_->setFrameChooser([this, &director] {
            return (options_.frames >= 0 && frame_ >= options_.frames) || director.isEnding();
        });
        director.setRenderer(capture_.get());
    }
    director.setInputPump([this] { pumpEvents(); });
    director.setFrameEndHook([this] { frameEnded(); });
    return true;
}

eng::Renderer* DesktopLoop::takeOffscreen() {
    // The picture the frame is read back into is made meanwhile: the kernel
    // hands its memory out page by page, some milliseconds off the way of the
    // frame it will hold.
    readBack_ = std::async(std::launch::async | std::launch::deferred,
                           [w = options_.width, h = options_.height] { return eng::Image(w, h); });
    if (!offscreen_ || !offscreen_->take()) {
        eng::log("Quorvel: no off-screen drawing context; the screenshot cannot be taken");
        return nullptr;
    }
    view_ = std::move(offscreen_->view);
    renderer_ = std::move(offscreen_->renderer);
    eng::log("Quorvel: drawing with %s", view_->glVersion().c_str());
    return renderer_.get();
}

void DesktopLoop::closeDrawing() {
    // What is still drawn (nothing, normally) goes to the stand-in; the
    // recordings go while the context is still there to free their pictures.
    eng::Director::getInstance().setRenderer(standIn_.get());
    capture_.reset();
    renderer_.reset();
    view_.reset();
}

void DesktopLoop::frameEnded() {
    desktopFrameEnded(options_, quit_);
}

namespace {

ReplayEvent touchEvent(ReplayEvent::Kind kind, eng::Vec2 at) {
    ReplayEvent e;
    e.kind = kind;
    e.finger = kMouseFinger;
    e.x = at.x;
    e.y = at.y;
    return e;
}

}  // namespace

void DesktopLoop::pumpEvents() {
    auto& input = DesktopInput::get();
    input.inputStep();
    if (!view_ || view_->isOffscreen()) return;
    using K = ReplayEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (window_ && window_->handleEvent(e)) continue;
        if (boardInput_ && boardInput_->handleEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    input.live(touchEvent(K::TouchBegan, view_->windowToDesign(float(e.button.x),
                                                                               float(e.button.y))));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_)
                    input.live(touchEvent(K::TouchMoved, view_->windowToDesign(float(e.motion.x),
                                                                               float(e.motion.y))));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    input.live(touchEvent(K::TouchEnded, view_->windowToDesign(float(e.button.x),
                                                                               float(e.button.y))));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                ReplayEvent key;
                if (down && !e.key.repeat &&
                    (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK)) {
                    key.kind = K::BackKey;
                    input.live(key);
                } else if (down && !e.key.repeat && k == SDLK_F1) {
                    key.kind = K::MenuKey;
                    input.live(key);
                }
                int before = tiltX_ * 3 + tiltY_;
                if (k == SDLK_LEFT) tiltX_ = down ? -1 : (tiltX_ == -1 ? 0 : tiltX_);
                if (k == SDLK_RIGHT) tiltX_ = down ? 1 : (tiltX_ == 1 ? 0 : tiltX_);
                if (k == SDLK_DOWN) tiltY_ = down ? -1 : (tiltY_ == -1 ? 0 : tiltY_);
                if (k == SDLK_UP) tiltY_ = down ? 1 : (tiltY_ == 1 ? 0 : tiltY_);
                if (before != tiltX_ * 3 + tiltY_) tiltChanged_ = true;
                break;
            }
            default:
                break;
        }
    }
    if (!input.isReplaying()) updateTilt();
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
    ReplayEvent a;
    a.kind = ReplayEvent::Kind::Tilt;
    a.tx = tiltX_;
    a.ty = tiltY_;
    a.tz = tilted ? 0.0 : -1.0;
    DesktopInput::get().live(a);
}

int DesktopLoop::run() {
    auto& director = eng::Director::getInstance();
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();  // when the next windowed frame may begin
    // Every frame is exactly 1/60 s of game time, in a window or not, so a
    // game plays out the same every time from the same inputs. A window holds
    // each frame to 1/60 s of real time; a late frame slows the game down
    // rather than skipping it ahead.
    const bool paced = view_ && !view_->isOffscreen();
    for (long frame = 1; !quit_ && !director.isEnding(); ++frame) {
        frame_ = frame;
        if (director.isAnimating()) {
            director.mainLoop(kFrame);
        } else {
            // In the background: keep listening for the window coming back.
            pumpEvents();
            if (!options_.fast) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bool last_frame = options_.frames >= 0 && frame >= options_.frames;
        // Whatever ends the run (the frame count, the window closing, the
        // game ending), the screenshot is taken from the frame just drawn,
        // before a swap leaves the back buffer undefined.
        bool ending = last_frame || quit_ || director.isEnding();
        if (ending && !options_.screenshot.empty()) return saveScreenshot(frame);
        if (paced) {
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
    return 0;
}

int DesktopLoop::saveScreenshot(long frame) {
    const std::string& path = options_.screenshot;
    if (!view_) {
        eng::log("Quorvel: screenshot %s could not be written: nothing was drawn", path.c_str());
        return 1;
    }
    eng::Image picture = view_->readPixels(readBack_.valid() ? readBack_.get() : eng::Image());
    // Nothing is drawn after the captured frame: an off-screen context closes
    // while the picture is encoded and written on another thread (or here,
    // should no thread be had).
    auto written = std::async(std::launch::async | std::launch::deferred, [&picture, &path] {
        picture.makeOpaque();
        return picture.saveToFile(path);
    });
    if (view_->isOffscreen()) closeDrawing();
    if (!written.get()) {
        eng::log("Quorvel: screenshot %s could not be written", path.c_str());
        return 1;
    }
    eng::log("Quorvel: screenshot of frame %ld saved to %s", frame, path.c_str());
    return 0;
}
