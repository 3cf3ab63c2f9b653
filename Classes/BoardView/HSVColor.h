#pragma once
// A colour shift in hue, saturation and value, applied to every pixel of a
// picture to turn the one blue drawing of a shape into each element colour.
#include <cstdint>

struct HSVColor {
    std::int32_t hue = 0;   // degrees added to the hue
    double saturation = 0;  // added to the saturation (0..1 scale)
    double value =
        0;  // added to the value (0..255 scale, so the table's shifts stay below one step)
};

// The shift of one ColorType (0..7), taken from the palette so that the widths
// the textures were tuned with (single-precision values widened) are kept.
// An index outside the palette is a programmer's mistake; it gets no shift.
HSVColor hsvColorForColorType(int colorType);
