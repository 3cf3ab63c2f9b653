#pragma once
// The desktop's door to the game's play screens (--play M [--stage S]): the
// launch's loading (sheets, sounds, pools), the stage chosen on the player's
// own progress, the screen opened through CreateGameScene, and --autoplay
// playing it through real touches level after level.
#include "DesktopOptions.h"

// False (with a log line) when the screen cannot be opened.
bool startPlayScreen(const DesktopOptions& options);
