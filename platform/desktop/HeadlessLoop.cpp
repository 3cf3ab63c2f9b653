/*
 * Runs the game without a window, stepping the director by a fixed 1/60 s until it ends or the
 * frame limit is reached. open() must succeed before run(): it gives the director its size, null
 * renderer, input pump and frame-end hook. That hook goes through desktopFrameEnded(), which tells
 * the current run session which frame ended and whether it was the last.
 */
#include "HeadlessLoop.h"

#include <cstdlib>

#include "DesktopInput.h"
#include "RunSession.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/NullRenderer.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

void desktopFrameEnded(const DesktopOptions& options, bool quit) {
    auto& director = eng::Director::getInstance();
    const long frame = static_cast<long>(director.getTotalFrames());
    const bool last =
        quit || director.isEnding() || (options.frames >= 0 && frame >= options.frames);
    // The session has its turn before the abort below, so the frame that crashes has already been
    // handed to it.
    if (RunSession* session = RunSession::current()) session->frameEnded(frame, last);
    if (options.crashAfter > 0 && frame >= options.crashAfter) {
        eng::log("Quorvel: aborting after frame %ld, as asked", frame);
        std::abort();
    }
}

HeadlessLoop::HeadlessLoop(const DesktopOptions& options) : options_(options) {}

HeadlessLoop::~HeadlessLoop() {
    // The director holds a bare pointer and renderer_ is destroyed right after this body, so the
    // pointer is taken back first.
    eng::Director::getInstance().setRenderer(nullptr);
}

bool HeadlessLoop::open() {
    if (!options_.headless || !options_.screenshot.empty()) {
        eng::log(
            "Quorvel: this build has no window system; run with --headless and without "
            "--screenshot");
        return false;
    }
    auto& director = eng::Director::getInstance();
    director.setWinSize({float(options_.width), float(options_.height)});
    renderer_ = std::make_unique<eng::NullRenderer>(
        eng::Size{float(options_.width), float(options_.height)});
    renderer_->setRecording(false);  // nobody reads what it would have drawn
    director.setRenderer(renderer_.get());
    director.setInputPump([] { DesktopInput::get().inputStep(); });
    director.setFrameEndHook([this] { desktopFrameEnded(options_, false); });
    return true;
}

int HeadlessLoop::run() {
    auto& director = eng::Director::getInstance();
    // Every frame is exactly 1/60 s of game time, as in the desktop loop.
    for (long frame = 1; !director.isEnding(); ++frame) {
        if (director.isAnimating())
            director.mainLoop(kFrame);
        else
            DesktopInput::get().inputStep();  // in the background
        // Background passes count too, so a game left there still stops. The test follows the
        // step: a limit of 3 gives three passes, and 0 still gives one.
        if (options_.frames >= 0 && frame >= options_.frames) break;
    }
    return 0;
}
