#pragma once
// How the glow at the band's upper edge shows the stage bar's fill: green and
// growing above 60 %, red and growing below 40 %, gone in between.
#include <cstdint>

#include "base/Color.h"

struct QvGridTimerGlow {
    eng::Color3B color{255, 255, 255};
    float scale = 0;
    std::uint8_t opacity = 0;
    bool recoloured = false;  // false: only the scale changes (it is 0)

    static QvGridTimerGlow forFill(float fill);
};
