/*
 * Checks how LocalizedString() turns a language file into texts: which lines count as entries,
 * what a key without a text gives back, when the file is read again and which file a language
 * leads to. The fixture points the shared FileUtils and Application objects at a temporary folder;
 * a test writes a file there and then looks keys up. The table outlives a single lookup, so once
 * it holds entries a changed file is seen only after LocalizedStringResetForTesting(). The last
 * test does without the fixture and runs the same lookup over the real resource folder.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LocalizedString.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "services/Application.h"
#include "services/FileUtils.h"

namespace {

// Each test reads its own files: the table is emptied and the resource root
// and language put back afterwards.
class LocalizedStringTest : public ::testing::Test {
protected:
    // The old root and paths are saved before they are overwritten, and "en" makes the reader look
    // for the file that writeEnglish() writes.
    void SetUp() override {
        savedRoot = files().getResourceRoot();
        savedPaths = files().getSearchPaths();
        files().setResourceRoot(dir.path());
        files().setSearchPaths({""});
        eng::Application::getInstance().setLanguageOverride("en");
        LocalizedStringResetForTesting();
    }
    void TearDown() override {
        LocalizedStringResetForTesting();
        eng::Application::getInstance().setLanguageOverride("");
        files().setResourceRoot(savedRoot);
        files().setSearchPaths(savedPaths);
    }
    static eng::FileUtils& files() { return eng::FileUtils::getInstance(); }
    void writeEnglish(const std::string& contents) {
        qvtest::writeFile(dir.file("localized/Localized_en"), contents);
    }

    // A fresh folder for each test, since gtest builds a new fixture object each time. It is
    // destroyed after TearDown(), when the resource root no longer points into it.
    qvtest::TempDir dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

// A row whose expected text equals its key stands for a lookup that finds nothing, because a
// missing key comes back as itself.
struct LineCase {
    const char* file;
    const char* key;
    const char* expected;
};

}  // namespace

TEST_F(LocalizedStringTest, LinesAreReadTheWayTheFilesAreWritten) {
    // Most rows that expect a miss also hold a good "X" line, so the table is not empty and the
    // miss comes from the line under test.
    const LineCase cases[] = {
        {"\"RESUME\" = \"Resume\";\n", "RESUME", "Resume"},
        {"\"RESUME\"= \"Resume\";\n", "RESUME",
         "Resume"},                              // the closing quote goes instead of the blank
        {"RESUME=Resume\n", "RESUM", "Resume"},  // nothing before "=": the key loses a letter
        {"RESUME=Resume\n", "RESUME", "RESUME"},
        {"\t\"PLAY\"  =\t\"Play\";;\n", "PLAY", "Play"},
        {"\"TWO\" = \"one\\ntwo\";\n", "TWO", "one\ntwo"},
        {"\"URL\" = \"see http://example.org\";\n\"X\" = \"x\";\n", "URL", "URL"},
        {"/* \"C\" = \"block\"; */\n\"X\" = \"x\";\n", "C", "C"},
        {"// \"C\" = \"line\";\n\"X\" = \"x\";\n", "C", "C"},
        {"\"NOEQ\" \"text\";\n\"X\" = \"x\";\n", "NOEQ", "NOEQ"},
        {"\"EMPTY\" = \"\";\n", "EMPTY", "EMPTY"},
        {"\"DUP\" = \"first\";\n\"DUP\" = \"second\";\n", "DUP", "first"},
        {"\"MATH\" = \"a = b\";\n", "MATH", "a = b"},  // only the first "=" splits
        {"\"A\" = \"a\";\n\"LAST\" = \"no break\";", "LAST",
         "no break"},  // the dropped byte was the ";"
        {"\"A\" = \"a\";\n\"LAST\" = \"no break\"", "LAST", "no break"},
        {"\"A\" = \"a\";\n", "MISSING", "MISSING"},
        {"=\"no key\";\n", "", "no key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this the table filled by an earlier row would answer, and the file written next
        // would not be read.
        LocalizedStringResetForTesting();
        writeEnglish(c.file);
        EXPECT_STREQ(LocalizedString(c.key), c.expected);
    }
}

