#pragma once
// The frame loop of a build without a window system (the portable build):
// headless only, drawn by the null renderer, input from the replay or the
// autoplay alone. Frames are stepped as the desktop loop steps them, so a
// seed and its inputs end on the same state in both.
#include <memory>

#include "DesktopOptions.h"

namespace eng {
class NullRenderer;
}

// The end of every frame in either loop: the recording or replay session's
// turn, and the abort --crash-after asks for.
void desktopFrameEnded(const DesktopOptions& options, bool quit);

class HeadlessLoop {
public:
    explicit HeadlessLoop(const DesktopOptions& options);
    ~HeadlessLoop();

    // False (one log line) when a window or a screenshot was asked for.
    bool open();
    // Runs frames until the game ends or --frames is reached; the exit code.
    int run();

private:
    DesktopOptions options_;
    std::unique_ptr<eng::NullRenderer> renderer_;
};
