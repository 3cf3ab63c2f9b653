/*
 * Copies a palette row into a shift; a bad index stops at the assert, or with NDEBUG gets the
 * all-zero default.
 */
#include "HSVColor.h"

#include <cassert>

#include "QvConstants.h"

HSVColor hsvColorForColorType(int colorType) {
    assert(colorType >= 0 && static_cast<std::size_t>(colorType) < kPaletteSize);
    if (colorType < 0 || static_cast<std::size_t>(colorType) >= kPaletteSize) return {};
    const PaletteEntry& entry = palette[colorType];
    return {entry.hue, entry.saturation, entry.value};
}
