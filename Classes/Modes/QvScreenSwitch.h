#pragma once
// How the play screen changes screen without knowing the application above it:
// the application installs its screen change (CreateGameScene) here, the mode
// layers call switchGameScreen. Without one installed the call is logged and
// the current screen stays.
#include "QvEnums.h"

using QvScreenChange = void (*)(GameScreen screen, GameMode mode);

void setGameScreenChange(QvScreenChange change);
void switchGameScreen(GameScreen screen, GameMode mode);
