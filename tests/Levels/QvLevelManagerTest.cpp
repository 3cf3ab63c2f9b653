/*
 * Drives the level manager through tutorial, stage and mini-game play and checks the boards it
 * hands out and the progress it stores. Every fixture test runs in its own temporary directory,
 * which holds both the settings file and, where needed, level files written by the helpers. The
 * usual path is to prepare the store and the files, build the manager, call reset for a mode, and
 * then alternate getCurrentLevel and levelUp. Which file was loaded is read from the captured log,
 * and random draws repeat because the generator is seeded. The store, the file paths and the
 * generator are shared by the whole process, so the fixture sets them up and restores the paths
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "OwnedLevel.h"
#include "PlatformWrapper.h"
#include "QvConstants.h"
#include "QvLevelManager.h"
#include "SilentPlatformBackend.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/FileUtils.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

using eng::UserDefault;
using qvtest::OwnedLevel;

namespace {

// Must match the manager's log text exactly, since loadedNames finds the loaded files by this
// prefix.
const std::string kLoadPrefix = "run next level with name ";

// Builds a level with a single field and one drop line along its bottom edge. A call with 4
// columns gives the line (0, 0) to (4, 0) with orientation 0.
std::string levelJson(int columns, int rows, int kinds, int gameType, double timeFactor = 1.5) {
    return "{\"time_factor\": " + std::to_string(timeFactor) +
           ", \"need_elements\": 40, \"game_type\": " + std::to_string(gameType) +
           ", \"moving_type\": 0, \"elements_type_count\": " + std::to_string(kinds) +
           ", \"fields\": [{\"colums\": " + std::to_string(columns) +
           ", \"rows\": " + std::to_string(rows) +
           ", \"rotate\": 0, \"drop_matrix\": [{\"sX\": 0, \"sY\": 0, \"eX\": " +
           std::to_string(columns) + ", \"eY\": 0, \"or\": 0}]}]}";
}

// The level files a run asked for, in order.
std::vector<std::string> loadedNames(const eng::LogCapture& log) {
    std::vector<std::string> names;
    for (const auto& line : log.lines())
        if (line.starts_with(kLoadPrefix)) names.push_back(line.substr(kLoadPrefix.size()));
    return names;
}

// Turns a name from the stage table into the path the manager logs: "6" becomes
// levels/level_6.json.
std::string stageLevelName(const std::string& name) {
    return "levels/level_" + name + ".json";
}

using qvtest::ChildResult;

// Runs the level manager's helper program with the given arguments.
ChildResult runChild(const std::vector<std::string>& args) {
    return qvtest::runChild(QV_LEVELS_CHILD, args);
}

// Gives each test an empty settings file path, a private resource root and a lazily built manager,
// so that no progress or level file leaks from one test into the next.
class QvLevelManagerTest : public ::testing::Test {
protected:
    // The shared store is purged before its path changes, so the test starts without values cached
    // by an earlier one. The old resource root and search paths are saved first because TearDown
    // has to put them back.
    void SetUp() override {
        UserDefault::purgeSharedUserDefault();
        settingsPath_ = dir_.file("settings.json");
        UserDefault::setFilePath(settingsPath_);
        auto& files = eng::FileUtils::getInstance();
        savedRoot_ = files.getResourceRoot();
        savedPaths_ = files.getSearchPaths();
        files.setResourceRoot(dir_.path());
        files.setSearchPaths({""});
        // A fixed seed makes shuffles and cell draws repeat from run to run; some expectations
        // below depend on that.
        eng::seedRandom48(1234);
    }
    // The manager goes first, while the store and the paths it was built over are still in place.
    void TearDown() override {
        if (manager_) manager_->release();
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath("");
        auto& files = eng::FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
    }

    static UserDefault& store() { return UserDefault::getInstance(); }

    // A manager built over whatever the store holds now.
    QvLevelManager& manager() {
        // Built on first use, so a test can fill the store beforehand and have the constructor see
        // those values. Later calls return the same object.
        if (!manager_) manager_ = new QvLevelManager();
        return *manager_;
    }
    // Imitates a new start of the game: the old manager and the in-memory store are both dropped,
    // then a manager is built over a fresh store. References obtained from earlier manager() calls
    // must not be used after this.
    QvLevelManager& restartedManager() {
        if (manager_) manager_->release();
        manager_ = nullptr;
        UserDefault::purgeSharedUserDefault();
        return manager();
    }

    void writeLevel(const std::string& name, const std::string& json) {
        qvtest::writeFile(dir_.file(name), json);
    }
    // Tutorial files are numbered from 1, while the steps in the tests count from 0. All of them
    // get the same size and six kinds of element.
    void writeTutorial(int columns, int rows) {
        for (int i = 1; i <= QvLevelManager::kTutorialSteps; ++i)
            writeLevel("levels/tutorial_level_" + std::to_string(i) + ".json",
                       levelJson(columns, rows, 6, MODE_STAGES));
    }
    // Takes the level names from the game's own stage table, so each file the stage asks for
    // exists. The boards are 3 x 3 with four kinds.
    void writeStage(int stage) {
        const StageVO& s = StageVO::table()[static_cast<std::size_t>(stage)];
        for (int k = 0; k < s.levelCount; ++k)
            writeLevel(stageLevelName(s.levels[k]), levelJson(3, 3, 4, MODE_STAGES));
    }
    // A stored 0 marks the tutorial as done. The tests call this before they build their manager.
    void skipTutorial() { store().setIntegerForKey("IS_FIRST_START", 0); }

    qvtest::TempDir dir_;
    std::string settingsPath_;
    // Holds the fixture's one reference; null until manager() is first called, which TearDown
    // allows for.
    QvLevelManager* manager_ = nullptr;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// Covers both halves of construction: an empty store yields the defaults, and a filled one is read
// back in full by a second manager.
TEST_F(QvLevelManagerTest, StartsFromTheStoredProgressOrTheDefaults) {
    {
        QvLevelManager& fresh = manager();
        EXPECT_TRUE(fresh.isFirstStart());
        EXPECT_EQ(fresh.getMoney(), 0);
        EXPECT_EQ(fresh.getMaximumAchievedLevel(), 0);
        EXPECT_EQ(fresh.getHighscore(0), 0);
        EXPECT_EQ(fresh.currentStage, 0);
        EXPECT_FALSE(fresh.stages[0].isOpen);
        // The last stage, index 20, has a sequence of 15 levels, unlike the six of the first
        // stage.
        EXPECT_EQ(fresh.stages[20].sequence.count(), 15);
    }

    store().setIntegerForKey("coins", 17);
    store().setIntegerForKey("max_level", 12);
    store().setIntegerForKey("record_0", 900);
    store().setIntegerForKey("record_20", 5);
    // The number in a mini key is the value of the game mode, so mini_1 belongs to MODE_WHITE and
    // mini_6 to MODE_CASUAL_STEP.
    store().setIntegerForKey("mini_1", 1000);
    store().setIntegerForKey("mini_6", 42);
    store().setIntegerForKey("total_progress", 5000);
    store().setIntegerForKey("IS_FIRST_START", 0);
    // Puts the values into the file before restartedManager drops the store held in memory.
    store().flush();
    QvLevelManager& loaded = restartedManager();
    EXPECT_FALSE(loaded.isFirstStart());
    EXPECT_EQ(loaded.getMoney(), 17);
    EXPECT_EQ(loaded.getMaximumAchievedLevel(), 12);
    EXPECT_EQ(loaded.getHighscore(0), 900);
    EXPECT_EQ(loaded.getHighscore(1), 0);
    EXPECT_EQ(loaded.getHighscore(20), 5);
    EXPECT_EQ(loaded.getMiniRecord(MODE_WHITE), 1000);
    EXPECT_EQ(loaded.getMiniRecord(MODE_CASUAL_STEP), 42);
    EXPECT_EQ(loaded.getMiniRecord(MODE_HARDCORE), 0);
    // The stored total of 5000 opens the first three stages while the manager is being built,
    // without a call to addGetTotalPoints.
    EXPECT_TRUE(loaded.stages[2].isOpen);
    EXPECT_FALSE(loaded.stages[3].isOpen);
}

// What one process earns is what the next one starts from: the parent makes
// progress and never flushes by itself, and a second process reads the file.
TEST_F(QvLevelManagerTest, ProgressSurvivesARealRestart) {
    writeTutorial(4, 4);
    writeStage(0);
    QvLevelManager& levels = manager();
    // Plays through the tutorial in the normal way; the board requested after this loop is the one
    // that clears the first-start flag.
    for (int step = 0; step < QvLevelManager::kTutorialSteps; ++step) {
        OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
        levels.levelUp(MODE_STAGES);
    }
    OwnedLevel firstStageBoard(levels.getCurrentLevel(MODE_STAGES));
    levels.addGetTotalPoints(600);
    levels.addMoney(5);
    EXPECT_TRUE(levels.setHighscore(900, 0));
    EXPECT_TRUE(levels.setMaximumAchievedLevel(40));

    // The second process sees only the settings file, so this passes only if the progress has
    // reached the disk by now. The 600 points lie above the 500 needed for the first stage, hence
    // open=1.
    ChildResult read = runChild({settingsPath_, dir_.path(), "state"});
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out,
              "total=600\nopen=1\nbonus=0\ncoins=5\nmax_level=40\nfirst_start=0\nrecord_0=900\n");

    // And the other way round: a process adds to it, the next one sees the sum.
    ChildResult write = runChild({settingsPath_, dir_.path(), "points", "1500", "coins", "3",
                                  "record", "20", "77", "record", "0", "900"});
    ASSERT_EQ(write.exitCode, 0);
    read = runChild({settingsPath_, dir_.path(), "state"});
    ASSERT_EQ(read.exitCode, 0);
    // The sums are 600 + 1500 = 2100 points, which passes the 2000 mark and opens a second stage,
    // and 5 + 3 = 8 coins. Sending 900 again for record 0 changes nothing, and record 20 is new.
    EXPECT_EQ(read.out,
              "total=2100\nopen=2\nbonus=0\ncoins=8\nmax_level=40\nfirst_start=0\n"
              "record_0=900\nrecord_20=77\n");
}

// Compares each tutorial board with a drawing in letters. The shapes behind the letters are
// random, so the test checks only that equal letters share a shape and that the required letters
// differ, and repeats this under three seeds.
TEST_F(QvLevelManagerTest, TheFirstFiveBoardsAreTheTutorialSteps) {
    struct Step {
        std::vector<std::string> rows;  // top row first; '.' keeps the random cell
        std::map<std::pair<int, int>, int> boosts;
        bool allDifferent;  // otherwise only every letter differs from A
    };
    // The boost keys are column and row with row 0 at the bottom, while the drawings list the top
    // row first. In the fourth step {0, 3} is therefore the first letter of the first string.
    const std::vector<Step> steps = {
        {{"AAA"}, {}, false},
        {{"BAB", "ABA"}, {}, false},
        {{"AAA", "ABA", "AAA"}, {}, false},
        {{"ECBA", "EDCB", "CBDE", "AAAA"},
         {{{0, 0}, BOOST_COLUMN}, {{3, 0}, BOOST_ROW}, {{0, 3}, BOOST_ROW}, {{3, 3}, BOOST_COLUMN}},
         true},
        {{"AAAA", "GHAH", "FAGF", "AAAA"}, {}, false},
    };
    writeTutorial(5, 5);
    writeStage(0);
    QvLevelManager& levels = manager();

    for (int seed : {1, 2, 3}) {
        eng::seedRandom48(seed);
        // While the first-start flag is still set, a reset rewinds to the first tutorial board,
        // which lets every seed replay all the steps.
        levels.reset(MODE_STAGES, true);
        for (int step = 0; step < QvLevelManager::kTutorialSteps; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            eng::LogCapture log;
            OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
            EXPECT_EQ(loadedNames(log),
                      std::vector<std::string>{"levels/tutorial_level_" + std::to_string(step + 1) +
                                               ".json"});
            // The files written above say MODE_STAGES and a time factor of 1.5, so the type and
            // the factor checked here come from the manager and not from the file.
            EXPECT_EQ(board->game_type, MODE_TUTORIAL);
            EXPECT_EQ(board->time_factor, 0.0f);
            EXPECT_EQ(board->progress, 0.5f);
            EXPECT_EQ(board->level, step);

            const Step& want = steps[static_cast<std::size_t>(step)];
            // Remembers the shape found for each letter on this board; it starts empty for each
            // step because the shapes are drawn anew.
            std::map<char, int> shapeOf;
            const int height = static_cast<int>(want.rows.size());
            for (int r = 0; r < height; ++r) {
                // Flips the drawing, whose first string is the top row. For {"BAB", "ABA"} the
                // height is 2, so r = 0 reads index 1, "ABA".
                const std::string& line = want.rows[static_cast<std::size_t>(height - 1 - r)];
                for (int c = 0; c < static_cast<int>(line.size()); ++c) {
                    char letter = line[static_cast<std::size_t>(c)];
                    const ElementData& cell = board.cell(c, r);
                    // Only cells covered by the drawing are compared; the rest of the 5 x 5 board
                    // may hold anything.
                    auto boost = want.boosts.find({c, r});
                    EXPECT_EQ(cell.boostType,
                              boost == want.boosts.end() ? BOOST_NONE : boost->second)
                        << "cell " << c << "," << r;
                    EXPECT_EQ(cell.colorType, cell.elementType) << "cell " << c << "," << r;
                    // emplace leaves an existing entry alone, so known is the first shape seen for
                    // the letter and later cells are compared with it.
                    auto [known, added] = shapeOf.emplace(letter, cell.elementType);
                    EXPECT_EQ(known->second, cell.elementType)
                        << "letter " << letter << " at " << c << "," << r;
                }
            }
            for (auto [letter, shape] : shapeOf) {
                EXPECT_GE(shape, 0);
                EXPECT_LT(shape, 6);
                // The test letter < other visits each pair once. Because A sorts before the other
                // letters, letter == 'A' is enough to compare it with all of them when the step
                // does not ask for full difference.
                for (auto [other, otherShape] : shapeOf)
                    if (letter < other && (want.allDifferent || letter == 'A')) {
                        EXPECT_NE(shape, otherShape) << letter << " and " << other;
                    }
            }
            levels.levelUp(MODE_STAGES);
        }
        EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("IS_FIRST_START", 1), 1)
            << "the tutorial only ends when the sixth board is asked for";
        EXPECT_TRUE(levels.isFirstStart());

        // Asking for a sixth board ends the tutorial for good, so only the last seed may go on.
        if (seed != 3) continue;  // the next seed replays the tutorial from its first board

        eng::LogCapture log;
        OwnedLevel sixth(levels.getCurrentLevel(MODE_STAGES));
        EXPECT_EQ(loadedNames(log), std::vector<std::string>{"levels/level_1.json"});
        EXPECT_FALSE(levels.isFirstStart());
        EXPECT_EQ(store().getIntegerForKey("IS_FIRST_START", 1), 0);
        EXPECT_EQ(sixth->game_type, MODE_STAGES);
        // The level file says 1.5, but a stage board takes its pace from the manager, which begins
        // at 1.
        EXPECT_EQ(sixth->time_factor, 1.0f);
        // The five tutorial steps do not count toward the stage: both counters stand at zero for
        // its first board.
        EXPECT_EQ(levels.getLevelIndex(), 0);
        EXPECT_EQ(levels.getLevelsPassed(), 0);
    }
}

// The first lesson needs three equal cells in a row, but the board is 2 x 1. The two cells that
// exist still get the same shape, and the shortage is logged with the step number counted from 1.
TEST_F(QvLevelManagerTest, ATutorialBoardTooSmallForItsLessonIsClipped) {
    writeLevel("levels/tutorial_level_1.json", levelJson(2, 1, 6, MODE_STAGES));
    eng::LogCapture log;
    OwnedLevel board(manager().getCurrentLevel(MODE_STAGES));
    ASSERT_EQ(board->level_map.count(), 2);
    ASSERT_EQ(board->level_map[0].count(), 1);
    EXPECT_EQ(board.cell(0, 0).elementType, board.cell(1, 0).elementType);
    EXPECT_TRUE(log.contains("tutorial board 1 is 2x1, too small"));
}

// Stage 1 from the start: the table's order with the level-bar pace rising,
// then each further round reshuffled and never opening with the level just
// played; a finished game puts the table order back.
TEST_F(QvLevelManagerTest, AStageIsPlayedInTableOrderThenReshuffled) {
    // One value per board, running on across rounds: the first six belong to the table order, and
    // n = 6 opens the second round at 12. Boards after the thirteenth are not checked for pace.
    const std::vector<float> pace = {1, 2, 4, 6, 6, 8, 12, 10, 12, 18, 14, 16, 18};
    const std::vector<std::string> tableOrder = {"1", "6", "4", "2", "9", "7"};
    skipTutorial();
    writeStage(0);
    QvLevelManager& levels = manager();
    levels.reset(MODE_STAGES, true);

    eng::LogCapture log;
    for (int n = 0; n < 60; ++n) {
        OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
        // The level index wraps after six boards, so n = 7 is level 1 of the second round.
        EXPECT_EQ(board->level, n % 6);
        EXPECT_EQ(board->progress, 0.5f);
        if (n < static_cast<int>(pace.size())) {
            EXPECT_EQ(board->time_factor, pace[n]) << "n = " << n;
        }
        levels.levelUp(MODE_STAGES);
        // The first levelUp in stage mode stores 7 as the maximum level.
        if (n == 0) {
            EXPECT_EQ(store().getIntegerForKey("max_level"), 1 * 6 + 1);
        }
    }
    std::vector<std::string> played = loadedNames(log);
    ASSERT_EQ(played.size(), 60u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(played[k], stageLevelName(tableOrder[k]));
    std::vector<std::string> wanted;
    for (const auto& name : tableOrder) wanted.push_back(stageLevelName(name));
    std::sort(wanted.begin(), wanted.end());
    // Sixty boards make ten rounds of six. Round 0 was compared with the table order above, so
    // this loop takes the other nine.
    for (int round = 1; round < 10; ++round) {
        std::vector<std::string> names(played.begin() + round * 6, played.begin() + round * 6 + 6);
        // Compared before the sort below, which would lose the playing order. In round 1 this sets
        // played[6] against played[5].
        EXPECT_NE(names.front(), played[round * 6 - 1]) << "round " << round;
        // Sorting removes the order, so the comparison proves that every level occurs exactly once
        // in the round.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, wanted) << "round " << round << " plays each level once";
    }
    EXPECT_NE(played[6], stageLevelName("7"));

    levels.addGetTotalPoints(0);
    levels.reset(MODE_STAGES, true);
    // Clears the sixty earlier loads so that only the board after the reset is listed.
    log.clear();
    OwnedLevel again(levels.getCurrentLevel(MODE_STAGES));
    EXPECT_EQ(loadedNames(log), std::vector<std::string>{stageLevelName("1")});
}

// A levelUp whose mode differs from the current one does not store a maximum, yet it still counts
// as a passed level. The second call, in the matching mode, therefore yields 2 * 6 + 2 = 14 and
// not 7.
TEST_F(QvLevelManagerTest, LevelUpInAnotherModeLeavesTheMaximumLevel) {
    skipTutorial();
    QvLevelManager& levels = manager();
    levels.reset(MODE_WHITE, true);
    levels.levelUp(MODE_STAGES);
    EXPECT_EQ(levels.getMaximumAchievedLevel(), 0);
    levels.levelUp(MODE_WHITE);
    EXPECT_EQ(levels.getMaximumAchievedLevel(), 2 * 6 + 2);
}

TEST_F(QvLevelManagerTest, StagesOpenAsTheTotalGrows) {
    struct Case {
        int total;
        int open;
        bool bonus;
    };
    // The totals sit on both sides of a threshold: 499 and 500 around the first stage, 1999 just
    // below the second, and 24999999 and 25000000 around the last, which also sets the bonus flag.
    for (const Case& c : {Case{499, 0, false}, Case{500, 1, false}, Case{1999, 1, false},
                          Case{24999999, 20, false}, Case{25000000, 21, true}}) {
        // Every case starts from a zero total and a new manager, so stages opened by the previous
        // case cannot be counted again.
        store().setIntegerForKey("total_progress", 0);
        QvLevelManager& levels = restartedManager();
        EXPECT_EQ(levels.addGetTotalPoints(c.total), c.total);
        EXPECT_EQ(store().getIntegerForKey("total_progress"), c.total);
        int open = 0;
        for (int i = 0; i < StageVO::kStageCount; ++i) {
            EXPECT_EQ(levels.stages[i].isOpen, i < c.open) << "total " << c.total << " stage " << i;
            open += levels.stages[i].isOpen;
        }
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(levels.bonusStageOpen, c.bonus) << "total " << c.total;
    }
}

// Separates the stored total from the open flags: getTotalPoints reads the store directly, whereas
// the flags change only once addGetTotalPoints runs, even with 0 points.
TEST_F(QvLevelManagerTest, AddingNothingRereadsTheStoredTotal) {
    QvLevelManager& levels = manager();
    EXPECT_FALSE(levels.stages[1].isOpen);
    store().setIntegerForKey("total_progress", 2000);  // written behind its back
    EXPECT_EQ(QvLevelManager::getTotalPoints(), 2000);
    EXPECT_EQ(levels.addGetTotalPoints(0), 2000);
    EXPECT_TRUE(levels.stages[1].isOpen);
    EXPECT_FALSE(levels.stages[2].isOpen);
}

TEST_F(QvLevelManagerTest, TheTotalStopsAtTheTopInsteadOfWrappingRound) {
    // Adding 1000 to INT_MAX - 10 does not fit in an int; the sum has to stay at INT_MAX, both in
    // the return value and in the store.
    store().setIntegerForKey("total_progress", INT_MAX - 10);
    QvLevelManager& levels = manager();
    EXPECT_EQ(levels.addGetTotalPoints(1000), INT_MAX);
    EXPECT_TRUE(levels.bonusStageOpen);
    EXPECT_EQ(store().getIntegerForKey("total_progress"), INT_MAX);
}

TEST_F(QvLevelManagerTest, RunningScoreAndTheRestoreOfAStoredValue) {
    // firstAnswer is what the first restoring call returns, and partsEntered is how many score
    // parts that call adds. The two differ in meaning for moves games, which show a stored value
    // without carrying it on.
    struct Case {
        GameMode mode;
        int stored;
        int firstAnswer;
        int partsEntered;
    };
    const Case cases[] = {
        {MODE_WHITE, 1000, 1000, 2},  {MODE_HARDCORE, 2, 2, 2},
        {MODE_CASUAL, 1, 1, 1},  // one cannot be split in two: one part
        {MODE_CASUAL, 0, 0, 0},       {MODE_WHITE, -2, 0, 0},  // corrupt: nothing restored
        {MODE_WHITE_STEP, 42, 42, 0},  // a moves game's record is shown, not continued
        {MODE_STAGES, 500, 0, 0},      // stage mode has nothing to restore
        {MODE_TUTORIAL, 500, 0, 0},
    };
    skipTutorial();
    for (const Case& c : cases) {
        for (int seed : {1, 7, 99}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " stored " + std::to_string(c.stored) +
                         " seed " + std::to_string(seed));
            eng::seedRandom48(seed);
            // Writes the same value under all the mini keys, so the result depends on the mode's
            // rules and not on which key it reads.
            for (int m = MODE_WHITE; m <= MODE_CASUAL_STEP; ++m)
                store().setIntegerForKey("mini_" + std::to_string(m), c.stored);
            QvLevelManager& levels = manager();
            // One manager serves all cases, so the reset has to clear the score and parts of the
            // case before and pick up the new stored value.
            levels.reset(c.mode, true);
            EXPECT_EQ(levels.getRape(false), 0);
            EXPECT_TRUE(levels.getScoreParts().empty()) << "only a restoring call enters parts";

            EXPECT_EQ(levels.getRape(true), c.firstAnswer);
            ASSERT_EQ(levels.getScoreParts().count(), c.partsEntered);
            for (int part : levels.getScoreParts()) EXPECT_GE(part, 0);
            // The part of the stored value that really enters the running score. For MODE_WHITE
            // with 1000 it is 1000, but for MODE_WHITE_STEP with 42 it is 0, although 42 was the
            // first answer.
            const int base = c.partsEntered ? c.stored : 0;
            EXPECT_EQ(levels.getRape(false), base);

            levels.addRape(30, true);
            levels.addRape(5, false);
            // A second restoring call must not add the stored value again. MODE_WHITE with 1000
            // gives 1000 + 30 + 5 = 1035, and MODE_WHITE_STEP now answers 35 instead of 42.
            EXPECT_EQ(levels.getRape(true), base + 35);
            EXPECT_EQ(levels.getRape(false), base + 35);
        }
    }
}

TEST_F(QvLevelManagerTest, ResetKeepsOrClearsTheScoreAndRereadsStoredValues) {
    skipTutorial();
    QvLevelManager& levels = manager();
    levels.reset(MODE_WHITE, true);
    levels.addRape(70, false);
    levels.levelUp(MODE_WHITE);
    // Written after the manager was built, so the 300 expected at the end can only come from reset
    // reading the store again.
    store().setIntegerForKey("mini_2", 300);  // a mini game ended and saved its score

    // With false the score survives while the level counters go back to zero. The kept 70 then
    // also wins over the stored 300, which appears only after a reset that clears the score.
    levels.reset(MODE_HARDCORE, false);
    EXPECT_EQ(levels.getLevelIndex(), 0);
    EXPECT_EQ(levels.getLevelsPassed(), 0);
    EXPECT_EQ(levels.getCurrentMode(), MODE_HARDCORE);
    EXPECT_EQ(levels.getRape(true), 70);
    levels.reset(MODE_HARDCORE, true);
    EXPECT_EQ(levels.getRape(true), 300);
}

TEST_F(QvLevelManagerTest, RecordsCoinsAndTheMaximumLevelAreWrittenThrough) {
    QvLevelManager& levels = manager();
    EXPECT_TRUE(levels.setHighscore(900, 0));
    EXPECT_FALSE(levels.setHighscore(900, 0)) << "equal is not a new record";
    EXPECT_FALSE(levels.setHighscore(899, 0));
    EXPECT_TRUE(levels.setHighscore(901, 0));
    EXPECT_TRUE(levels.setHighscore(77, 20));
    EXPECT_EQ(levels.getHighscore(0), 901);
    EXPECT_EQ(store().getIntegerForKey("record_0"), 901) << "keys use the 0-based stage index";
    EXPECT_FALSE(store().hasKey("record_1"));
    EXPECT_EQ(store().getIntegerForKey("record_20"), 77);
    EXPECT_FALSE(store().hasKey("record_21"));

    levels.addMoney(5);
    levels.addMoney(4);
    EXPECT_EQ(levels.getMoney(), 9);
    EXPECT_EQ(store().getIntegerForKey("coins"), 9);

    EXPECT_TRUE(levels.setMaximumAchievedLevel(5));
    EXPECT_FALSE(levels.setMaximumAchievedLevel(5));
    EXPECT_FALSE(levels.setMaximumAchievedLevel(3));
    EXPECT_EQ(store().getIntegerForKey("max_level"), 5);

    // Scores are unsigned: one past the int range is kept as the top record.
    EXPECT_TRUE(levels.setHighscore(3000000000UL, 1));
    EXPECT_EQ(levels.getHighscore(1), INT_MAX);
    EXPECT_FALSE(levels.setHighscore(3000000000UL, 1));

    // A new manager has to find the same values, which shows that they were stored and not merely
    // kept in memory.
    QvLevelManager& again = restartedManager();
    EXPECT_EQ(again.getHighscore(0), 901);
    EXPECT_EQ(again.getHighscore(20), 77);
    EXPECT_EQ(again.getMoney(), 9);
    EXPECT_EQ(again.getMaximumAchievedLevel(), 5);
}

// A stage names a level file that is missing or broken: a fallback board is
// played, the log says which file, and nothing stored is touched.
TEST_F(QvLevelManagerTest, AMissingOrBrokenStageLevelIsPlayedAsTheFallback) {
    skipTutorial();
    writeStage(0);
    store().setIntegerForKey("total_progress", 600);
    store().setIntegerForKey("coins", 12);
    store().setIntegerForKey("record_0", 450);
    store().setIntegerForKey("max_level", 3);
    store().flush();
    // The empty string stands for a file that does not exist; the other one is written out as text
    // that cannot be parsed.
    for (const char* content : {"", "{ not json"}) {
        SCOPED_TRACE(*content ? "broken" : "missing");
        if (*content)
            writeLevel("levels/level_6.json", content);
        else
            std::filesystem::remove(dir_.file("levels/level_6.json"));
        QvLevelManager& levels = restartedManager();
        // In table order the first stage plays level 1 and then level 6, so one board and one
        // levelUp lead to the file that was removed or damaged.
        levels.reset(MODE_STAGES, true);
        { OwnedLevel first(levels.getCurrentLevel(MODE_STAGES)); }
        levels.levelUp(MODE_STAGES);

        eng::LogCapture log;
        OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
        EXPECT_TRUE(log.contains("levels/level_6.json gives no layout"));
        ASSERT_GT(board->colums, 0);
        ASSERT_EQ(board->level_map.count(), board->colums);
        // Fallback or not, the map must match the announced size and have an element in every
        // cell.
        for (const auto& column : board->level_map) {
            ASSERT_EQ(column.count(), board->rows);
            for (ElementData* cell : column) ASSERT_NE(cell, nullptr);
        }
        EXPECT_EQ(board->level, 1);
        // The fallback keeps its place in the stage: the second board still has level index 1 and
        // the second pace value, 2.
        EXPECT_EQ(board->time_factor, 2.0f);
        levels.levelUp(MODE_STAGES);
        OwnedLevel next(levels.getCurrentLevel(MODE_STAGES));
        // Play continues with the next file in the order, whose boards are 3 columns wide.
        EXPECT_EQ(next->colums, 3);

        // max_level is not compared because levelUp in stage mode moves it: the first call gives
        // 7, above the stored 3.
        EXPECT_EQ(store().getIntegerForKey("total_progress"), 600);
        EXPECT_EQ(store().getIntegerForKey("coins"), 12);
        EXPECT_EQ(store().getIntegerForKey("record_0"), 450);
        EXPECT_EQ(store().getIntegerForKey("IS_FIRST_START"), 0);
    }
}

// In a mini game the requested mode decides the type of the board, even though the file says
// MODE_NONE. In stage mode the type in the file wins and also becomes the manager's current mode.
TEST_F(QvLevelManagerTest, ModeAndPrefsOfTheBoardHandedOut) {
    skipTutorial();
    writeLevel("levels/level_mini.json", levelJson(8, 10, 6, MODE_NONE, 0.25));
    writeLevel("levels/level_1.json", levelJson(4, 4, 3, MODE_ZOMBIE));
    QvLevelManager& levels = manager();

    levels.reset(MODE_HARDCORE, true);
    OwnedLevel mini(levels.getCurrentLevel(MODE_HARDCORE));
    EXPECT_EQ(mini->game_type, MODE_HARDCORE);
    EXPECT_EQ(levels.getCurrentMode(), MODE_HARDCORE);
    // 0.25 has an exact binary form, so the exact comparison survives the trip through the text
    // file.
    EXPECT_EQ(mini->time_factor, 0.25f) << "the mini file's values stay as read";
    EXPECT_EQ(mini->progress, 0.0f);
    EXPECT_EQ(mini->drop_matrix, nullptr);
    EXPECT_EQ(mini->level_map.count(), 8);
    std::vector<ElementPref> prefs = mini->prefs.raw();
    ASSERT_EQ(prefs.size(), 6u);
    // The preferences must be a reordering of the defaults with nothing lost or doubled. That the
    // order really differs relies on the seed from SetUp, as a shuffle may also leave the order
    // unchanged.
    EXPECT_TRUE(std::is_permutation(prefs.begin(), prefs.end(), std::begin(defaultPrefs)));
    EXPECT_FALSE(std::equal(prefs.begin(), prefs.end(), std::begin(defaultPrefs)));

    // In stage mode the level file says how the board runs.
    levels.reset(MODE_STAGES, true);
    OwnedLevel zombie(levels.getCurrentLevel(MODE_STAGES));
    EXPECT_EQ(zombie->game_type, MODE_ZOMBIE);
    EXPECT_EQ(levels.getCurrentMode(), MODE_ZOMBIE);
    std::set<int> kinds;
    for (const auto& column : zombie->level_map)
        for (ElementData* cell : column) kinds.insert(cell->elementType);
    // The level file allows three kinds, so each shape on the board must be found among the first
    // three shuffled preferences.
    for (int shape : kinds) {
        auto used = std::find_if(zombie->prefs.begin(), zombie->prefs.begin() + 3,
                                 [&](const ElementPref& p) { return p.shape == shape; });
        EXPECT_NE(used, zombie->prefs.begin() + 3) << "only the first three kinds are in play";
    }
}

// A seed gives the same board: the layout is drawn first, then the kinds are
// shuffled, then the cells are drawn column by column, rows upward.
TEST_F(QvLevelManagerTest, TheDrawsOfABoardComeInAFixedOrder) {
    skipTutorial();
    // Two layouts of different width let the test see which one was drawn. Both have 15 cells,
    // which is why 15 / columns gives the row count below.
    writeLevel("levels/level_1.json",
               "{\"time_factor\": 1, \"need_elements\": 40, \"game_type\": 0, \"moving_type\": 0, "
               "\"elements_type_count\": 4, \"fields\": ["
               "{\"colums\": 3, \"rows\": 5, \"rotate\": 0, \"drop_matrix\": []},"
               "{\"colums\": 5, \"rows\": 3, \"rotate\": 0, \"drop_matrix\": []}]}");
    QvLevelManager& levels = manager();
    for (long seed : {3L, 8L, 21L}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        levels.reset(MODE_STAGES, true);
        // Seeded after reset, so that draws made by the reset cannot shift the sequence being
        // compared.
        eng::seedRandom48(seed);
        OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));

        // Starts the same sequence again and repeats the draws by hand. An additional or reordered
        // draw in the manager would make the results part ways.
        eng::seedRandom48(seed);
        // The first draw picks the layout: an even number means the 3 x 5 field, an odd one the 5
        // x 3 field.
        const int columns = eng::random48() % 2 == 0 ? 3 : 5;
        zelArray<ElementPref> prefs;
        for (const ElementPref& pref : defaultPrefs) prefs.Add(pref);
        prefs.Shuffle();
        ASSERT_EQ(board->colums, columns);
        EXPECT_EQ(board->prefs, prefs);
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < 15 / columns; ++r) {
                // The file allows four kinds, so each cell takes one draw modulo 4 as an index
                // into the shuffled preferences.
                const ElementPref& pref = prefs[static_cast<std::size_t>(eng::random48() % 4)];
                EXPECT_EQ(board.cell(c, r).elementType, pref.shape) << c << "," << r;
                EXPECT_EQ(board.cell(c, r).colorType, pref.color) << c << "," << r;
            }
    }
}

// Checks that the count of kinds is held between 1 and the length of the list: 0 behaves like 1,
// and 9 behaves like 3.
TEST_F(QvLevelManagerTest, RandomFieldDrawsAmongTheKindsInPlay) {
    zelArray<ElementPref> prefs;
    prefs.Add({COLOR_WHITE, ELEMENT_STAR});
    prefs.Add({COLOR_BLUE, ELEMENT_RECT});
    prefs.Add({COLOR_RED, ELEMENT_HEXAGON});
    struct Case {
        int typeCount;
        std::set<int> shapes;
    };
    // A count beyond the list, or none at all, must neither read past the list
    // nor divide by zero.
    for (const Case& c :
         {Case{2, {ELEMENT_STAR, ELEMENT_RECT}}, Case{1, {ELEMENT_STAR}}, Case{0, {ELEMENT_STAR}},
          Case{9, {ELEMENT_STAR, ELEMENT_RECT, ELEMENT_HEXAGON}}}) {
        SCOPED_TRACE("typeCount " + std::to_string(c.typeCount));
        QvGameSettings::LevelMap map =
            manager().generateRandomField(nullptr, MODE_STAGES, 7, 9, c.typeCount, prefs);
        ASSERT_EQ(map.count(), 7);
        std::set<int> shapes;
        for (int col = 0; col < 7; ++col) {
            ASSERT_EQ(map[col].count(), 9);
            for (int row = 0; row < 9; ++row) {
                const ElementData& cell = *map[col][row];
                EXPECT_EQ(cell.column, col);
                EXPECT_EQ(cell.row, row);
                EXPECT_EQ(cell.boostType, BOOST_NONE);
                EXPECT_EQ(cell.dropType, 0);
                EXPECT_FALSE(cell.byPlayer);
                // The three preferences have different shapes, so the shape alone leads back to
                // the entry whose color the cell must carry.
                auto pref = std::find_if(prefs.begin(), prefs.end(), [&](const ElementPref& p) {
                    return p.shape == cell.elementType;
                });
                ASSERT_NE(pref, prefs.end());
                EXPECT_EQ(cell.colorType, pref->color);
                shapes.insert(cell.elementType);
            }
        }
        // The 7 * 9 = 63 draws must show every permitted kind and no other.
        EXPECT_EQ(shapes, c.shapes);
        // The map's elements belong to the caller, so they are released by hand after each case.
        qvtest::releaseMap(map);
    }
}

// Only the analytics events matter here.
class EventBackend : public SilentPlatformBackend {
public:
    // Keeps only a pointer, so the vector must live as long as the backend is installed.
    explicit EventBackend(std::vector<std::string>* events) : events_(events) {}
    void logEvent(const std::string& name, const EventParameter* p, bool timed) override {
        // Appends the parameter key and the word timed when present. A bare name in the expected
        // list thus also proves that the event had no parameter and was not timed.
        events_->push_back(name + (p ? " " + p->key : "") + (timed ? " timed" : ""));
    }
    // Reports every network as logged in, so the test needs no login step.
    bool isLoggedIn(SocialNetwork, bool) override { return true; }

private:
    std::vector<std::string>* events_;
};

// Counts the notifications it receives; it derives from Ref because the notification centre calls
// observers through Ref selectors.
struct PostWatcher : eng::Ref {
    int posts = 0;
    void onPost(eng::Ref*) { ++posts; }
};

TEST_F(QvLevelManagerTest, AFinishedPostIsCountedAndAnnounced) {
    std::vector<std::string> events;
    PlatformWrapper::setBackend(std::make_unique<EventBackend>(&events));
    auto* watcher = new PostWatcher();
    auto& centre = eng::NotificationCenter::getInstance();
    centre.addObserver(watcher, eng::callfuncO_selector(&PostWatcher::onPost), "SOCIAL_POST");
    QvLevelManager& levels = manager();
    auto receiver = [](void (QvLevelManager::*m)(eng::Node*, void*)) {
        return eng::callfuncND_selector(m);
    };

    // Twitter and Google+ answer through the bridge's receivers, as in the game;
    // the Facebook and VKontakte answers come from the HTTP requests.
    PlatformWrapper::postToTwitter("text", "", &levels,
                                   receiver(&QvLevelManager::receivePublishTW));
    PlatformWrapper::postToGooglePlus("text", &levels, receiver(&QvLevelManager::receivePublishGP));
    // The Google+ post is answered only by this call, whereas the Twitter one needs no further
    // step in the test.
    PlatformWrapper::googlePlusDidPost();
    levels.receivePublishFB(nullptr, nullptr);
    levels.receivePublishVK(nullptr, nullptr);

    // The list fixes names and order: each of the four answers logs one event, and each also
    // reaches the watcher once.
    EXPECT_EQ(events, (std::vector<std::string>{"PublishTwitter", "PublishGoogle+",
                                                "PublishFacebook", "PublishVkontakte"}));
    EXPECT_EQ(watcher->posts, 4);

    // A manager that goes leaves no receiver behind.
    if (manager_) manager_->release();
    manager_ = nullptr;
    // Answers again after the manager has been released. The count stays at 4 because its receiver
    // was removed along with it.
    PlatformWrapper::googlePlusDidPost();
    EXPECT_EQ(watcher->posts, 4);

    // The watcher leaves the centre before it is released, so no later post can reach it.
    centre.removeAllObservers(watcher);
    watcher->release();
    // The backend points at the local events vector, so it has to be removed before the test
    // returns.
    PlatformWrapper::setBackend(nullptr);
}

// The shipped levels as the game plays them: the tutorial boards are big
// enough for their lessons and every stage finds each of its level files.
TEST_F(QvLevelManagerTest, TheShippedLevelsPlayWithoutFallbacks) {
    // An unset or empty variable falls back to Resources, taken relative to the working directory.
    const char* resources = std::getenv("QUORVEL_RESOURCES");  // tests run from the source root
    eng::FileUtils::getInstance().setResourceRoot(
        std::filesystem::absolute(resources && *resources ? resources : "Resources").string());
    QvLevelManager& levels = manager();

    eng::LogCapture log;
    for (int step = 0; step < QvLevelManager::kTutorialSteps; ++step) {
        OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
        levels.levelUp(MODE_STAGES);
    }
    for (int stage = 0; stage < StageVO::kStageCount; ++stage) {
        // The stage must be chosen before reset, so that the boards that follow come from that
        // stage.
        levels.currentStage = stage;
        levels.reset(MODE_STAGES, true);
        for (int k = 0; k < levels.stages[stage].levelCount; ++k) {
            OwnedLevel board(levels.getCurrentLevel(MODE_STAGES));
            levels.levelUp(MODE_STAGES);
        }
    }
    // Any log line apart from a load or a successful parse fails the test, which catches fallback
    // boards and clipped lessons.
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.starts_with(kLoadPrefix) || line == "level parsed and loaded... OK!")
            << line;
    // Five tutorial boards, 20 stages of 6 levels and the last stage with 15 make 5 + 120 + 15 =
    // 140 loads.
    EXPECT_EQ(loadedNames(log).size(), 5u + 20 * 6 + 15);
}

}  // namespace
