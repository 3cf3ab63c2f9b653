#pragma once
// Every input the game hears on the desktop passes through here on its way to
// the engine: the mouse as the finger, the keys, the tilt, the window's focus,
// and the fingers of the autoplay. That one door is what a recording listens
// at and what a replay feeds, so recording works for every screen alike.
//
// A synthetic finger (the autoplay decides during a frame's update) is queued
// and delivered at the next frame's input step, as a real finger's events are:
// so a replay can hand every input over at the same point of its frame.
#include <functional>
#include <vector>

#include "ReplayFile.h"
#include "base/Geometry.h"
#include "input/TouchDispatcher.h"

class DesktopInput {
public:
    static DesktopInput& get();

    // An input from a live source: recorded, then delivered at once. Ignored
    // while a replay plays (the replay's own inputs stand in for them).
    void live(ReplayEvent e);
    // A live touch of a finger made up from keys or a pad (the focus's press,
    // the board cursor's finger), passing the same door as the mouse's.
    void liveFinger(int finger, eng::TouchDispatcher::Phase phase, eng::Vec2 at);
    // A synthetic finger's touch or key, delivered (and recorded) at the next
    // input step.
    void queue(const ReplayEvent& e);
    // The input step of a frame: the queued touches, then the replay's inputs.
    void inputStep();

    // Hands one input to the engine: touch dispatcher, keypad, accelerometer
    // or the application's background calls.
    static void deliver(const ReplayEvent& e);

    // The frame an input arriving now belongs to (the frame being run, or
    // the next one between frames).
    static long currentFrame();
    // Fingers lifted so far (ended, not cancelled): a screen's count of moves
    // that a replay of it counts the same.
    long lifts() const { return lifts_; }

    void setRecorder(std::function<void(const ReplayEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }
    // While set, live inputs are dropped and this feeds each input step.
    void setReplaySource(std::function<void(long frame)> source) { source_ = std::move(source); }
    bool isReplaying() const { return static_cast<bool>(source_); }
    // Forgets hooks and queued touches (tests, the end of a run).
    void reset();

private:
    std::function<void(const ReplayEvent&)> recorder_;
    std::function<void(long)> source_;
    std::vector<ReplayEvent> queued_;
    long lifts_ = 0;
};
