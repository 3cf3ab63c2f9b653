#pragma once
// The platform's 48-bit random generator. Every random draw of the game goes
// through here so that a seed makes a game repeatable.
#include <cstdlib>

namespace eng {

// A non-negative 31-bit value.
inline long random48() {
    return lrand48();
}
inline void seedRandom48(long seed) {
    srand48(seed);
}

}  // namespace eng
