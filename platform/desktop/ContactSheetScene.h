#pragma once
// The desktop binary's sheets scene (--scene sheets): the contact sheet of
// one resolution folder, every frame of its two sprite sheets with its name,
// scaled to the window's width and scrolled by dragging.
#include "DesktopOptions.h"

// Runs the scene; false (with a log line) when no page can be made.
bool startContactSheetScene(const DesktopOptions& options);
