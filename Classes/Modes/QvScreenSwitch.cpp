/*
 * Keeps one function pointer for the whole program: a later install replaces the earlier one, and
 * installing null brings back the log-only behaviour.
 */
#include "QvScreenSwitch.h"

#include "base/Log.h"

namespace {
QvScreenChange installed = nullptr;
}  // namespace

void setGameScreenChange(QvScreenChange change) {
    installed = change;
}

void switchGameScreen(GameScreen screen, GameMode mode) {
    if (!installed) {
        eng::log("switchGameScreen: no screen change installed; screen %d stays unopened",
                 static_cast<int>(screen));
        return;
    }
    installed(screen, mode);
}
