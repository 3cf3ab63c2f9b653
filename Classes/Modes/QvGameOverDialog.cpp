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
        eng::log("makeGameOverDialog: no dialog installed; the play screen stays as it is");
        return nullptr;
    }
    return installed(score, previousBest, mode);
}
