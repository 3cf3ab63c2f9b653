// The game's own achievements and best-scores pages: what they list from the
// desktop's game-service store, the settings store and the level manager's
// records, and a tap closing them without reaching what lies under them.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../Widgets/WidgetsFixture.h"
#include "DesktopPlatformBackend.h"
#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvButtonWithFrame.h"
#include "QvGameServiceIds.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvServicePages.h"
#include "TestSupport.h"
#include "services/Application.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"
#include "services/UserDefault.h"

using namespace eng;

namespace {

class QvServicePagesTest : public qvtest::WidgetsFixture {
protected:
    void SetUp() override {
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath(data.file("settings.json"));
        WidgetsFixture::SetUp();
        auto made = std::make_unique<DesktopPlatformBackend>(data.path());
        store = made.get();
        PlatformWrapper::setBackend(std::move(made));
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        UserDefault::purgeSharedUserDefault();
    }

    // Every label of the page, text to colour.
    static std::map<std::string, int> labelsOf(Node* page) {
        std::map<std::string, int> labels;
        for (Node* child : page->getChildren())
            if (auto* label = dynamic_cast<QvLabelTTF*>(child))
                labels[label->getString()] = static_cast<int>(label->getColor().g);
        return labels;
    }
    static std::map<std::string, QvAchievementRow> rowsByName() {
        std::map<std::string, QvAchievementRow> rows;
        for (const auto& row : qvAchievementRows()) rows[row.name] = row;
        return rows;
    }

    qvtest::TempDir data;
    DesktopPlatformBackend* store = nullptr;
};

TEST_F(QvServicePagesTest, TheAchievementsPageListsEveryAchievementWithItsProgress) {
    store->submitAchievement(100, QvGameServiceIds::achievement("ACH_CHAIN_15"));
    store->submitAchievement(40, QvGameServiceIds::achievement("ACH_WHOLE_BOARD"));
    store->submitAchievement(12, QvGameServiceIds::achievement("ACH_GAMES_IN_DAY"));
    store->submitAchievement(4321, QvGameServiceIds::achievement("ACH_ELEMENTS_REMOVED"));
    store->submitAchievement(37, QvGameServiceIds::achievement("ACH_SCORE_1M", "white"));
    store->submitAchievement(100, QvGameServiceIds::achievement("ACH_SCORE_1M", "casual"));
    // 100 hints and no shuffle were submitted as 100, yet only 50 of each unlock it.
    store->submitAchievement(100, QvGameServiceIds::achievement("ACH_BONUS_USER"));
    UserDefault::getInstance().setIntegerForKey(
        QvGameServiceIds::achievement("ACH_BONUS_USER") + "Tip", 100);

    const auto rows = rowsByName();
    const struct {
        const char* name;
        const char* progress;
        bool unlocked;
    } cases[] = {
        {"Chain of 15", "Unlocked", true},
        {"Chain of 30", "-", false},
        {"Clean sweep", "40%", false},
        {"50 games in a day", "12 / 50", false},
        {"Shapes removed", "4321", false},
        {"Levels completed", "-", false},
        {"White: 1,000,000 points", "37%", false},
        {"Casual: 1,000,000 points", "Unlocked", true},
        {"Hardcore: 1,000,000 points", "-", false},
        {"Hints and shuffles", "50 / 100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rows.count(c.name));
        EXPECT_EQ(rows.at(c.name).progress, c.progress);
        EXPECT_EQ(rows.at(c.name).unlocked, c.unlocked);
    }

    // Every achievement the configuration names is on the page, once.
    Json::Value config;
    auto text = FileUtils::getInstance().getStringFromFile("config/quorvel.json");
    ASSERT_TRUE(text && parseJson(*text, &config));
    std::size_t configured = 0;
    for (const auto& name : config["achievements"].getMemberNames())
        configured +=
            config["achievements"][name].isObject() ? config["achievements"][name].size() : 1;
    EXPECT_EQ(qvAchievementRows().size(), configured);
    EXPECT_EQ(rows.size(), configured) << "two achievements share a name";

    // The page shows the rows: unlocked ones in the green preset.
    QvAchievementsPage* page = QvAchievementsPage::create();
    scene->addChild(page);
    frames(1);
    const auto labels = labelsOf(page);
    for (const char* s :
         {"Chain of 15", "Clean sweep", "40%", "12 / 50", "4321", "White: 1,000,000 points"})
        EXPECT_TRUE(labels.count(s)) << s;
    EXPECT_NE(labels.at("Chain of 15"), labels.at("Clean sweep"));
}

// Every language file the game ships, read by the game's own reader, names
// every achievement and the pages' own texts, and the page shows those names
// rather than the readable form of the identifiers.
TEST_F(QvServicePagesTest, EveryAchievementHasANameInEveryLanguageFile) {
    // The language each file is read for; a file not in this table is a
    // language the test does not know yet, and fails it.
    const std::map<std::string, const char*> languageOf = {{"Localized_en", "en"},
                                                           {"Localized_ru", "ru"},
                                                           {"Localized_ko", "ko"},
                                                           {"Localized_jp", "ja"}};
    const char* resources = std::getenv("QUORVEL_RESOURCES");
    ASSERT_TRUE(resources);
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(resources) + "/localized"))
        files.push_back(entry.path().filename().string());
    ASSERT_EQ(files.size(), languageOf.size());

