/*
 * Runs QvLevelChecker over whole folders and checks the list of problems it returns. One test uses
 * the fixture folder, where nearly every file has a known defect, and the other builds a folder in
 * which all required files are sound. Between them they show that defects are reported and that
 * good files stay quiet. Problems carry a file name and a message, and the helpers filter by the
 * first and search in the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QvLevelChecker.h"
#include "TestSupport.h"
#include "base/Log.h"

namespace {

// Tests run from the source root; QV_TEST_DATA may point elsewhere.
std::string testData() {
    const char* env = std::getenv("QV_TEST_DATA");
    // Absolute, so the reader does not look for it under the resource root.
    return std::filesystem::absolute(env && *env ? env : "tests/data").string();
}

std::string fixtures() {
    return testData() + "/levels";
}

// Names are compared whole, so this takes the bare file name and not a path. An empty result means
// that nothing was reported for that file.
std::vector<std::string> messagesFor(const QvLevelChecker::Report& report,
                                     const std::string& file) {
    std::vector<std::string> out;
    for (const auto& p : report.problems)
        if (p.file == file) out.push_back(p.message);
    return out;
}

bool anyContains(const std::vector<std::string>& messages, const std::string& fragment) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(fragment) != std::string::npos; });
}

}  // namespace

TEST(QvLevelChecker, ReportsEveryKindOfProblemPerFile) {
    eng::LogCapture quiet;
    const auto report = QvLevelChecker::checkFolder(fixtures());
    // Counts the files present in the folder: the two sound ones and the six listed below.
    // Required files that are absent add problems but not to this count.
    EXPECT_EQ(report.filesChecked, 8);
    EXPECT_TRUE(messagesFor(report, "level_1.json").empty()) << "all three layouts are sound";
    EXPECT_TRUE(messagesFor(report, "level_mini.json").empty());

    struct Expect {
        const char* file;
        std::vector<const char*> fragments;
    } expectations[] = {
        {"broken.json", {"not valid JSON: Line 5, Column 1: Missing ',' or '}'"}},
        {"no_fields.json", {"\"fields\" has no layout"}},
        {"oversized.json", {"\"colums\" 20 is outside 1..15", "\"rows\" 30 is outside 1..15"}},
        {"conflict.json", {"\"fields\"[0]: 8 cells end up DROP_CONFLICT, the first at (0, 0)"}},
        {"dead_line.json",
         {"\"fields\"[0].\"drop_matrix\"[1] marks no cell",
          "\"fields\"[0].\"drop_matrix\"[2] marks no cell"}},
        {"bad_types.json",
         {"\"time_factor\" is not a number", "\"fields\"[0] is not an object",
          "\"colums\" is not a number", "\"rotate\" is missing", "\"sX\" is not an integer",
          "\"drop_matrix\"[1] is not an object"}},
    };
    for (const auto& e : expectations) {
        // Fragments are searched in any order, so the table does not fix the order of reports. The
        // exact counts further down catch extra messages that a search alone would let through.
        const auto messages = messagesFor(report, e.file);
        for (const char* fragment : e.fragments)
            EXPECT_TRUE(anyContains(messages, fragment)) << e.file << ": " << fragment;
    }
    EXPECT_EQ(messagesFor(report, "dead_line.json").size(), 2u)
        << "the sound bottom line is not reported";
    // The table lists six fragments for this file, so six messages in all means that each defect
    // was reported once.
    EXPECT_EQ(messagesFor(report, "bad_types.json").size(), 6u)
        << "top-level problems once, not per layout";

    // Files the game names but the folder lacks; present ones are not reported.
    for (const char* missing :
         {"level_6.json", "level_1_w.json", "level_25_h.json", "tutorial_level_5.json"})
        EXPECT_EQ(messagesFor(report, missing).size(), 1u) << missing;
    EXPECT_TRUE(messagesFor(report, "level_1.json").empty());
}

TEST(QvLevelChecker, FolderWithEveryFileSoundHasNoProblem) {
    qvtest::TempDir dir;
    const auto required = QvLevelChecker::requiredFileNames();
    // 61 distinct stage names, the mini-game file and five tutorial boards.
    EXPECT_EQ(required.size(), 67u);
    // One sound level is copied under every required name, which leaves neither a missing file nor
    // a bad one.
    for (const auto& name : required)
        std::filesystem::copy_file(fixtures() + "/level_1.json", dir.file(name));
    const auto report = QvLevelChecker::checkFolder(dir.path());
    EXPECT_EQ(report.filesChecked, 67);
    // Adds one failure for each problem, so a broken run shows all of them and not just a count.
    for (const auto& p : report.problems) ADD_FAILURE() << p.file << ": " << p.message;

    const auto none = QvLevelChecker::checkFolder(dir.file("nothing-here"));
    // A path that does not exist gives one ordinary problem, and not a missing-file report for
    // each of the 67 names.
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0].message, "not a folder");
}
