// The game's 48-bit generator: the drand48 family's formula, the same draws on
// every C library and processor.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Random.h"

namespace {

TEST(Random48, DrawsThePosixFormulaForEverySeed) {
    // First three draws after seeding, worked out from the formula; a seed
    // wider than 32 bits keeps only its low 32, as srand48 does.
    struct Case {
        long seed;
        long draws[3];
    };
    const Case cases[] = {
        {0, {366850414, 1610402240, 206956554}},
        {1, {89400484, 976015093, 1792756325}},
        {20261224, {1731770898, 2092093332, 109239118}},
        {-5, {1754100061, 487370682, 867892294}},
        {0x7fffffffL, {1718042167, 1171047564, 1842382256}},
        {0x123456789L, {1707919128, 174994009, 774796281}},
    };
    for (const Case& c : cases) {
        eng::seedRandom48(c.seed);
        for (long want : c.draws) EXPECT_EQ(eng::random48(), want) << "seed " << c.seed;
    }
}

TEST(Random48, MatchesThisCLibraryDrawForDraw) {
    for (long seed : {3L, 11L, 987654321L}) {
        eng::seedRandom48(seed);
        srand48(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(eng::random48(), lrand48()) << seed << " #" << i;
    }
}

}  // namespace
