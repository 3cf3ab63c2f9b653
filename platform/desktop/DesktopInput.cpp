/*
 * Live inputs are stamped with their frame, shown to the recorder if one is set, then handed to
 * the engine's dispatchers. Queued ones join the same path in inputStep, after which a replay
 * source, when set, is called with the frame number. The single instance holds both hooks, the
 * queue and the lift count. A set source shuts out live and queued input alike.
 */
#include "DesktopInput.h"

#include "core/Director.h"
#include "input/Accelerometer.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDispatcher.h"
#include "services/Application.h"

DesktopInput& DesktopInput::get() {
    static DesktopInput input;
    return input;
}

long DesktopInput::currentFrame() {
    // With 41 frames counted so far, an input arriving now is stamped 42.
    return static_cast<long>(eng::Director::getInstance().getTotalFrames()) + 1;
}

void DesktopInput::liveFinger(int finger, eng::TouchDispatcher::Phase phase, eng::Vec2 at) {
    using P = eng::TouchDispatcher::Phase;
    using K = ReplayEvent::Kind;
    ReplayEvent e;
    e.kind = phase == P::Began   ? K::TouchBegan
             : phase == P::Moved ? K::TouchMoved
             : phase == P::Ended ? K::TouchEnded
                                 : K::TouchCancelled;
    e.finger = finger;
    e.x = at.x;
    e.y = at.y;
    live(e);
}

void DesktopInput::live(ReplayEvent e) {
    if (source_) return;
    // Overwrites whatever frame the caller set, and does so before the recorder runs, so the
    // recording and the delivery carry the same number.
    e.frame = currentFrame();
    if (recorder_) recorder_(e);
    deliver(e);
}

void DesktopInput::queue(const ReplayEvent& e) {
    if (!source_) queued_.push_back(e);
}

void DesktopInput::inputStep() {
    // A delivery may queue more (a handler that moves a finger): those wait a frame.
    std::vector<ReplayEvent> now;
    // Swapping first also keeps a handler's queue() call from growing the vector being looped
    // over, which could invalidate its iterators.
    now.swap(queued_);
    for (ReplayEvent& e : now) live(e);
    if (source_) source_(currentFrame());
}

void DesktopInput::deliver(const ReplayEvent& e) {
    using K = ReplayEvent::Kind;
    auto& touches = eng::TouchDispatcher::getInstance();
    switch (e.kind) {
        case K::TouchBegan:
            touches.beginTouch(e.finger, {e.x, e.y});
            break;
        case K::TouchMoved:
            touches.moveTouch(e.finger, {e.x, e.y});
            break;
        case K::TouchEnded:
            // Counted here because live() returns early while a replay source is set.
            ++get().lifts_;
            touches.endTouch(e.finger, {e.x, e.y});
            break;
        case K::TouchCancelled:
            touches.cancelTouch(e.finger);
            break;
        case K::BackKey:
            eng::KeypadDispatcher::getInstance().dispatchBackKey();
            break;
        case K::MenuKey:
            eng::KeypadDispatcher::getInstance().dispatchMenuKey();
            break;
        // A tilt stamped with frame 90 reaches the accelerometer at 1.5 seconds.
        case K::Tilt: {
            eng::Acceleration a;
            a.x = e.tx;
            a.y = e.ty;
            a.z = e.tz;
            // Game time, not the wall clock: the frame the tilt came in.
            a.timestamp = static_cast<double>(e.frame) / 60.0;
            eng::Accelerometer::getInstance().onAcceleration(a);
            break;
        }
        case K::Focus:
            if (e.value)
                eng::Application::getInstance().enterForeground();
            else
                eng::Application::getInstance().enterBackground();
            break;
        default:
            // Answers of the platform bridge and the HTTP client reach the game
            // through their own doors.
            break;
    }
}

void DesktopInput::reset() {
    recorder_ = nullptr;
    // Until the source is cleared, live() and queue() drop their input.
    source_ = nullptr;
    queued_.clear();
    lifts_ = 0;
}
