#pragma once
// How the play screen opens the game-over dialog without knowing the screens
// above it: the application installs the dialog's maker here, and a mode layer
// whose game ended asks for one. Without a maker installed the request is
// logged and the play screen stays as it is, the board hidden.
#include "QvEnums.h"

namespace eng {
class Node;
}

// Builds the dialog for a game that ended with `score`, the best before it
// being `previousBest`; autoreleased, or null.
using QvGameOverDialogMaker = eng::Node* (*)(unsigned long score, int previousBest, GameMode mode);

void setGameOverDialogMaker(QvGameOverDialogMaker maker);
eng::Node* makeGameOverDialog(unsigned long score, int previousBest, GameMode mode);
