/*
 * Walks the stage table once, checking numbering, thresholds, board names and initial state, then
 * pins a few exact values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StageVO.h"

TEST(StageVO, TableIsConsistent) {
    const auto& stages = StageVO::table();
    int previousPoints = 0;
    for (int i = 0; i < StageVO::kStageCount; ++i) {
        const StageVO& s = stages[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.number, i + 1);
        // Strictly greater, starting from 0: equal thresholds fail, and so does a first stage that
        // needs no points.
        EXPECT_GT(s.needPoints, previousPoints) << "stages open in order";
        previousPoints = s.needPoints;
        EXPECT_EQ(s.levelCount, i == 20 ? 15 : 6);
        // Compares both ways: with 6 levels, slots 0 to 5 must be named and later ones empty but
        // not null, since strlen reads every slot.
        for (int k = 0; k < StageVO::kMaxLevels; ++k)
            EXPECT_EQ(std::strlen(s.levels[k]) > 0, k < s.levelCount)
                << "stage " << s.number << " slot " << k;
        EXPECT_FALSE(s.isOpen);
        EXPECT_TRUE(s.sequence.empty());
    }
    EXPECT_EQ(stages[0].needPoints, 500);
    EXPECT_EQ(stages[20].needPoints, 25000000);
    EXPECT_STREQ(stages[2].levels[2], "1_w");
}
