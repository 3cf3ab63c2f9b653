#pragma once
// The JSON summary a run writes at its end (--report FILE). The fields are the
// same for every screen that plays a game, so tools can compare runs.
#include <string>

struct RunReport {
    int mode = 0;   // GameMode
    int stage = 0;  // the stage being played (the level manager's)
    long moves = 0;
    long chains = 0;
    long score = 0;
    long levelPoints = 0;
    int levelsCompleted = 0;
    bool gameOver = false;  // "result": "game over" or "playing"
    long frames = 0;
    double gameSeconds = 0;  // frames at 1/60 s
    double wallSeconds = 0;
    std::string stateHash;  // 16 hex digits
    std::string level;      // the sandbox's level name; left out when empty
};

std::string runReportJson(const RunReport& report);
// False (and a log line naming the file) when it cannot be written.
bool writeRunReport(const std::string& path, const RunReport& report);
