#pragma once
// The contact sheet: every frame of a resolution folder's two sprite sheets,
// each with its name and size, on one dark page, so a look at one picture
// shows that the sheets, their frame rectangles, turned frames and trims come
// out right. The contact-sheet tool saves it as a PNG; the desktop binary's
// sheets scene shows it.
#include <string>
#include <string_view>

#include "base/RefPtr.h"
#include "scene/RenderTexture.h"

namespace contactsheet {

// The page width the tool draws at.
constexpr float kDefaultPageWidth = 1800;

// "sd", "hd" or "ipadhd".
bool isSheetFolder(std::string_view folder);

struct Page {
    eng::RefPtr<eng::RenderTexture> canvas;  // null when no canvas could be made
    int width = 0, height = 0;               // the canvas in pixels
    int frames = 0;                          // frames drawn
    bool complete = false;                   // both sheets and every frame they name were found
};

// Loads "FOLDER/quorvel_main.plist" and "FOLDER/quorvel_gradient.plist" (from
// the resource root) into the sprite-frame cache and draws the page through
// the Director's renderer, `pageWidth` wide and as tall as the frames need.
// With maxHeight > 0 a page that would be taller is made wider until it fits.
// A missing sheet or frame is logged and left out; without a GL renderer the
// canvas stays blank.
Page drawPage(const std::string& folder, float pageWidth = kDefaultPageWidth, int maxHeight = 0);

}  // namespace contactsheet
