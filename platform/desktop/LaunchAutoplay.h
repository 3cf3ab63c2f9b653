#pragma once
// The whole game played from launch through real touches (--autoplay N
// without --level or --play): it waits on the start screen, plays the board
// on the play screen, leaves the game-over screen for the menu, and on the
// menu slides to a screen and starts a mode, taking the seven modes in turn
// (stage mode on the highest open stage), until N moves are made. Endless
// games, and stage games that go on, are left through the pause popup after
// a set number of moves. The report then lists every game and every screen.
#include "DesktopOptions.h"

// Installs the driver on the running director; false when it cannot.
bool startLaunchAutoplay(const DesktopOptions& options);
