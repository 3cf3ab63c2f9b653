#pragma once
// The logical record of one cell, or of one member of a chain. Reference
// counted so the engine's object arrays and the record pool can hold it.
#include <cstdint>

#include "QvEnums.h"
#include "base/Color.h"
#include "base/Ref.h"

class ElementData : public eng::Ref {
public:
    // Order of sideChecks: the eight neighbours the connected-group search visits.
    enum Side {
        SIDE_LEFT,
        SIDE_RIGHT,
        SIDE_TOP,
        SIDE_BOTTOM,
        SIDE_LEFT_TOP,
        SIDE_LEFT_BOTTOM,
        SIDE_RIGHT_TOP,
        SIDE_RIGHT_BOTTOM,
        SIDE_COUNT
    };

    // A fresh record is all zeros apart from the boost, which its maker chooses.
    explicit ElementData(std::int32_t boost = BOOST_NONE);
    // Autoreleased.
    static ElementData* create(std::int32_t boost = BOOST_NONE);

    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t elementType = 0;
    eng::Color3B color{0, 0, 0};  // palette RGB, copied when the record is made
    std::int32_t colorType = 0;
    std::int32_t dropType = 0;
    bool sideChecks[SIDE_COUNT] = {};
    std::int32_t boostType = BOOST_NONE;
    float delay = 0;              // removal delay, in steps of 0.07 s
    bool byBoost = false;         // added by a boost, not by the finger
    std::int32_t scoreGroup = 0;  // score weight of a boost-added record
    bool byPlayer = false;        // added by the finger
    bool keep = false;            // survives: it receives the boost the chain created
};
