#pragma once
// The running state of the commonest actions, kept by the action manager in
// one small block per running action instead of across the action objects.
//
// A move, scale, rotation, fade or delay, alone, as one or two parts of a
// sequence, or repeated forever around either, is stepped here with the very
// arithmetic of the action classes (the same types, the same order of
// operations, so every frame lands on the same values), but reading only
// this block and the node. The action objects stay what callers hold (tags,
// identity, clone, reverse); only their per-frame state is not kept up to
// date while the lane runs them. Anything else (an easing, a call, a subclass
// of one of these) runs through its objects as before.
#include <algorithm>
#include <cstdint>

#include "actions/ActionInterval.h"
#include "scene/Node.h"

namespace eng {

struct ActionLane {
    enum class Kind : std::uint8_t {
        MoveBy,
        MoveTo,
        RotateBy,
        RotateTo,
        ScaleTo,
        ScaleBy,
        Fade,
        Delay
    };
    enum class Result : std::uint8_t { Running, Done, Stopped };

    // What a frame of the commonest kinds reads (a move uses v[0] to v[5])
    // comes first, so a step reads as few of the lane's lines as it can.
    struct Leaf {
        float duration;
        Kind kind;
        float v[10];  // parameters first, then the state since its start (see ActionLane.cpp)
    };

    // Fills `lane` for `root` when the whole action has one of the shapes above
    // and its objects are exactly the engine's classes; false otherwise. `root`
    // has just been started on `target`.
    static bool build(ActionLane& lane, const Action* root, Node* target);

    // One frame of dt seconds, as Action::step would do it. `alive()` says
    // whether the action is still running after each call into the node (a
    // setter may stop it); Stopped when it was not.
    template <class Alive>
    Result step(float dt, Node* target, Alive&& alive);

