// The endless modes: the score kept under "mini_%1" and shown at once when the
// mode comes back, every chain worth n(n-1) plus its boosts' bonus whatever the
// level starts, and the mode's own score achievements.
#include "ModesFixture.h"
#include "QvMiniGameLayer.h"
#include "QvScoreWidget.h"
#include "services/NotificationCenter.h"

namespace modestest {
namespace {

class MiniModesTest : public ModesFixture {
protected:
    QvMiniGameLayer* openMini(GameMode mode, bool thenSettle = true) {
        QvMiniGameLayer* mini = QvMiniGameLayer::create(mode);
        EXPECT_TRUE(mini);
        if (mini) enter(mini, thenSettle);
        return mini;
    }
    // The screen goes as the menu replaces it: the scene is dropped.
    void leaveScreen() {
        shown = nullptr;
        scene = nullptr;
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setRenderer(&renderer);
        eng::TouchDispatcher::getInstance().removeAllDelegates();
    }
    static int stored(GameMode mode) {
        return eng::UserDefault::getInstance().getIntegerForKey(QvMiniGameLayer::storeKey(mode),
                                                                -1);
    }
};

// Left at 12 345, the game shows 12 345 the moment it is entered again and
// goes on from it; every chain is on the disk at once, and the layer's going
// writes the same. The other endless modes keep their own scores.
TEST_F(MiniModesTest, AGameLeftAt12345ComesBackShowingItAtOnceAndGoesOn) {
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey("mini_3", 12345);
    store.flush();

    QvMiniGameLayer* mini = openMini(MODE_CASUAL, /*thenSettle=*/false);
    ASSERT_TRUE(mini);
    // The first frame of the screen already shows it; no count from 0.
    EXPECT_EQ(mini->getScore(), 12345);
    EXPECT_STREQ(mini->getScoreWidget()->getLabel()->getString(), "12 345");
    frames(1);
    EXPECT_EQ(mini->getScoreWidget()->getShown(), 12345);
    settle();

    const std::vector<Cell> path = findPath(3);
    ASSERT_EQ(path.size(), 3u);
    draw(path);
    ASSERT_EQ(mini->getChainsScored(), 1);
    EXPECT_EQ(mini->getScore(), 12351);
    // Written through already: a process killed now keeps the chain.
    eng::UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(stored(MODE_CASUAL), 12351);

    leaveScreen();
    EXPECT_EQ(stored(MODE_CASUAL), 12351);
    EXPECT_EQ(stored(MODE_WHITE), -1) << "another mode's key is not touched";

    mini = openMini(MODE_CASUAL, /*thenSettle=*/false);
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->getScore(), 12351);
    EXPECT_STREQ(mini->getScoreWidget()->getLabel()->getString(), "12 351");
    leaveScreen();

    mini = openMini(MODE_WHITE);
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->getScore(), 0);
}

// A chain of three plain elements is worth 6 in every endless mode at any
// time: no level multiplier, however many boards (level starts) came before;
// a boost's victims add their score group, coins are counted, a chain being
// drawn (a preview) adds nothing. Each chain reports the mode's own three
// score achievements.
TEST_F(MiniModesTest, AChainOfThreeIsWorthSixInEveryEndlessModeAtAnyTime) {
    const struct {
        GameMode mode;
        const char* variant;
    } modes[] = {{MODE_WHITE, "white"}, {MODE_HARDCORE, "hardcore"}, {MODE_CASUAL, "casual"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.variant);
        QvMiniGameLayer* mini = openMini(m.mode);
        ASSERT_TRUE(mini);
        for (int round = 0; round < 3; ++round) {
            const int before = mini->getScore();
            mini->onRemoveElements(makeRecords(3), true);
            EXPECT_EQ(mini->getScore() - before, 6)
                << "after " << mini->getLevelStarts() << " starts";
            // A new board, as a shuffle or a stuck board brings.
            ASSERT_TRUE(mini->refreshField(nullptr));
            for (int i = 0; i < 600 && mini->isRefreshing(); ++i) frames(1);
            ASSERT_FALSE(mini->isRefreshing());
        }
        const int before = mini->getScore();
        const int coins = QvLevelManager::sharedLevelManager()->getMoney();
        mini->onRemoveElements(makeRecords(4, 2, 15, 1), true);
        EXPECT_EQ(mini->getScore() - before, 12 + 30);
        EXPECT_EQ(QvLevelManager::sharedLevelManager()->getMoney() - coins, 1);
        mini->onRemoveElements(makeRecords(10), false);
        mini->onRemoveElements(makeRecords(0), true);
        EXPECT_EQ(mini->getScore() - before, 42);
        EXPECT_EQ(stored(m.mode), mini->getScore());

        for (const char* goal : {"ACH_SCORE_100K", "ACH_SCORE_1M", "ACH_SCORE_10M"}) {
            const std::string own = QvGameServiceIds::achievement(goal, m.variant);
            EXPECT_EQ(std::count_if(service->achievements.begin(), service->achievements.end(),
                                    [&](const auto& a) { return a.first == own; }),
                      5)
                << goal << ": the entry and the four chains";
        }
        service->achievements.clear();
        leaveScreen();
    }
}

}  // namespace
}  // namespace modestest
