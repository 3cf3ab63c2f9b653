/*
 * Checks the dialog that ends a game: its score count-up, badge, share row, stored achievement
 * counts, submitted results, tap areas and turning rays. Each test opens the dialog through the
 * fixture with a score and, where needed, a previous best and a mode, then advances it by whole
 * frames, sixty to the second, since count-up, tap delay and rays depend on elapsed time. What the
 * dialog sends out is read back from the fixture's backend and from the recorded screen changes.
 * Tests that open several dialogs close each before the next and clear whatever the backend would
 * carry over.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "FinishScreenFixture.h"
#include "QvLabelTTF.h"
#include "QvScoreLabelTTF.h"
#include "QvServicePages.h"
#include "QvStageProgressBar.h"
#include "QvToggleButton.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "ui/ControlButton.h"

using finishtest::FinishScreenFixture;
using finishtest::screenChanges;

namespace {
// Games are counted in the user defaults under the configured identifier, not under the short
// name, so reading or presetting a count has to go through the same mapping.
std::string achievementId(const char* name) {
    return QvGameServiceIds::achievement(name);
}
}  // namespace

class QvGameFinishScreenTest : public FinishScreenFixture {};

// The first fifteen steps each add a fifteenth of the score, rounded down, and the sixteenth shows
// the exact score. For 1000 the share is 66, so step fifteen shows 990 and the last one jumps to
// 1000; for 7 the share is 0, so nothing but 0 shows until the end.
TEST_F(QvGameFinishScreenTest, TheScoreCountsUpInSixteenStepsAndPulsesAtTheEnd) {
    struct Case {
        unsigned long score;
        std::vector<int> shown;  // after each of the 16 calls
    } cases[] = {
        {15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15}},
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {1000, {66, 132, 198, 264, 330, 396, 462, 528, 594, 660, 726, 792, 858, 924, 990, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        QvGameFinishScreen* d = open(c.score);
        std::vector<int> shown;
        float peak = 1;
        int step = d->getCountStep();
        // Ninety frames are 1.5 seconds, which must cover all sixteen steps and the whole pulse,
        // because the scale is expected to be back at 1 after the loop.
        for (int f = 0; f < 90; ++f) {
            frames(1);
            // A step may last several frames, so a value is recorded when the step counter moves,
            // not when the number changes. Scores below 15 show 0 many times in a row, and those
            // repeats have to be counted too.
            if (d->getCountStep() != step) {
                step = d->getCountStep();
                shown.push_back(d->getShownScore());
                EXPECT_STREQ(d->getScoreLabel()->getString(),
                             QvScoreLabelTTF::formatScore(d->getShownScore()).c_str());
            }
            peak = std::max(peak, d->getScoreLabel()->getScale());
            // Nothing pulses before the exact score is shown.
            if (static_cast<int>(shown.size()) < 16) {
                EXPECT_EQ(d->getScoreLabel()->getScale(), 1);
            }
        }
        EXPECT_EQ(shown, c.shown);
        // The scale is sampled once a frame and can miss the very top of the pulse, hence the
        // tolerance.
        EXPECT_NEAR(peak, 1.2f, 0.02f);
        EXPECT_EQ(d->getScoreLabel()->getScale(), 1);
        close();
    }
}

// Both limits are strict: equalling the best of 500 earns no badge, and 10000 brings no rate
// request while 10001 does. The last case shows that the two are independent, as 10001 against a
// best of 20000 asks for a rating without a badge.
TEST_F(QvGameFinishScreenTest, OnlyABeatenBestShowsTheBadgeAndOnlyAboveTenThousandTheRateRequest) {
    struct Case {
        unsigned long score;
        int best;
        bool badge;
        int rateAlerts;
    } cases[] = {
        {500, 499, true, 0}, {500, 500, false, 0}, {500, 900, false, 0},
        {10000, 0, true, 0}, {10001, 0, true, 1},  {10001, 20000, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " after " << c.best);
        backend->rateAlerts = 0;
        QvGameFinishScreen* d = open(c.score, c.best);
        EXPECT_EQ(d->getHighscoreBadge() != nullptr, c.badge);
        EXPECT_EQ(backend->rateAlerts, c.rateAlerts);
        close();
    }
}

TEST_F(QvGameFinishScreenTest, TheRowHasFourButtonsOrFiveOnARussianDeviceAndTheTextsFollow) {
    struct Case {
        const char* lang;
        std::vector<float> x;  // left to right, in units of W / 2
        std::size_t texts;
    } cases[] = {
        {"en", {-0.68f, -0.23f, 0.23f, 0.68f}, 3},
        {"ko", {-0.68f, -0.23f, 0.23f, 0.68f}, 3},
        {"ru", {-0.82f, -0.42f, 0, 0.42f, 0.82f}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        language(c.lang);
        std::set<std::string> texts;
        // The share text can differ from game to game, so forty dialogs are opened and the
        // distinct texts collected. The set must end up with exactly the number expected for the
        // language.
        for (int game = 0; game < 40; ++game) {
            QvGameFinishScreen* d = open(4321);
            const auto& buttons = d->getShareButtons();
            ASSERT_EQ(buttons.size(), c.x.size());
            // The cast drops the fraction towards zero: a dialog 600 high would give -300 + 70.2 =
            // -229.8, so the row would stand at -229.
            const float y =
                static_cast<int>(-0.5f * d->getDialogHeight() + 0.117f * d->getDialogHeight());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_FLOAT_EQ(buttons[i]->getPositionX(), c.x[i] * 360);
                EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), y);
            }
            EXPECT_EQ(d->getShareText().find("%1"), std::string::npos);
            EXPECT_NE(d->getShareText().find("4321"), std::string::npos);
            texts.insert(d->getShareText());
            close();
        }
        EXPECT_EQ(texts.size(), c.texts);
    }
}

// The rows build on one another through the stored counts, so their order matters. A new day
// restarts the day's count at 1, while the total and the night count run on.
TEST_F(QvGameFinishScreenTest, FinishedGamesCountForTheirAchievementsAcrossDaysAndNights) {
    struct Game {
        int day;
        bool night;
        int finished, today, nightGames;  // stored after the game
        bool inDaySubmitted;
    } games[] = {
        {100, false, 1, 1, 0, false},
        {100, true, 2, 2, 1, false},   // the same day counts on
        {101, false, 3, 1, 1, false},  // the first game of a new day counts 1
        {101, true, 4, 2, 2, false},
    };
    auto& store = eng::UserDefault::getInstance();
    for (const Game& g : games) {
        SCOPED_TRACE(testing::Message() << "day " << g.day << (g.night ? " night" : ""));
        backend->day = g.day;
        backend->night = g.night;
        // Emptied before each game so that -1 below means this game submitted nothing, rather than
        // finding an earlier game's entry.
        backend->achievements.clear();
        open(100);
        close();
        EXPECT_EQ(store.getIntegerForKey(achievementId("ACH_GAMES_FINISHED")), g.finished);
        EXPECT_EQ(store.getIntegerForKey(achievementId("ACH_GAMES_IN_DAY")), g.today);
        EXPECT_EQ(store.getIntegerForKey(achievementId("ACH_NIGHT_GAMES")), g.nightGames);
        EXPECT_EQ(store.getIntegerForKey("current_day"), g.day);
        EXPECT_EQ(backend->lastAchievement("ACH_GAMES_FINISHED"), g.finished);
        EXPECT_EQ(backend->lastAchievement("ACH_NIGHT_GAMES"), g.night ? g.nightGames : -1);
        EXPECT_EQ(backend->lastAchievement("ACH_GAMES_IN_DAY"), -1);
    }
    // From the fiftieth game of a day on, the day's count is submitted.
    store.setIntegerForKey(achievementId("ACH_GAMES_IN_DAY"), 48);
    // The day is still 101, so the preset 48 goes on to 49, one short of submission, and the next
    // game reaches 50.
    open(100);
    close();
    EXPECT_EQ(backend->lastAchievement("ACH_GAMES_IN_DAY"), -1);
    open(100);
    close();
    EXPECT_EQ(backend->lastAchievement("ACH_GAMES_IN_DAY"), 50);
    // Written through at once: the counts survive a restart.
    eng::UserDefault::purgeSharedUserDefault();
    // The instance is fetched anew because store was taken before the purge. Four games from the
    // table and two after it make 6.
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(achievementId("ACH_GAMES_FINISHED")),
              6);
}

TEST_F(QvGameFinishScreenTest, TheScoreGoesToTheModesLeaderboardAndAnalytics) {
    struct Case {
        GameMode mode;
        std::string leaderboard;
        std::string ended, logged;
        bool stageBar;
    } cases[] = {
        {MODE_STAGES, QvGameServiceIds::leaderboard("LB_STAGE", 2), "StartMainMode_2 points=777",
         "", true},
        {MODE_WHITE_STEP, QvGameServiceIds::leaderboard("LB_MOVES", 0), "",
         "EndStepMode_white points=777", false},
        {MODE_HARDCORE_STEP, QvGameServiceIds::leaderboard("LB_MOVES", 1), "",
         "EndStepMode_hardcore points=777", false},
        {MODE_CASUAL_STEP, QvGameServiceIds::leaderboard("LB_MOVES", 2), "",
         "EndStepMode_casual points=777", false},
    };
    // The configured identifiers, not the fallback names.
    EXPECT_EQ(QvGameServiceIds::leaderboard("LB_STAGE", 2).find("LB_"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        backend->scores.clear();
        backend->events.clear();
        backend->endedEvents.clear();
        QvGameFinishScreen* d = open(777, 0, c.mode);
        // Stops the test here if nothing was submitted, since the next line reads the first entry;
        // a second submission would fail as well.
        ASSERT_EQ(backend->scores.size(), 1u);
        EXPECT_EQ(backend->scores[0], std::make_pair(c.leaderboard, 777));
        EXPECT_EQ(backend->endedEvents,
                  c.ended.empty() ? std::vector<std::string>{} : std::vector{c.ended});
        EXPECT_EQ(backend->logged(c.logged), !c.logged.empty());
        EXPECT_EQ(d->getStageBar() != nullptr, c.stageBar);
        close();
    }
}

TEST_F(QvGameFinishScreenTest, OutsideTheRowATapLeadsToTheMenuOnlyAfterHalfASecond) {
    QvGameFinishScreen* d = open(900);
    const float rowY = d->getShareButtons().front()->getPositionY();
    const float h = static_cast<float>(d->getButtonHeight());
    const eng::Vec2 above = screen(0, 600), below = screen(0, -620);
    // The neighbouring buttons stand at 0.23 and 0.68 of the half width, so 0.45, or 162 units,
    // falls in the gap between them.
    const eng::Vec2 betweenButtons = screen(0.45f * 360, rowY);  // in the row, on no button
    ASSERT_GT(h, 0);
    ASSERT_LT(rowY + h, 600);

    frames(20);  // a third of a second
    tapAt(above);
    tapAt(below);
    EXPECT_TRUE(screenChanges().empty());
    EXPECT_FALSE(d->areAreasActive());

    // Together with the first twenty this makes 32 frames, about 0.53 seconds, just past the half
    // second.
    frames(12);
    ASSERT_TRUE(d->areAreasActive());
    tapAt(betweenButtons);
    tapNode(d->getShareButtons()[1]);  // the leaderboard
    EXPECT_TRUE(screenChanges().empty());
    EXPECT_EQ(backend->leaderboards, std::vector{QvGameServiceIds::leaderboard("LB_STAGE", 2)});

    using Change = std::pair<GameScreen, GameMode>;
    tapAt(above);
    const std::vector<Change> toMenu = {{SCREEN_MENU, MODE_NONE}};
    EXPECT_EQ(screenChanges(), toMenu);
    // The areas stay active after the first tap, so every further tap records another change.
    tapAt(below);
    EXPECT_EQ(screenChanges().size(), 2u);
    // The stage bar lies above the row: a tap on it leads there too.
    ASSERT_TRUE(d->getStageBar());
    tapAt(screen(0, d->getStageBar()->getPositionY()));
    EXPECT_EQ(screenChanges().size(), 3u);
}

// Where the platform has no leaderboard page (the desktop), the button opens
// the game's best-scores page over the dialog; the tap that closes it reaches
// neither the dialog's buttons nor its areas that lead to the menu.
TEST_F(QvGameFinishScreenTest, OnTheDesktopTheLeaderboardButtonOpensTheBestScoresPage) {
    backend->servicePages = false;
    QvGameFinishScreen* d = open(900);
    frames(32);
    ASSERT_TRUE(d->areAreasActive());
    tapNode(d->getShareButtons()[1]);  // the leaderboard
    EXPECT_TRUE(backend->leaderboards.empty());
    ASSERT_TRUE(dynamic_cast<QvBestScoresPage*>(QvOverlayPage::openPage()));
    // This tap lands where the leaderboard button lies under the page. Had it passed through, the
    // button would have opened the page again.
    tapNode(d->getShareButtons()[1]);
    EXPECT_FALSE(QvOverlayPage::openPage());
    EXPECT_TRUE(backend->leaderboards.empty());
    tapAt(screen(0, 600));  // the page was there: this one leads to the menu
    // Reopens the page so that the next tap, over an area that leads to the menu, closes it. The
    // count must stay at the one change made by the tap before.
    tapNode(d->getShareButtons()[1]);
    tapAt(screen(0, -620));
    EXPECT_FALSE(QvOverlayPage::openPage());
    EXPECT_EQ(screenChanges().size(), 1u) << "a tap on the page went through to the dialog";
}

TEST_F(QvGameFinishScreenTest, TheRaysTurnInsideTheDialogBand) {
    QvGameFinishScreen* d = open(10);
    eng::ClippingNode* clip = d->getRaysClip();
    ASSERT_TRUE(clip);
    eng::Node* rays = clip->getChildren().front();
    ASSERT_EQ(rays->getChildrenCount(), 10u);
    // The rays' centre lies below the band, whose lower edge is at half the height: with a height
    // of 700 that is -500 against -350.
    EXPECT_FLOAT_EQ(rays->getPositionY(), -d->getDialogHeight() / 1.4f);
    // Ten rays share the full circle at 36 degrees apart, so the one at index 3 stands at 108.
    EXPECT_FLOAT_EQ(rays->getChildren().at(3)->getRotation(), 108);
    frames(150);  // a quarter of a turn in 2.5 s
    // At 36 degrees a second a frame turns the rays by 0.6 degrees, so the tolerance allows for
    // about one frame.
    EXPECT_NEAR(std::fmod(rays->getRotation(), 360.0f), 90, 1.0f);
    // The stencil is the band: the whole width, D high, centred.
    auto* stencil = dynamic_cast<eng::DrawNode*>(clip->getStencil());
    ASSERT_TRUE(stencil);
    // Each bound starts far beyond the opposite side, so the first vertex replaces all four; a
    // stencil without vertices would fail the comparison.
    float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
    for (const eng::Vertex& v : stencil->vertices()) {
        top = std::max(top, v.pos.y);
        bottom = std::min(bottom, v.pos.y);
        left = std::min(left, v.pos.x);
        right = std::max(right, v.pos.x);
    }
    const float halfD = static_cast<float>(d->getDialogHeight() / 2);
    EXPECT_EQ(std::vector({left, right, bottom, top}),
              std::vector({-360.0f, 360.0f, -halfD, halfD}));
}
