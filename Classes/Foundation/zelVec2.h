#pragma once
// A plain 2-D float vector.

class zelVec2 {
public:
    constexpr zelVec2() = default;
    constexpr zelVec2(float x_, float y_) : x(x_), y(y_) {}

    float GetLength() const;
    float Distance(const zelVec2& other) const;
    // This point turned counter-clockwise by angle radians about pivot.
    zelVec2 Rotate(const zelVec2& pivot, float angle) const;

    constexpr bool operator==(const zelVec2&) const = default;

    float x = 0;
    float y = 0;
};
