#pragma once
// The two sprite sheets of the resource folder the game picks for the
// window's width, loaded the way the launch does, for the desktop's own
// scenes (the level sandbox, the engine test scene).
#include <string>

// Puts that folder first in the search paths and loads "quorvel_main.plist"
// and "quorvel_gradient.plist" into the sprite-frame cache. False when either
// sheet is missing (the cache has logged which).
bool loadSheetsForWindow();
// The folder loadSheetsForWindow uses for the current window.
std::string resourceFolderForWindow();
// Starts decoding the two sheets' pictures for a window `width` pixels wide on
// a worker thread, to overlap with opening the window and its GL context.
void preloadSheetsForWidth(int width);
