/*
 * Holds one function pointer for the whole program; each setting replaces the last, null
 * uninstalls it, and a request without one returns null.
 */
#include "QvGameOverDialog.h"

#include "base/Log.h"

namespace {
QvGameOverDialogMaker installed = nullptr;
}  // namespace

void setGameOverDialogMaker(QvGameOverDialogMaker maker) {
    installed = maker;
}

eng::Node* makeGameOverDialog(unsigned long score, int previousBest, GameMode mode) {
    if (!installed) {
        eng::log("game over: no game-over dialog installed; the play screen stays");
        return nullptr;
    }
    return installed(score, previousBest, mode);
}
