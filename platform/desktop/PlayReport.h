#pragma once
// The summary a desktop run writes at exit with --report FILE: what was
// played (mode, stage, moves, chains, scores, levels completed, moves left),
// how it ended and how long it took in frames, game seconds and wall seconds.
#include <functional>
#include <string>
#include <vector>

struct PlayerModel;

struct PlayReport {
    int mode = -1;
    int stage = -1;
    long moves = 0;
    long chains = 0;
    long score = 0;        // the run's score
    long startScore = 0;   // the run's score when the screen opened (an endless game goes on)
    int movesLeft = -1;    // of a moves game's 20 (-1: not a moves game)
    long levelPoints = 0;  // the points of the level being played
    int levelsCompleted = 0;
    bool gameOver = false;  // "game over", else "playing"
    long frames = 0;
    double wallSeconds = 0;
    std::string stateHash;                // of the run's last frame (16 hex digits)
    const PlayerModel* player = nullptr;  // the autoplay's player model, if any
    // The stage levels in the order played: the level's name ("7_h"), whether
    // its bar filled, the game seconds from its start to a full bar (or to the
    // end) and the lowest the bar sank meanwhile (0 at game over).
    struct LevelRun {
        std::string name;
        bool completed = false;
        double seconds = -1;
        double lowestFill = 1;
    };
    std::vector<LevelRun> levels;

    // A run from launch: every game played, and the screens in the order shown.
    struct Game {
        int mode = -1;
        int stage = -1;
        long moves = 0;
        long chains = 0;
        long score = 0;
        int levelsCompleted = 0;
        std::string result;  // "game over", "left" or "playing"
    };
    std::vector<Game> games;
    std::vector<std::string> screens;

    std::string toJson() const;
};

// The screen that is played fills in its part of the report when asked.
void setPlayReportSource(std::function<void(PlayReport&)> source);
// Counts the director's frames from now on.
void startPlayReportClock();
// What the source says now (frames, seconds and hash left empty).
PlayReport currentPlayReport();
// The state hash the report names; the run sets it at its last frame.
void setPlayReportStateHash(const std::string& hash);
// Asks the source and writes the report; false (and a log line) when the file
// cannot be written.
bool writePlayReport(const std::string& path);
