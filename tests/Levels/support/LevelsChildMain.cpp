// A separate process for the level-manager tests that need a real restart:
// every run builds the level manager afresh from the settings file.
//
//   levels_test_child <settings file> <resource root> OP [OP ...]
//     tutorial          plays the five tutorial boards and asks for the sixth
//     points N          addGetTotalPoints(N)
//     coins N           addMoney(N)
//     record STAGE N    setHighscore(N, STAGE)
//     level N           setMaximumAchievedLevel(N)
//     state             prints what the level manager loaded, one "name=value" a line
//
// Every operation writes through to the store itself; the program never
// flushes on its own, so what the next run sees is what the manager saved.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "OwnedLevel.h"
#include "QvLevelManager.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: levels_test_child FILE ROOT tutorial|points N|coins N|record S N|level "
                 "N|state ...\n");
    return 2;
}

void printState(const QvLevelManager& manager) {
    int open = 0;
    for (const StageVO& stage : manager.stages) open += stage.isOpen ? 1 : 0;
    std::printf("total=%d\n", QvLevelManager::getTotalPoints());
    std::printf("open=%d\n", open);
    std::printf("bonus=%d\n", manager.bonusStageOpen ? 1 : 0);
    std::printf("coins=%d\n", manager.getMoney());
    std::printf("max_level=%d\n", manager.getMaximumAchievedLevel());
    std::printf("first_start=%d\n", manager.isFirstStart() ? 1 : 0);
    for (int i = 0; i < StageVO::kStageCount; ++i)
        if (manager.getHighscore(i) != 0) std::printf("record_%d=%d\n", i, manager.getHighscore(i));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    eng::UserDefault::setFilePath(argv[1]);
    eng::FileUtils::getInstance().setResourceRoot(argv[2]);
    QvLevelManager manager;

    for (int i = 3; i < argc; ++i) {
        const std::string op = argv[i];
        auto number = [&]() -> long {
            if (i + 1 >= argc) std::exit(usage());
            return std::strtol(argv[++i], nullptr, 10);
        };
        if (op == "tutorial") {
            for (int step = 0; step < QvLevelManager::kTutorialSteps; ++step) {
                qvtest::OwnedLevel board(manager.getCurrentLevel(MODE_STAGES));
                manager.levelUp(MODE_STAGES);
            }
            qvtest::OwnedLevel firstStageBoard(manager.getCurrentLevel(MODE_STAGES));
        } else if (op == "points") {
            manager.addGetTotalPoints(static_cast<int>(number()));
        } else if (op == "coins") {
            manager.addMoney(static_cast<int>(number()));
        } else if (op == "record") {
            int stage = static_cast<int>(number());
            manager.setHighscore(static_cast<unsigned long>(number()), stage);
        } else if (op == "level") {
            manager.setMaximumAchievedLevel(static_cast<int>(number()));
        } else if (op == "state") {
            printState(manager);
        } else {
            return usage();
        }
    }
    return 0;
}
