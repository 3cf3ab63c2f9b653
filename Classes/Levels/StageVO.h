#pragma once
// One stage of the game: when it opens and which level files it plays.
#include <array>
#include <cstdint>

#include "zelArray.h"
#include "zelString.h"

struct StageVO {
    static constexpr int kStageCount = 21;
    static constexpr int kMaxLevels = 15;
    static constexpr int kNameSize = 64;

    std::int32_t number = 0;      // 1-based
    std::int32_t needPoints = 0;  // total points at which the stage opens
    bool isOpen = false;
    std::int32_t levelCount = 0;  // names in use
    // Each name is the %1 of "levels/level_%1.json".
    char levels[kMaxLevels][kNameSize] = {};
    // Play order: the first levelCount names, reordered as the stage is played.
    zelArray<zelString> sequence;

    // The fixed table of the 21 stages, in order; sequences empty, all closed.
    static const std::array<StageVO, kStageCount>& table();
};