    std::vector<std::string> keys = qvAchievementNameKeys();
    ASSERT_EQ(keys.size(), 25u);
    for (const char* page :
         {"ACHIEVEMENTS", "BEST_SCORES", "TAP_TO_CLOSE", "ACH_UNLOCKED", "STAGE"})
        keys.emplace_back(page);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(languageOf.count(file));
        Application::getInstance().setLanguageOverride(languageOf.at(file));
        LocalizedStringResetForTesting();
        std::set<std::string> names;
        for (const std::string& key : keys) {
            const std::string name = LocalizedString(key.c_str());
            EXPECT_NE(name, key) << "no text for " << key;
            EXPECT_FALSE(name.empty()) << key;
            EXPECT_EQ(name.find('\n'), std::string::npos) << key << " takes one line";
            EXPECT_TRUE(names.insert(name).second) << key << " shares its name \"" << name << "\"";
        }
        // The rows come in the order of the keys, the score achievements
        // last, once per endless mode, each after its mode's name.
        const auto rows = qvAchievementRows();
        ASSERT_EQ(rows.size(), 22u + 3 * 3);
        for (std::size_t i = 0; i < 22; ++i)
            EXPECT_EQ(rows[i].name, LocalizedString(keys[i].c_str()));
        for (std::size_t i = 22; i < rows.size(); ++i) {
            const std::string family = LocalizedString(keys[22 + (i - 22) / 3].c_str());
            EXPECT_NE(rows[i].name.find(": " + family), std::string::npos) << rows[i].name;
        }
    }
    Application::getInstance().setLanguageOverride("");
    LocalizedStringResetForTesting();
}

TEST_F(QvServicePagesTest, ReadableNamesOfAchievementsWithoutAText) {
    const std::pair<const char*, const char*> cases[] = {
        {"ACH_CHAIN_15", "Chain 15"},
        {"ACH_SCORE_100K", "Score 100K"},
        {"ACH_BOOSTS_USED", "Boosts used"},
        {"ACH_GAMES_IN_DAY", "Games in day"},
    };
    for (const auto& [name, readable] : cases) EXPECT_EQ(qvReadableAchievementName(name), readable);
}

TEST_F(QvServicePagesTest, TheBestScoresPageListsTheStagesAndTheModes) {
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    levels->setHighscore(987651, 2);
    levels->setHighscore(987652, 17);
    UserDefault::getInstance().setIntegerForKey("mini_5", 4410);   // hardcore, 20 moves
    UserDefault::getInstance().setIntegerForKey("mini_1", 98000);  // white, endless

    const QvBestScores scores = qvBestScores();
    ASSERT_EQ(scores.stages.size(), 21u);
    EXPECT_EQ(scores.stages[2].name, "Stage 3");
    EXPECT_EQ(scores.stages[2].score, "987651");
    EXPECT_EQ(scores.stages[17].score, "987652");
    ASSERT_EQ(scores.moves.size(), 3u);
    EXPECT_EQ(scores.moves[1].name, LocalizedString("HARD_MODE"));
    EXPECT_EQ(scores.moves[1].score, "4410");
    EXPECT_EQ(scores.moves[0].score, "-");
    EXPECT_EQ(scores.endless[0].score, "98000");
    EXPECT_EQ(scores.endless[1].score, "-");

    QvBestScoresPage* page = QvBestScoresPage::create();
    scene->addChild(page);
    frames(1);
    const auto labels = labelsOf(page);
    for (const char* s : {"Stage 3", "987651", "Stage 18", "987652", "4410", "98000"})
        EXPECT_TRUE(labels.count(s)) << s;
}

// A tap anywhere closes a page and is claimed, so the button under it is not
// pressed; a page opened over another replaces it.
TEST_F(QvServicePagesTest, ATapClosesThePageAndPressesNothingUnder) {
    qvtest::EventRecorder menu;
    QvButtonWithFrame* under = QvButtonWithFrame::create("Menu", LABEL_COLOR_BLUE, 60);
    under->setPosition(360, 640);
    menu.listen(under, ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    scene->addChild(under);
    frames(1);

    qvShowAchievements();
    frames(1);
    RefPtr<QvOverlayPage> first = QvOverlayPage::openPage();
    ASSERT_TRUE(dynamic_cast<QvAchievementsPage*>(first.get()));
    qvShowBestScores("any");
    frames(1);
    ASSERT_TRUE(dynamic_cast<QvBestScoresPage*>(QvOverlayPage::openPage()));
    EXPECT_FALSE(first->getParent()) << "two pages open at once";

    tap({360, 640});
    frames(1);
    EXPECT_FALSE(QvOverlayPage::openPage());
    EXPECT_TRUE(menu.events.empty()) << "the button under the page was pressed";
    EXPECT_FALSE(QvOverlayPage::closeOpenPage());
    tap({360, 640});
    EXPECT_FALSE(menu.events.empty());
}

}  // namespace