TEST_F(LocalizedStringTest, TextsStayPutAndMissingKeysComeBackAsThemselves) {
    writeEnglish("\"HAPPY_1\" = \"Nice\";\n\"HAPPY_2\" = \"Great\";\n");
    const char* nice = LocalizedString("HAPPY_1");
    EXPECT_STREQ(nice, "Nice");

    // Later lookups answer from the table: the file is no longer read.
    writeEnglish("\"HAPPY_1\" = \"Changed\";\n");
    // This compares addresses, not letters: a caller may keep the pointer across lookups.
    EXPECT_EQ(LocalizedString("HAPPY_1"), nice);
    // HAPPY_2 is gone from the rewritten file, so its text can only come from the table.
    EXPECT_STREQ(LocalizedString("HAPPY_2"), "Great");

    const std::string key = "HAPPY_3";
    // For a missing key the result is the caller's own pointer, not a copy, so it lives only as
    // long as the key's buffer does.
    EXPECT_EQ(LocalizedString(key.c_str()), key.c_str());
    EXPECT_EQ(LocalizedString(nullptr), nullptr);
}

TEST_F(LocalizedStringTest, AMissingFileIsTriedAgainAtTheNextLookup) {
    {
        // The capture is confined to this block, so the single expected line belongs to the one
        // lookup in it.
        eng::LogCapture log;
        EXPECT_STREQ(LocalizedString("RESUME"), "RESUME");
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("localized/Localized_en"));
    }
    writeEnglish("");  // an empty file gives nothing either, and no reading before its start
    EXPECT_STREQ(LocalizedString("RESUME"), "RESUME");
    writeEnglish("// only a comment\n");
    EXPECT_STREQ(LocalizedString("RESUME"), "RESUME");

    // There is no reset anywhere in this test. If the missing, empty or comment-only file had
    // counted as loaded, this lookup would still give "RESUME".
    writeEnglish("\"RESUME\" = \"Resume\";\n");
    EXPECT_STREQ(LocalizedString("RESUME"), "Resume");
}

TEST_F(LocalizedStringTest, TheFileFollowsTheDeviceLanguage) {
    const char* data = std::getenv("QV_TEST_DATA");
    files().setResourceRoot(data ? data : "tests/data");
    // German and French have no text of their own here and expect the English one.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "English"}, {"ru", "Русский"}, {"ko", "한국어"},
        {"ja", "日本語"},  {"de", "English"}, {"fr_FR.UTF-8", "English"},
    };
    for (const auto& [language, name] : cases) {
        SCOPED_TRACE(language);
        eng::Application::getInstance().setLanguageOverride(language);
        LocalizedStringResetForTesting();
        EXPECT_STREQ(LocalizedString("LANGUAGE"), name);
    }
}

// The shipped language files, read by the game's own reader: every key on the
// asset list has a text in every language.
TEST(ShippedLocalisation, EveryListedKeyHasATextInEveryLanguage) {
    std::ifstream list("tools/asset-names.json");
    ASSERT_TRUE(list) << "run from the source folder";
    Json::Value names;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), list, &names, nullptr));
    const Json::Value& keys = names["localisation_keys"];
    // A renamed or missing member would give a null value of size 0, and the loops below would
    // then pass without checking a key.
    ASSERT_GT(keys.size(), 50u);

    auto& files = eng::FileUtils::getInstance();
    const std::string savedRoot = files.getResourceRoot();
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    const char* resources = std::getenv("QUORVEL_RESOURCES");
    // This may leave the test early, so it stands before the first change to the shared settings,
    // when there is nothing to put back.
    ASSERT_TRUE(resources);
    files.setResourceRoot(resources);
    files.setSearchPaths({""});
    for (const char* lang : {"en", "ru", "ko", "ja"}) {
        SCOPED_TRACE(lang);
        eng::Application::getInstance().setLanguageOverride(lang);
        LocalizedStringResetForTesting();
        int missing = 0;
        for (const Json::Value& key : keys) {
            const std::string k = key.asString();
            // Copied into a string so that the test below compares contents; a missing key returns
            // k's own buffer.
            const std::string text = LocalizedString(k.c_str());
            if (text == k || text.empty()) {
                ADD_FAILURE() << "no text for " << k;
                // Stops after the sixth missing key of a language, to keep the report short, and
                // goes on with the next language.
                if (++missing > 5) break;
            }
        }
    }
    // Restored by hand, as no fixture does it. The loop reports with ADD_FAILURE, which does not
    // return, so these lines are reached even when keys are missing.
    LocalizedStringResetForTesting();
    eng::Application::getInstance().setLanguageOverride("");
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);
}
