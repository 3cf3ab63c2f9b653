#pragma once
// A sprite's picture made on the CPU, pixel for pixel as the GL renderer
// draws it onto a clear canvas with blending off: each pixel centre inside
// the sprite's quad samples the sheet as the texture unit would (bilinear or
// nearest, as the sheet is set, its edges clamped), everything else stays
// transparent. No drawing context is needed, so the pictures a board is built
// from can be made before one exists (or where none ever will).
#include "render/Image.h"

namespace eng {
class Sprite;
}

// The picture of `sprite` (anchored at its lower-left corner, placed at the
// origin, with its own scale) on a canvas of width × height pixels, upright;
// its premultiplied flag is the sheet's. False when the sprite is not one the
// CPU can draw the same (a texture without pixels in memory, a repeating one,
// a tint): the caller then draws it through the renderer.
bool composeSpritePicture(const eng::Sprite& sprite, int width, int height, eng::Image& out);
