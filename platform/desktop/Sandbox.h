#pragma once
// The level sandbox of the desktop binary (--level): loads what a board needs
// and shows one play screen with it.
#include "DesktopOptions.h"

// Runs the sandbox scene; false (with a log line) when it cannot be built.
bool startSandbox(const DesktopOptions& options);

// Registers the game's eight sounds with the sound manager, as the launch does.
void registerGameSounds();
