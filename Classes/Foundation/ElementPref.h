#pragma once
// One kind of element a level allows: a colour and a shape. A board is filled
// by drawing among the first elements_type_count prefs of a level's list.
#include <cstdint>

#include "QvEnums.h"

struct ElementPref {
    std::int32_t color = COLOR_RED;     // ColorType
    std::int32_t shape = ELEMENT_RECT;  // ElementType
    constexpr bool operator==(const ElementPref&) const = default;
};
