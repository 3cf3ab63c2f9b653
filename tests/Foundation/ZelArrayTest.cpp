#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "base/Random.h"
#include "zelArray.h"
#include "zelString.h"

namespace {

zelArray<int> iota(int n) {
    zelArray<int> a;
    for (int i = 0; i < n; ++i) a.Add(i);
    return a;
}

// Length of the cycle of the permutation (a holds iota's values) through 0.
int cycleLengthThroughZero(const zelArray<int>& a) {
    int length = 0, at = 0;
    do {
        at = a[static_cast<std::size_t>(at)];
        ++length;
    } while (at != 0 && length <= a.count());
    return length;
}

}  // namespace

TEST(ZelArray, AddAppendRemoveSwap) {
    zelArray<zelString> a;
    EXPECT_EQ(a.Add("first"), 0);
    EXPECT_EQ(a.Add("second"), 1);
    a.Append(a);  // appending to itself doubles it
    ASSERT_EQ(a.count(), 4);
    EXPECT_EQ(a[2].getString(), "first");
    a.RemoveAt(0);
    EXPECT_EQ(a[0].getString(), "second");
    EXPECT_EQ(a.count(), 3);
    a.Swap(0, 2);
    EXPECT_EQ(a[0].getString(), "second");
    EXPECT_EQ(a[1].getString(), "first");
    EXPECT_EQ(a[2].getString(), "second");
}

TEST(ZelArray, ShuffleIsAlwaysOneCycleThroughEveryElement) {
    eng::seedRandom48(1234);
    for (int n = 2; n <= 16; ++n) {
        for (int trial = 0; trial < 200; ++trial) {
            zelArray<int> a = iota(n);
            a.Shuffle();
            for (int i = 0; i < n; ++i) ASSERT_NE(a[static_cast<std::size_t>(i)], i) << "n=" << n;
            ASSERT_EQ(cycleLengthThroughZero(a), n) << "n=" << n;
        }
    }
}

TEST(ZelArray, ShuffleOfFewElements) {
    zelArray<int> none;
    none.Shuffle();
    EXPECT_TRUE(none.empty());
    zelArray<int> one = iota(1);
    one.Shuffle();
    EXPECT_EQ(one[0], 0);
    eng::seedRandom48(7);
    for (int trial = 0; trial < 20; ++trial) {
        zelArray<int> two = iota(2);
        two.Shuffle();
        EXPECT_EQ(two[0], 1);
        EXPECT_EQ(two[1], 0);
    }
}

TEST(ZelArray, ShuffleDrawsEveryCycleAlikeAndRepeatsUnderASeed) {
    // Four elements have (4 - 1)! = 6 cyclic orders; each should come up about
    // equally often.
    eng::seedRandom48(42);
    std::map<std::vector<int>, int> seen;
    const int trials = 6000;
    for (int t = 0; t < trials; ++t) {
        zelArray<int> a = iota(4);
        a.Shuffle();
        ++seen[a.raw()];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }

    eng::seedRandom48(99);
    zelArray<int> first = iota(10);
    first.Shuffle();
    eng::seedRandom48(99);
    zelArray<int> again = iota(10);
    again.Shuffle();
    EXPECT_EQ(first, again);
}

// Another shuffle that keeps every property above (one cycle, no fixed place,
// every cycle alike) would still pass them; this pins the permutation itself,
// worked out by hand from the generator's first draws after srand48(5):
// 1127084414, 585950151, 1693504463, 425350459, then 1112896873.
//   i = 0: j = 1 + 1127084414 % 4 = 3   ->  3 1 2 0 4
//   i = 1: j = 2 + 585950151 % 3 = 2    ->  3 2 1 0 4
//   i = 2: j = 3 + 1693504463 % 2 = 4   ->  3 2 4 0 1
//   i = 3: j = 4 + 425350459 % 1 = 4    ->  3 2 4 1 0
TEST(ZelArray, ShuffleIsThePermutationItsDrawsMake) {
    eng::seedRandom48(5);
    zelArray<int> a = iota(5);
    a.Shuffle();
    EXPECT_EQ(a.raw(), (std::vector<int>{3, 2, 4, 1, 0}));
    EXPECT_EQ(eng::random48(), 1112896873) << "one draw per swap, the last one too";
}
