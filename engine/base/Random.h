#pragma once
// The game's 48-bit random generator. Every random draw of the game goes
// through here so that a seed makes a game repeatable.
//
// It is the POSIX drand48 family's formula (X' = (0x5DEECE66D * X + 11) mod
// 2^48, seeded as (seed << 16) | 0x330E, drawing the high 31 bits), written
// out here rather than taken from the C library, so a seed plays the same game
// with every C library and on every processor the game ships on.
#include <cstdint>

namespace eng {

namespace detail {
inline std::uint64_t& random48State() {
    static std::uint64_t state = 0;  // unseeded, as the C library starts
    return state;
}
}  // namespace detail

// A non-negative 31-bit value.
inline long random48() {
    std::uint64_t& x = detail::random48State();
    x = (0x5DEECE66DULL * x + 0xBULL) & ((1ULL << 48) - 1);
    return static_cast<long>(x >> 17);
}
inline void seedRandom48(long seed) {
    detail::random48State() =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 16) | 0x330EULL;
}

}  // namespace eng
