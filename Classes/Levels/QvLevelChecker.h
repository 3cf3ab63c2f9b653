#pragma once
// Checks level files the way the game reads them, so broken content is caught
// before it ships: format errors, boards that do not fit, cells whose drop
// lines disagree, lines that mark nothing, and files the game names but lacks.
#include <string>
#include <vector>

struct QvLevelProblem {
    std::string file;
    std::string message;
};

class QvLevelChecker {
public:
    struct Report {
        int filesChecked = 0;
        std::vector<QvLevelProblem> problems;
    };

    // Every problem of one level file, over all of its layouts.
    static std::vector<std::string> checkFile(const std::string& path);

    // Every *.json file of folder, then every required file the folder lacks.
    static Report checkFolder(const std::string& folder);

    // The level files the game asks for by name: one per name of the stage
    // table, the mini-game file and the five tutorial boards.
    static std::vector<std::string> requiredFileNames();
};
