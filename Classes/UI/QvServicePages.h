#pragma once
// The game's own achievements and best-scores pages, shown where the platform
// has no pages of its own (PlatformWrapper::hasServicePages() is false: the
// desktop). Each is an overlay over the whole screen that a tap or the back
// key closes.
//
// The achievements page lists every achievement of the game with its name,
// its progress and whether it is unlocked, from the values the platform keeps
// on our side. An achievement without a text in the language files (key
// "ACH_...", "ACH_....variant" for one of a mode) goes by a readable form of
// its name ("ACH_CHAIN_15" -> "Chain 15"). A score achievement, one per
// endless mode, shows as the mode's name and its own ("White: 100,000 points").
//
// The best-scores page lists the record of every stage, the kept score of
// each endless mode and the best of each 20-moves mode.
#include <string>
#include <vector>

#include "QvOverlayPage.h"

struct QvAchievementRow {
    std::string name;      // as shown
    std::string progress;  // "Unlocked", "40%", "12 / 50", "1234" or "-"
    bool unlocked = false;
};

struct QvBestScoreRow {
    std::string name;   // "Stage 3", "White"
    std::string score;  // "-" when there is none
};

struct QvBestScores {
    std::vector<QvBestScoreRow> stages;   // every stage, in order
    std::vector<QvBestScoreRow> endless;  // white, hardcore, casual
    std::vector<QvBestScoreRow> moves;    // the 20-moves modes, in the same order
};

// What the two pages show, read afresh at each call.
std::vector<QvAchievementRow> qvAchievementRows();
QvBestScores qvBestScores();
// The language-file keys of every achievement's name, in the page's order
// (each score achievement once: its rows add the mode's name).
std::vector<std::string> qvAchievementNameKeys();
// "ACH_SCORE_1M" -> "Score 1M".
std::string qvReadableAchievementName(const std::string& name);

class QvAchievementsPage : public QvOverlayPage {
public:
    static QvAchievementsPage* create();  // autoreleased

private:
    void build() override;
};

class QvBestScoresPage : public QvOverlayPage {
public:
    static QvBestScoresPage* create();  // autoreleased

private:
    void build() override;
};

// Where the platform has pages of its own (Android) it shows them; otherwise
// the page is laid on top of the running scene.
void qvShowAchievements();
void qvShowBestScores(const std::string& leaderboardId);
