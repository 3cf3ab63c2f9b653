#pragma once
// Colours, default element kinds and picture names shared by the whole game.
// Defined here once so every user sees identical values.
#include <cstddef>
#include <cstdint>

#include "ElementPref.h"
#include "QvEnums.h"
#include "base/Color.h"

// One palette row: the element's RGB (tint, particles, finger light) and the
// HSV shift that turns a picture into that colour. The shifts keep the widths
// the textures were tuned with: some single-precision values widened to double.
struct PaletteEntry {
    eng::Color3B rgb;
    std::int32_t hue;   // degrees
    double saturation;  // added on the 0..1 scale
    double value;       // added on the 0..255 scale
};

inline constexpr std::size_t kPaletteSize = 8;  // ColorType 0..7, 7 = untinted
inline constexpr PaletteEntry palette[kPaletteSize] = {
    {{254, 5, 53}, 142, double(-0.08f), double(0.03f)},  // red
    {{205, 5, 254}, 90, double(-0.3f), double(0.08f)},   // purple
    {{5, 254, 102}, -65, 0.0, 0.0},                      // green
    {{255, 207, 8}, -160, 0.0, 0.0},                     // yellow
    {{255, 125, 6}, -180, -0.08, double(0.03f)},         // orange
    {{12, 141, 255}, 0, 0.0, 0.0},                       // blue
    {{220, 220, 220}, 0, -1.0, 0.5},                     // white
    {{0, 0, 0}, 0, 0.0, 0.0},                            // untinted
};

// Brighter tints for the combo bar; there is none for the untinted variant.
inline constexpr std::size_t kAccentColorCount = 7;
inline constexpr eng::Color3B accentColor[kAccentColorCount] = {
    {226, 7, 7},   {226, 7, 208}, {167, 226, 7},   {255, 223, 0},
    {226, 120, 4}, {4, 115, 226}, {226, 226, 226},
};

// Every level starts from these six kinds; outside the white and hardcore
// modes a shape therefore always wears the same colour.
inline constexpr std::size_t kDefaultPrefCount = 6;
inline constexpr ElementPref defaultPrefs[kDefaultPrefCount] = {
    {COLOR_RED, ELEMENT_RECT},        {COLOR_PURPLE, ELEMENT_CIRCLE},
    {COLOR_GREEN, ELEMENT_RHOMBUS},   {COLOR_YELLOW, ELEMENT_HEXAGON},
    {COLOR_ORANGE, ELEMENT_PENTAGON}, {COLOR_BLUE, ELEMENT_STAR},
};

// Base names of the pictures (file name = base name + ".png"), one 64-byte slot
// each: six shapes by ElementType, then nine boost names. Only the first four
// boost pictures are loaded; the other boosts reuse them turned, so the boost
// names do not follow BoostType numbers.
inline constexpr std::size_t kTextureNameSize = 64;
inline constexpr std::size_t kShapeNameCount = 6;
inline constexpr std::size_t kBoostNameCount = 9;
inline constexpr char textureNames[kShapeNameCount + kBoostNameCount][kTextureNameSize] = {
    "rect",
    "circle",
    "rhombus",
    "hexagon",
    "pentagon",
    "star",
    "bomb",
    "horizontal_line",
    "vertical_line",
    "cross_line",
    "diagonal_lines",
    "left_diagonal_line",
    "right_diagonal_line",
    "delete_color",
    "money_boost",
};
// shapeNames[ElementType] and boostNames[overlay row].
inline constexpr const char (*shapeNames)[kTextureNameSize] = textureNames;
inline constexpr const char (*boostNames)[kTextureNameSize] = textureNames + kShapeNameCount;
