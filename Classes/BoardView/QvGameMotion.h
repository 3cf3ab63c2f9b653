#pragma once
// What a level's moving_type does to the board holder: a one-off turn, an
// endless travel between key positions, an endless rotation, a pulse, or the
// tilt control. plan() draws its random numbers from the platform generator
// in a fixed order, so a seed gives the same motion; apply() turns a plan into
// the holder's actions.
#include <vector>

#include "QvGamePlacement.h"
#include "base/Geometry.h"

namespace eng {
class Node;
}

struct QvGameMotionLeg {
    eng::Vec2 to;
    float duration = 0;
    bool bounce = false;  // bounce-out easing on the leg
};

struct QvGameMotionPlan {
    float turn = 0;                     // set once, degrees
    std::vector<QvGameMotionLeg> legs;  // repeated forever, in order
    float spin = 0;                     // endless rotation: degrees per half-turn
    float spinPeriod = 0;               // seconds per half-turn (0: no rotation)
    bool pulse = false;                 // scale to 1.2 in 1 s, then to 0.8 in 1 s, forever
    bool tilt = false;                  // the holder follows the device's tilt

    bool moves() const { return !legs.empty(); }
    bool rotates() const { return spinPeriod > 0; }
};

class QvGameMotion {
public:
    // `speed` is the travel speed in pixels per second; `miniGame` is true in
    // the endless and moves modes, whose boards turn in half turns only.
    static QvGameMotionPlan plan(int movingType, bool miniGame, const QvGameKeyPositions& k,
                                 float speed);
    // Turns the holder and starts the plan's endless actions on it.
    static void apply(const QvGameMotionPlan& plan, eng::Node* holder);
};
