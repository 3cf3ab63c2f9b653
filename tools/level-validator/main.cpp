// Checks a folder of level files: level-validator Resources/levels
#include <cstdio>

#include "QvLevelChecker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LEVEL_FOLDER\n", argv[0]);
        return 2;
    }
    QvLevelChecker::Report report = QvLevelChecker::checkFolder(argv[1]);
    for (const auto& p : report.problems)
        std::printf("%s: %s\n", p.file.c_str(), p.message.c_str());
    std::printf("level-validator: %d level files checked in %s, %zu problems\n",
                report.filesChecked, argv[1], report.problems.size());
    // The exit code follows the problems alone: 0 for none, even if filesChecked is 0, and 1 for
    // one or more. A wrong argument count has already returned 2.
    return report.problems.empty() ? 0 : 1;
}
