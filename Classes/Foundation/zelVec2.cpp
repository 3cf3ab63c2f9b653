/*
 * Computes lengths and distances and turns points, each as a new value with the operands left
 * unchanged.
 */
#include "zelVec2.h"

#include <cmath>

float zelVec2::GetLength() const {
    // Doubles keep the squares in range: 1e30 squared would overflow a float.
    double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float zelVec2::Distance(const zelVec2& other) const {
    double dx = double(x) - other.x, dy = double(y) - other.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

zelVec2 zelVec2::Rotate(const zelVec2& pivot, float angle) const {
    float c = std::cos(angle), s = std::sin(angle);
    float dx = x - pivot.x, dy = y - pivot.y;
    return {c * dx - s * dy + pivot.x, s * dx + c * dy + pivot.y};
}
