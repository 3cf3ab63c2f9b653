#pragma once
// The one way the game changes screen: the shared caches and the notification
// centre are released and the new screen's scene replaces the running one.
#include "QvEnums.h"

// A screen that has no scene in this build is logged and the current screen
// stays, caches and observers untouched.
void CreateGameScene(GameScreen screen, GameMode mode);
