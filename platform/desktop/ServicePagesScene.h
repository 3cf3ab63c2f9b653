#pragma once
// The desktop binary's pages of achievements and best scores (--scene
// achievements, --scene scores): the page as the menu's achievements button
// or the game-over dialog's leaderboard button opens it, from the stores of
// the data folder, over a plain backdrop with a button that opens it again
// once a tap has closed it.
#include <string>

#include "DesktopOptions.h"

// Loads the sheets of the window's folder and runs the page; false (with a
// log line) when the sheets are missing. `which` is "achievements" or "scores".
bool startServicePagesScene(const DesktopOptions& options, const std::string& which);
