// The automatic hint of the play screen, stepped frame by frame with real
// touches: the 7-second wait, what restarts it, and the bought hint's fast
// repeat.
#include "ModesFixture.h"

namespace modestest {
namespace {

class HintTest : public ModesFixture {
protected:
    // A level that neither completes nor drains, so only the hint runs.
    void SetUp() override {
        ModesFixture::SetUp();
        open(/*need=*/100000, /*drain=*/0.0f);
    }

    // Steps `s` seconds and returns the times (from the start of the call) at
    // which a hint was shown: the wait jumps back up without a touch.
    std::vector<float> hintsWithin(float s) {
        std::vector<float> at;
        const int n = static_cast<int>(s * 60 + 0.5f);
        for (int i = 1; i <= n; ++i) {
            const float before = layer->getHintCountdown();
            frames(1);
            if (layer->getHintCountdown() > before + 0.05f) at.push_back(i / 60.0f);
        }
        return at;
    }

    // A chain of three drawn now; returns false when the board has none.
    bool drawChainOf(int n) {
        const std::vector<Cell> path = findPath(n);
        if (path.size() != static_cast<std::size_t>(n)) return false;
        draw(path);
        return true;
    }
};

// Hints come 7 s after the last reset and every 7 s after that (within the
// 0.1-second tick they are counted on).
TEST_F(HintTest, AHintEverySevenSecondsAfterAChain) {
    ASSERT_TRUE(drawChainOf(3));
    const std::vector<float> hints = hintsWithin(15);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_NEAR(hints[0], 7.0f, 0.1f);
    EXPECT_NEAR(hints[1] - hints[0], 7.0f, 0.02f);
}

// A released chain of two is no chain: no points, and the wait goes on.
TEST_F(HintTest, AChainOfTwoNeitherScoresNorRestartsTheWait) {
    ASSERT_TRUE(drawChainOf(3));
    const int points = layer->getLevelPoints();
    const int chains = layer->getChainsScored();
    seconds(3);
    settle();
    const float waited = 7.0f - layer->getHintCountdown();
    ASSERT_TRUE(drawChainOf(2));
    EXPECT_EQ(layer->getLevelPoints(), points);
    EXPECT_EQ(layer->getChainsScored(), chains);
    const std::vector<float> hints = hintsWithin(7);
    ASSERT_FALSE(hints.empty());
    EXPECT_NEAR(hints[0] + waited, 7.0f, 0.2f) << "the wait was not restarted";
}

// A bought hint repeats every 1.4 s for 15 s, and 0.1 s after a touch end;
// then the 7-second wait is back.
TEST_F(HintTest, ABoughtHintRepeatsQuicklyForFifteenSeconds) {
    seconds(1);  // the panels are in and the hint button is charged
    ASSERT_TRUE(layer->getHintButton()->isReady());
    tap(layer->getHintButton());
    EXPECT_EQ(layer->getTipsUsed(), 1);
    EXPECT_EQ(std::count(service->events.begin(), service->events.end(), "BonusTip_activated"), 1);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(QvBaseGameLayer::tipsKey()), 1);

    std::vector<float> hints = hintsWithin(4.3f);
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_NEAR(hints[0], 1.4f, 0.12f);  // counted from the frame after the tap
    EXPECT_NEAR(hints[1] - hints[0], 1.4f, 0.02f);

    // A touch end during the fast repeat: the next hint a tick later.
    settle();
    ASSERT_TRUE(drawChainOf(3));
    hints = hintsWithin(0.25f);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_LE(hints[0], 0.2f);

    // Past the 15 s, the wait is 7 s again.
    seconds(16);
    hints = hintsWithin(15);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_NEAR(hints[1] - hints[0], 7.0f, 0.02f);
}

}  // namespace
}  // namespace modestest
