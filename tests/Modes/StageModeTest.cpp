// Stage mode: points of a chain, the level bar filling and draining, level
// completion with its stage bonus, game over, and the counters the chains feed.
#include "ModesFixture.h"
#include "QvGameProgressBar.h"
#include "QvGrid.h"
#include "QvScoreWidget.h"
#include "scene/LabelTTF.h"
#include "services/NotificationCenter.h"
#include "ui/ControlButton.h"

namespace modestest {
namespace {

class StageModeTest : public ModesFixture {
protected:
    // `n` records of a drawn chain of one shape (plus `coins` money boosts),
    // as the board hands them over. The records belong to the test.
    QvBaseGameLayer::RecordList chain(int n, int shape = 0, int coins = 0) {
        QvBaseGameLayer::RecordList records;
        for (int i = 0; i < n; ++i) {
            auto* r = new ElementData();
            r->column = i;
            r->elementType = shape;
            r->byPlayer = true;
            r->boostType = i < coins ? BOOST_MONEY : BOOST_NONE;
            records.pushBack(r);
            r->release();
        }
        return records;
    }
    int runScore() const { return QvLevelManager::sharedLevelManager()->getRape(false); }
};

// A chain of three plain elements on the first level is worth
// trunc(6 + 6 × 0.2) = 7; every shuffle adds 0.1 to the multiplier: 7, then 8.
TEST_F(StageModeTest, AChainOfThreeIsWorthSevenThenSevenThenEightAfterShuffles) {
    open(/*need=*/100000, /*drain=*/0.0f);
    for (int expected : {7, 7, 8}) {
        SCOPED_TRACE(expected);
        const std::vector<Cell> path = findPath(3);
        ASSERT_EQ(path.size(), 3u);
        const int before = layer->getLevelPoints();
        draw(path);
        EXPECT_EQ(layer->getLevelPoints() - before, expected);
        settle();
        tap(layer->getShuffleButton());
        EXPECT_TRUE(layer->isRefreshing());
        for (int i = 0; i < 600 && layer->isRefreshing(); ++i) frames(1);
        ASSERT_FALSE(layer->isRefreshing()) << "the shuffle's clear never ended";
        settle();
    }
    EXPECT_EQ(layer->getShufflesUsed(), 3);
    EXPECT_EQ(std::count(service->events.begin(), service->events.end(), "BonusShuffle_activated"),
              3);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(QvBaseGameLayer::shufflesKey()), 3);
}

// With need_elements 30 and no combo, six records fill a tenth of the bar.
TEST_F(StageModeTest, SixRecordsOfThirtyFillATenthOfTheBar) {
    open(/*need=*/30, /*drain=*/0.0f);
    const float before = layer->getProgress();
    layer->onRemoveElements(chain(6), true);
    EXPECT_NEAR(layer->getProgress() - before, 0.1f, 1e-6f);
    // Each tick eases the bar on towards the fill.
    seconds(1);
    EXPECT_NEAR(layer->getLevelBar()->getFill(), layer->getProgress(), 1e-3f);
}

// A drain of 10 takes 0.01 a tick: a full bar is empty at the 100th tick and
// the game is over then, not before.
TEST_F(StageModeTest, ADrainOfTenEmptiesAFullBarInAHundredTicks) {
    open(/*need=*/100000, /*drain=*/10.0f);
    layer->setProgress(1.0f);
    layer->setHold(0);
    int ticks = 0;
    float last = layer->getProgress();
    while (!layer->isGameOver() && ticks < 200) {
        frames(1);
        if (layer->getProgress() != last) {
            ++ticks;
            last = layer->getProgress();
        }
    }
    EXPECT_EQ(ticks, 100);
    EXPECT_TRUE(layer->isGameOver());
}

// Completing a level adds e + 2e·s·t to the run's score.
TEST_F(StageModeTest, ACompletedLevelAddsItsPointsWithTheStageBonus) {
    const struct {
        int stage, points, gameType, added;
    } cases[] = {
        {3, 500, 2, 6500},  // hardcore-type levels double the bonus
        {3, 500, 1, 3500},
        {3, 500, 0, 3500},  // any other type counts as 1
        {0, 500, 2, 500},   // stage 0 has no bonus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage * 1000 + c.gameType);
        QvLevelManager::sharedLevelManager()->currentStage = c.stage;
        open(/*need=*/100000, /*drain=*/0.0f, /*type=*/c.gameType);
        layer->setLevelPoints(c.points);
        const int before = runScore();
        layer->onBarFulled();
        EXPECT_EQ(runScore() - before, c.added);
        EXPECT_EQ(layer->getLevelPoints(), 0);
        seconds(0.5f);
        EXPECT_EQ(layer->getTotalWidget()->getShown(), runScore());
        TearDown();
        SetUp();
    }
}

// A full bar completes the level once: the bar goes to 1, then the clear,
// and the next level starts 2 s later from its preset fill. Chains meanwhile
// (a boost reaction still running, a hurried finger) count nothing.
TEST_F(StageModeTest, AFullBarCompletesTheLevelOnceAndIgnoresLaterChains) {
    open(/*need=*/30, /*drain=*/0.0f);
    const int starts = layer->getLevelStarts();
    const int coins = QvLevelManager::sharedLevelManager()->getMoney();
    layer->setProgress(0.95f);
    layer->onRemoveElements(chain(6), true);
    ASSERT_TRUE(layer->isLevelComplete());
    const int points = layer->getLevelPoints();
    const int removed = layer->getElementsRemoved();

    layer->onRemoveElements(chain(8, 1, /*coins=*/3), true);
    EXPECT_EQ(layer->getLevelPoints(), points);
    EXPECT_EQ(layer->getElementsRemoved(), removed);
    EXPECT_EQ(layer->getPointsRun(), 0);
    EXPECT_EQ(QvLevelManager::sharedLevelManager()->getMoney(), coins);

    // A refresh of the board that ends now does not start a level early.
    eng::NotificationCenter::getInstance().postNotification("FieldIsReady");
    EXPECT_EQ(layer->getLevelStarts(), starts);

    seconds(0.6f);  // the bar is full and the level is counted
    EXPECT_EQ(layer->getLevelsCompletedThisGame(), 1);
    EXPECT_EQ(runScore(), points);
    seconds(1.6f);  // the clear is over and the next level runs
    EXPECT_FALSE(layer->isLevelComplete());
    EXPECT_EQ(layer->getLevelStarts(), starts + 1);
    EXPECT_EQ(layer->getLevelsCompletedThisGame(), 1);
    EXPECT_FLOAT_EQ(layer->getProgress(), layer->levelRecord()->progress);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(
                  QvGameServiceIds::achievement("ACH_LEVELS_COMPLETED")),
              layer->getLevelsCompleted());
}

