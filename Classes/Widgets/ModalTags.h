#pragma once
// The node tags by which the pause popup's pieces find each other, and the
// line its failed checks write (they log and go on; they never stop the game).
#include "base/Log.h"

namespace modal {
constexpr int kCoverTag = -827414119;
constexpr int kContainerTag = 14330265;
constexpr int kExitButtonTag = 11184537;
constexpr int kResumeButtonTag = 11184536;
// Further button slots the cover also lets through when present.
constexpr int kButtonTags[] = {11184537, 11184536, 11184535, 11184534};
constexpr int kLastButtonTag = 11184533;
}  // namespace modal

#define QV_MODAL_CHECK(condition, what)                                               \
    do {                                                                              \
        if (!(condition))                                                             \
            eng::log("Assertion failed in %s line %d: %s", __func__, __LINE__, what); \
    } while (0)
