#pragma once
// Pictures made on the CPU, pixel for pixel as the GL renderer draws them into
// a clear canvas: each pixel centre inside a quad samples the sheet as the
// texture unit would (bilinear or nearest, as the sheet is set, its edges
// clamped), takes the vertex colour and is blended as the node blends. No
// drawing context is needed, so the pictures a board is built from can be made
// before one exists (or where none ever will), and without a read-back.
#include "render/Image.h"

namespace eng {
class Node;
}

// `node` drawn with its own transform and blend into a clear canvas of
// width × height pixels, read back upright; the premultiplied flag is its
// sheet's. Only a sprite or a nine-slice sprite without children, of a sheet
// whose pixels are in memory and do not repeat, upright and unrotated on the
// canvas: for anything else false, with `out` untouched, and the caller draws
// it through the renderer.
bool composeNodePicture(const eng::Node& node, int width, int height, eng::Image& out);
// Whether composeNodePicture would make the node's picture, without making
// it; `premultiplied` (when given) then says whether the picture will be, and
// `sheetInMemory` whether the sheet's pixels are made already: composing then
// only reads the node and the sheet, and may run on another thread while
// nothing changes them.
bool canComposeNodePicture(const eng::Node& node, bool* premultiplied = nullptr,
                           bool* sheetInMemory = nullptr);
