// Every reader of a JSON file takes a file nested deeper than JsonCpp's stack
// limit (which JsonCpp throws on rather than reports) as a broken file: it says
// so on one line naming the file and goes on as it does for any broken file.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>

#include "DesktopPlatformBackend.h"
#include "QvGameServiceIds.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "render/TextRenderer.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/UserDefault.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Points the asset search at a folder of the test's own for one reader.
struct ResourceRoot {
    explicit ResourceRoot(const std::string& root)
        : old(FileUtils::getInstance().getResourceRoot()) {
        FileUtils::getInstance().setResourceRoot(root);
    }
    ~ResourceRoot() { FileUtils::getInstance().setResourceRoot(old); }
    std::string old;
};

}  // namespace

TEST(JsonText, EveryFaultIsOneLineNamingTheSource) {
    struct Case {
        const char* what;
        std::string text;
        const char* expect;
    } cases[] = {
        {"nesting beyond the stack limit", nested(100000), "x.json: not valid JSON: "},
        {"nesting just past the limit", "{\"a\":" + nested(1200) + "}", "x.json: not valid JSON: "},
        {"cut off", "{\"a\": [1, 2", "x.json: not valid JSON: Line 1, Column "},
        {"empty", "", "x.json: not valid JSON: "},
        {"junk", "\x01\xff\xfe", "x.json: not valid JSON: "},
    };
    for (const auto& c : cases) {
        Json::Value root(7);
        std::string error;
        EXPECT_FALSE(parseJson(c.text, &root, &error, "x.json")) << c.what;
        EXPECT_TRUE(root.isNull()) << c.what;
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
    Json::Value root;
    EXPECT_TRUE(parseJson("{\"a\": " + nested(50) + "}", &root));
    EXPECT_TRUE(root["a"].isArray());
    // Strict mode refuses what the lenient one takes, and special floats need asking for.
    EXPECT_TRUE(parseJson("// note\n{\"a\": 1}", &root));
    EXPECT_FALSE(parseJson("// note\n{\"a\": 1}", &root, nullptr, {}, {.strict = true}));
    EXPECT_FALSE(parseJson("{\"a\": NaN}", &root, nullptr, {}, {.strict = true}));
    EXPECT_TRUE(parseJson("{\"a\": NaN}", &root, nullptr, {},
                          {.strict = true, .allowSpecialFloats = true}));
}

// Each reader meets the same deeply nested file where it expects its own.
TEST(HostileJson, DeepNestingIsABrokenFileForEveryReader) {
    const std::string deep = "{\"values\":" + nested(20000) + "}";
    struct Reader {
        const char* what;
        const char* file;  // under the data folder or the resource root
        std::function<void(const std::string& dir)> read;
        const char* logged;  // a fragment of the one line it says
    } readers[] = {
        {"settings store", "settings.json",
         [](const std::string& dir) {
             UserDefault::setFilePath(dir + "/settings.json");
             EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("k", 5), 5);
             UserDefault::purgeSharedUserDefault();
             UserDefault::setFilePath("");
             bool movedAside = false;
             for (auto& e : fs::directory_iterator(dir))
                 movedAside |= e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0;
             EXPECT_TRUE(movedAside);
         },
         "not valid JSON"},
        {"credential store", "credentials.json",
         [](const std::string& dir) {
             FileCredentialBackend store(dir + "/credentials.json");
             EXPECT_FALSE(store.get("FB_TOKEN_ACCESS"));
         },
         "credentials.json"},
        {"desktop game-service store", DesktopPlatformBackend::kStoreFile,
         [](const std::string& dir) {
             DesktopPlatformBackend backend(dir);
             EXPECT_FALSE(backend.achievementValue("ACH_X"));
         },
         "game_service.json"},
        {"game-service identifiers", "config/quorvel.json",
         [](const std::string& dir) {
             ResourceRoot root(dir);
             QvGameServiceIds::reload();
             EXPECT_EQ(QvGameServiceIds::achievement("ACH_BOOSTS_USED"), "ACH_BOOSTS_USED");
             QvGameServiceIds::reload();
         },
         "config/quorvel.json: not valid JSON"},
        {"font map", "fonts/fonts.json",
         [](const std::string& dir) {
             ResourceRoot root(dir);
             EXPECT_FALSE(TextRenderer::getInstance().loadFontMap("fonts/fonts.json"));
         },
         "fonts/fonts.json: not valid JSON"},
    };
    for (const auto& r : readers) {
        qvtest::TempDir dir;
        fs::create_directories(fs::path(dir.file(r.file)).parent_path());
        qvtest::writeFile(dir.file(r.file), deep);
        LogCapture cap;
        try {
            r.read(dir.path());
        } catch (const std::exception& e) {
            ADD_FAILURE() << r.what << " let through: " << e.what();
        }
        EXPECT_TRUE(cap.contains(r.logged)) << r.what;
    }
}
