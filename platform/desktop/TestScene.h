#pragma once
// The desktop binary's engine test scene (--scene test): every kind of node
// the engine draws, on one screen laid out from the window size, with the
// mouse as the finger. Dragging moves the particle emitter, paints the canvas
// and sets both progress timers from the horizontal position. Without a
// window a scripted drag through the touch dispatcher stands in for the
// mouse, so a headless screenshot shows what a drag does.
#include "DesktopOptions.h"

// Loads the sheets of the window's folder and runs the scene; false (with a
// log line) when the sheets are missing.
bool startTestScene(const DesktopOptions& options);