// At game over the run's score is the completed levels' points: the level
// being played is lost. The high score and total points take it once.
TEST_F(StageModeTest, GameOverKeepsOnlyTheCompletedLevels) {
    open(/*need=*/100000, /*drain=*/50.0f);
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const int total = QvLevelManager::getTotalPoints();
    layer->setLevelPoints(120);
    layer->onBarFulled();
    seconds(2.2f);  // the next level runs
    layer->onRemoveElements(chain(5), true);
    ASSERT_GT(layer->getLevelPoints(), 0);
    for (int i = 0; i < 1200 && !layer->isGameOver(); ++i) frames(1);
    ASSERT_TRUE(layer->isGameOver());
    EXPECT_EQ(runScore(), 120);
    EXPECT_EQ(levels->getHighscore(0), 120);
    EXPECT_EQ(QvLevelManager::getTotalPoints() - total, 120);
    EXPECT_FALSE(layer->getBoard()->isVisible());
    EXPECT_FALSE(eng::TouchDispatcher::getInstance().isRegistered(layer.get()));
}

// Two levels completed less than 5 s apart earn the quick master.
TEST_F(StageModeTest, TwoCompletionsWithinFiveSecondsEarnTheQuickMaster) {
    const struct {
        float apart;
        int earned;
    } cases[] = {{4.0f, 1}, {6.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart);
        open(/*need=*/100000, /*drain=*/0.0f);
        layer->onBarFulled();
        seconds(c.apart);
        layer->onBarFulled();
        EXPECT_EQ(service->count("ACH_QUICK_MASTER"), c.earned);
        TearDown();
        SetUp();
    }
}

// The counters the chains feed, one chain after another.
TEST_F(StageModeTest, ChainsFeedTheRunTheSequenceAndTheTriples) {
    open(/*need=*/100000000, /*drain=*/0.0f);
    // The kind sequence 3, 2, 0, 1, 5, each a chain of three.
    for (int kind : {3, 2, 0, 1, 5}) layer->onRemoveElements(chain(3, kind), true);
    EXPECT_EQ(layer->getSequenceState(), 5);
    EXPECT_EQ(service->count("ACH_KIND_SEQUENCE"), 1);
    EXPECT_EQ(service->count("ACH_FIVE_TRIPLES"), 1) << "five chains of three in a row";
    EXPECT_EQ(service->count("ACH_FAST_CHAINS"), 1) << "five chains within the 3-second window";
    layer->onRemoveElements(chain(3, 3), true);
    EXPECT_EQ(layer->getSequenceState(), 0) << "a chain past the end starts over";

    // The same kind 200 times over: the run counts from the second chain on.
    for (int i = 0; i < 11; ++i) layer->onRemoveElements(chain(20, 4), true);
    EXPECT_EQ(layer->getRunKind(), 4);
    EXPECT_EQ(layer->getRunLength(), 200);
    EXPECT_EQ(service->count("ACH_SAME_KIND_RUN"), 1);
    EXPECT_EQ(service->count("ACH_CHAIN_15"), 11);
    EXPECT_EQ(service->count("ACH_CHAIN_30"), 0);
    EXPECT_EQ(layer->getTriplesRun(), 0);
    EXPECT_GT(service->count("ACH_POINTS_RUN"), 0);
}

// The board's own records carry the shape of a drawn chain, which is what
// the run and the sequence follow.
TEST_F(StageModeTest, ADrawnChainCountsAsItsShape) {
    open(/*need=*/100000, /*drain=*/0.0f);
    const std::vector<Cell> path = findPath(3);
    ASSERT_EQ(path.size(), 3u);
    const int shape = logic()->elementAt(path[0].first, path[0].second)->getElementType();
    draw(path);
    EXPECT_EQ(layer->getRunKind(), shape);
}

// Tapping the level bar hides its number; tapping again shows it.
TEST_F(StageModeTest, TappingTheLevelBarTogglesItsNumber) {
    open(/*need=*/100000, /*drain=*/0.0f);
    seconds(0.5f);
    QvGameProgressBar* bar = layer->getLevelBar();
    EXPECT_TRUE(bar->getNumber()->isVisible());
    tap(bar->getToggle());
    EXPECT_FALSE(bar->getNumber()->isVisible());
    tap(bar->getToggle());
    EXPECT_TRUE(bar->getNumber()->isVisible());
}

}  // namespace
}  // namespace modestest
