/*
 * Exercises the level reader from JSON file to QvGameSettings record, using stored fixtures and
 * files written on the spot. A file with several layouts has one drawn at random, so tests that
 * load it seed the generator first. Values out of range are clamped and malformed ones read as
 * zero, while a file without a usable layout gives a playable fallback board. The captured log and
 * standard output show which of these paths was taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "QvEnums.h"
#include "QvJSONFileHelper.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/FileUtils.h"

namespace {

// Tests run from the source root; QV_TEST_DATA may point elsewhere.
std::string testData() {
    // An unset variable and an empty one are treated alike, and both fall back to the folder in
    // the source tree.
    const char* env = std::getenv("QV_TEST_DATA");
    // Absolute, so the reader does not look for it under the resource root.
    return std::filesystem::absolute(env && *env ? env : "tests/data").string();
}

std::string fixture(const std::string& name) {
    return testData() + "/levels/" + name;
}

// Owns what the reader hands out: the record and its drop matrix.
struct Loaded {
    explicit Loaded(const std::string& name) : s(QvJSONFileHelper::getMainLevelSettings(name)) {}
    // The record does not release its matrix, so that is done here, and before the record goes
    // because the pointer is read from it. Mini-game levels have no matrix, hence the null check.
    ~Loaded() {
        if (s->drop_matrix) s->drop_matrix->release();
        s->release();
    }
    QvGameSettings* operator->() const { return s; }
    QvGameSettings* s;
};

// True only if every cell drops straight down. A matrix without cells would also pass, so callers
// check the board size separately.
bool fallsDownEverywhere(const QvLevelDropMatrix& m) {
    for (int c = 0; c < m.getColumns(); ++c)
        for (int r = 0; r < m.getRows(); ++r)
            if (m.getDropType(c, r) != DROP_DOWN) return false;
    return true;
}

// Builds a level file around one layout. The second argument replaces the elements_type_count
// entry, so a case can set a bad count without repeating the rest.
std::string levelFile(const std::string& layout,
                      const std::string& top = "\"elements_type_count\": 6") {
    return "{\"time_factor\": 1, \"need_elements\": 50, \"game_type\": 0, \"moving_type\": 0, " +
           top + ", \"fields\": [" + layout + "]}";
}

}  // namespace

TEST(QvJSONFileHelper, ReadsTopLevelValuesAndTheDrawnLayout) {
    eng::LogCapture log;
    eng::seedRandom48(5);
    Loaded level(fixture("level_1.json"));
    EXPECT_FLOAT_EQ(level->time_factor, 1.5f);
    EXPECT_EQ(level->need_elements, 120);
    EXPECT_EQ(level->game_type, 0);
    EXPECT_EQ(level->moving_type, 2);
    EXPECT_EQ(level->elements_type_count, 5);
    EXPECT_EQ(level->level, 0);
    EXPECT_EQ(level->progress, 0.0f);
    EXPECT_TRUE(level->prefs.empty());
    EXPECT_TRUE(level->level_map.empty());
    ASSERT_NE(level->drop_matrix, nullptr);
    EXPECT_EQ(level->drop_matrix->getColumns(), level->colums);
    EXPECT_EQ(level->drop_matrix->getRows(), level->rows);
    // The fixture's layouts are 5, 6 and 7 columns wide with one row fewer each. This holds for
    // whichever was drawn, and would fail if columns came from one layout and rows from another.
    EXPECT_EQ(level->rows, level->colums - 1) << "one of the file's layouts, whole";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "run next level with name " + fixture("level_1.json"));
    EXPECT_EQ(log.lines()[1], "level parsed and loaded... OK!");
}

TEST(QvJSONFileHelper, ResolvesNamesThroughTheResourceSearch) {
    auto& files = eng::FileUtils::getInstance();
    // Saved and restored because FileUtils is shared by the whole process, and later tests would
    // otherwise resolve names under the test data.
    const std::string root = files.getResourceRoot();
    files.setResourceRoot(testData());
    {
        Loaded level("levels/level_mini.json");
        EXPECT_EQ(level->game_type, MODE_NONE);
        EXPECT_EQ(level->drop_matrix, nullptr)
            << "the mini-game board gets its lines from the board view";
        EXPECT_EQ(level->colums, 8);
        EXPECT_EQ(level->rows, 10);
    }
    files.setResourceRoot(root);
}

TEST(QvJSONFileHelper, LayoutIsDrawnEvenlyAmongFields) {
    // Each of the 3000 loads writes to the log, so the capture keeps those lines out of the test
    // output.
    eng::LogCapture quiet;
    eng::seedRandom48(2024);
    std::map<int, int> byColumns;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        Loaded level(fixture("level_1.json"));
        ++byColumns[level->colums];
        if (level->colums == 7) {
            // The two-line layout: the left part falls, the right part slides left.
            EXPECT_EQ(level->drop_matrix->getDropType(0, 5), DROP_DOWN);
            EXPECT_EQ(level->drop_matrix->getDropType(6, 5), DROP_LEFT);
        }
    }
    ASSERT_EQ(byColumns.size(), 3u);
    for (int columns : {5, 6, 7}) {
        // Three layouts over 3000 draws should give about 1000 each, and the limits allow 100
        // either way. The fixed seed makes the counts repeatable.
        EXPECT_GT(byColumns[columns], 900) << columns;
        EXPECT_LT(byColumns[columns], 1100) << columns;
    }
}

TEST(QvJSONFileHelper, FilesWithoutALayoutGiveTheFallbackBoard) {
    qvtest::TempDir dir;
    // Five thousand nested arrays that are never closed, so the parser has to give up with an
    // error and not exhaust the stack.
    std::string deep(5000, '[');
    qvtest::writeFile(dir.file("deep.json"), deep);
    qvtest::writeFile(dir.file("empty.json"), "");
    qvtest::writeFile(dir.file("array.json"), "[1, 2, 3]");
    // The flag separates text that is not JSON from files that are missing or hold valid JSON of
    // the wrong shape. An array at the top level parses well, so the parser prints nothing and
    // only the log tells of the fallback.
    const struct {
        std::string name;
        bool notJson;  // the parser's complaint goes to standard output
    } cases[] = {
        {fixture("missing.json"), false},   {fixture("broken.json"), true},
        {fixture("no_fields.json"), false}, {dir.file("deep.json"), true},
        {dir.file("empty.json"), true},     {dir.file("array.json"), false},
    };
    for (const auto& [name, notJson] : cases) {
        eng::LogCapture log;
        // Capturing begins just before the load and ends just after it, so the text compared below
        // comes from the reader alone.
        testing::internal::CaptureStdout();
        Loaded level(name);
        const std::string out = testing::internal::GetCapturedStdout();
        if (notJson) {
            EXPECT_TRUE(out.starts_with("Failed to parse configuration\n")) << name << ": " << out;
            EXPECT_GT(out.size(), std::string("Failed to parse configuration\n").size())
                << "the parser's messages follow";
        } else {
            EXPECT_EQ(out, "") << name;
        }
        EXPECT_EQ(level->colums, 8) << name;
        EXPECT_EQ(level->rows, 8) << name;
        EXPECT_EQ(level->elements_type_count, 6) << name;
        EXPECT_EQ(level->game_type, MODE_STAGES) << name;
        // The exact goal and time are left open; they only have to be positive.
        EXPECT_GT(level->need_elements, 0) << name;
        EXPECT_GT(level->time_factor, 0.0f) << name;
        ASSERT_NE(level->drop_matrix, nullptr) << name;
        EXPECT_TRUE(fallsDownEverywhere(*level->drop_matrix)) << name;
        // The "run next level" line, then one line naming the file and what went wrong.
        ASSERT_EQ(log.lines().size(), 2u) << name;
        // The file name must be in the message, so that a fallback can be traced to the level that
        // caused it.
        EXPECT_NE(log.lines()[1].find(name), std::string::npos) << log.lines()[1];
        EXPECT_NE(log.lines()[1].find("fallback"), std::string::npos) << log.lines()[1];
        EXPECT_FALSE(log.contains("OK!")) << name;
    }
}

TEST(QvJSONFileHelper, SizesAndKindsAreClampedToWhatTheBoardHolds) {
    // The board allows 1 to 15 columns and rows and 1 to 6 kinds, so 20 by 30 becomes 15 by 15, 0
    // by -4 becomes 1 by 1, and 9 kinds become 6. In the last case 9e99 is cut to 15, while the
    // text "x" reads as zero and is then raised to 1.
    struct Case {
        std::string file;
        int columns, rows, kinds;
        const char* logged;
    } cases[] = {
        {levelFile(R"({"colums": 20, "rows": 30, "rotate": 0, "drop_matrix": []})"), 15, 15, 6,
         "\"colums\" 20"},
        {levelFile(R"({"colums": 0, "rows": -4, "rotate": 0, "drop_matrix": []})"), 1, 1, 6,
         "\"rows\" -4"},
        {levelFile(R"({"colums": 15, "rows": 15, "rotate": 0, "drop_matrix": []})",
                   "\"elements_type_count\": 0"),
         15, 15, 1, "\"elements_type_count\" 0"},
        {levelFile(R"({"colums": 3, "rows": 3, "rotate": 0, "drop_matrix": []})",
                   "\"elements_type_count\": 9"),
         3, 3, 6, "\"elements_type_count\" 9"},
        {levelFile(R"({"colums": 9e99, "rows": "x", "rotate": 0, "drop_matrix": []})"), 15, 1, 6,
         "out of range"},
    };
    qvtest::TempDir dir;
    for (const auto& c : cases) {
        // The same file is overwritten for each case, so it has to be written before the reader
        // runs.
        qvtest::writeFile(dir.file("level.json"), c.file);
        eng::LogCapture log;
        Loaded level(dir.file("level.json"));
        EXPECT_EQ(level->colums, c.columns) << c.file;
        EXPECT_EQ(level->rows, c.rows) << c.file;
        EXPECT_EQ(level->elements_type_count, c.kinds) << c.file;
        // The matrix must be built from the clamped size and not from the numbers in the file, or
        // it would not match the board.
        EXPECT_EQ(level->drop_matrix->getColumns(), c.columns) << c.file;
        EXPECT_EQ(level->drop_matrix->getRows(), c.rows) << c.file;
        EXPECT_TRUE(log.contains(c.logged)) << c.file;
        EXPECT_TRUE(log.contains("OK!"));
        // A clamped file still counts as loaded, so besides the two usual lines there is just one
        // more, even in the first case where both sizes are wrong.
        EXPECT_EQ(log.lines().size(), 3u) << "problems of one file share one line";
    }
}

TEST(QvJSONFileHelper, MalformedEntriesReadAsZeroAndAreSkipped) {
    eng::LogCapture log;
    Loaded level(fixture("bad_types.json"));
    // "fields"[0] is a number; the one real layout is used.
    EXPECT_EQ(level->rows, 4);
    EXPECT_EQ(level->colums, 1);
    // The value in the file is not a number, so it reads as zero and the level still loads. The
    // fallback board is kept for files without any layout.
    EXPECT_EQ(level->time_factor, 0.0f);
    ASSERT_NE(level->drop_matrix, nullptr);
    // The malformed entry of "drop_matrix" is left out, and the one good line still sets the
    // direction of the cells.
    EXPECT_EQ(level->drop_matrix->getLines().size(), 1u);
    EXPECT_EQ(level->drop_matrix->getDropType(0, 3), DROP_DOWN);
    EXPECT_TRUE(log.contains("\"time_factor\" is not a number"));
    EXPECT_TRUE(log.contains("\"fields\"[1].\"rotate\" is missing"));
}