    // The timed part: the leaf itself, or the sequence of its leaves.
    double elapsed;
    double invDuration;
    double partInv[2];  // 1 / each part's duration (0 for an instant part)
    float duration;
    std::uint8_t parts;  // 0: leaf[0] alone; 1 or 2: a sequence of that many
    std::uint8_t next;   // the part to start when the open one finishes
    bool open;
    bool firstTick;
    bool forever;
    Leaf leaf[2];

private:
    // When part i ends within the sequence: the same sums the sequence makes.
    double partEnd(std::uint8_t i) const {
        return static_cast<double>(leaf[0].duration) +
               (i ? static_cast<double>(leaf[1].duration) : 0.0);
    }
    static void startLeaf(Leaf& leaf, Node* target);
    static void updateLeaf(Leaf& leaf, float t, Node* target);
    // The same, with the commonest kind (a move by) written out in place.
    static void updateLeafHere(Leaf& leaf, float t, Node* target);
    void restart(Node* target);
    bool timedDone() const { return elapsed >= duration - kActionTimeSlack; }
    template <class Alive>
    bool updateTimed(float t, Node* target, Alive& alive);
    template <class Alive>
    bool stepTimed(float dt, Node* target, Alive& alive);
};

// ---- stepping (inline: the action manager runs this for every lane, every frame) ----

inline void ActionLane::updateLeaf(Leaf& l, float t, Node* n) {
    float* v = l.v;
    const auto lerp = [](float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; };
    switch (l.kind) {
        case Kind::MoveBy:
        case Kind::MoveTo: {
            // Whatever moved the node since the last step shifts the path with it.
            const Vec2 now = n->getPosition();
            v[2] += now.x - v[4];
            v[3] += now.y - v[5];
            Vec2 p;
            if (l.kind == Kind::MoveTo && t >= 1)
                p = Vec2{v[6] + (v[2] - v[8]), v[7] + (v[3] - v[9])};
            else
                p = Vec2{v[2] + v[0] * t, v[3] + v[1] * t};
            n->setPosition(p);
            v[4] = p.x;
            v[5] = p.y;
            return;
        }
        case Kind::RotateBy: {
            const float r = t >= 1 ? v[1] + v[0] : v[1] + v[0] * t;
            if (n->isKnownPlainNode())
                n->Node::setRotation(r);
            else
                n->setRotation(r);
            return;
        }
        case Kind::RotateTo:
            n->setRotation(lerp(v[1], v[2], t));
            return;
        case Kind::ScaleTo:
        case Kind::ScaleBy:
            n->setScaleX(lerp(v[2], v[0], t));
            n->setScaleY(lerp(v[3], v[1], t));
            return;
        case Kind::Fade: {
            const int from = static_cast<int>(v[1]), to = static_cast<int>(v[0]);
            std::uint8_t o;
            if (t >= 1) {
                o = static_cast<std::uint8_t>(std::clamp(to, 0, 255));
            } else {
                const float x = static_cast<float>(from) + static_cast<float>(to - from) * t;
                o = static_cast<std::uint8_t>(std::clamp(static_cast<int>(x), 0, 255));
            }
            n->setOpacity(o);
            return;
        }
        case Kind::Delay:
            return;
    }
}

inline __attribute__((always_inline)) void ActionLane::updateLeafHere(Leaf& l, float t, Node* n) {
    if (l.kind != Kind::MoveBy) {
        updateLeaf(l, t, n);
        return;
    }
    float* v = l.v;
    const Vec2 now = n->getPosition();
    v[2] += now.x - v[4];
    v[3] += now.y - v[5];
    const Vec2 p{v[2] + v[0] * t, v[3] + v[1] * t};
    if (n->isKnownPlainNode())
        n->Node::setPosition(p);  // the same function, called directly
    else
        n->setPosition(p);
    v[4] = p.x;
    v[5] = p.y;
}

// Sequence::update, or the leaf's own update when it stands alone.
template <class Alive>
bool ActionLane::updateTimed(float t, Node* n, Alive& alive) {
    if (parts == 0) {
        updateLeaf(leaf[0], t, n);
        return true;
    }
    const double now = t >= 1 ? duration : t * static_cast<double>(duration);
    for (;;) {
        if (!open) {
            if (next >= parts) return true;  // every part has finished
            startLeaf(leaf[next++], n);
            open = true;
        }
        const std::uint8_t i = next - 1;
        Leaf& part = leaf[i];
        const double end = partEnd(i);
        if (t >= 1 || now >= end - kActionTimeSlack) {
            updateLeaf(part, 1, n);
            if (!alive()) return false;
            open = false;
            continue;
        }
        const double d = part.duration;
        updateLeaf(part, partProgress(now, end, d, partInv[i]), n);
        return true;
    }
}

// ActionInterval::step.
template <class Alive>
bool ActionLane::stepTimed(float dt, Node* n, Alive& alive) {
    return updateTimed(stepIntervalClock(firstTick, elapsed, dt, duration, invDuration), n, alive);
}

inline void ActionLane::restart(Node* n) {
    elapsed = 0;
    firstTick = true;
    next = 0;
    open = false;
    if (parts == 0) startLeaf(leaf[0], n);
}

// RepeatForever::step around the timed part, or the timed part alone.
template <class Alive>
ActionLane::Result ActionLane::step(float dt, Node* n, Alive&& alive) {
    // The usual frame, well inside the open part of the cycle: the same
    // arithmetic as below, without the branches for starts and ends.
    if (!firstTick && (parts == 0 || open)) {
        const double e = elapsed + dt;
        if (duration > 0 && e < duration - kActionTimeSlack) {
            const float t = clampProgress(e * invDuration);
            if (parts == 0) {
                elapsed = e;
                updateLeafHere(leaf[0], t, n);
                return alive() ? Result::Running : Result::Stopped;
            }
            const std::uint8_t i = next - 1;
            const double now = t * static_cast<double>(duration);
            if (t < 1 && now < partEnd(i) - kActionTimeSlack) {
                elapsed = e;
                const double d = leaf[i].duration;
                updateLeafHere(leaf[i], partProgress(now, partEnd(i), d, partInv[i]), n);
                return alive() ? Result::Running : Result::Stopped;
            }
        }
    }
    if (!stepTimed(dt, n, alive) || !alive()) return Result::Stopped;
    if (!forever) return timedDone() ? Result::Done : Result::Running;
    if (!timedDone()) return Result::Running;
    // The cycle ends: the next starts at once, carrying the overshoot over.
    const double overshoot = elapsed - duration;
    restart(n);
    if (duration <= 0) return Result::Running;  // a zero-length body runs once a frame
    if (!stepTimed(0, n, alive) || !alive()) return Result::Stopped;
    if (overshoot > 0 && (!stepTimed(static_cast<float>(overshoot), n, alive) || !alive()))
        return Result::Stopped;
    return Result::Running;
}

}  // namespace eng
