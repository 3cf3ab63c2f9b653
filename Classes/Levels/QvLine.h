#pragma once
// One drop line of a level: elements on the affected side(s) slide toward it.
#include <cstdint>

#include "base/Ref.h"
#include "zelVec2.h"

class QvLine : public eng::Ref {
public:
    // Which side of the line its drop covers; any other value covers nothing.
    enum Orientation : std::int32_t {
        BOTH_SIDES = 0,
        BELOW_OR_LEFT = 1,
        ABOVE_OR_RIGHT = 2,
    };

    // Ends in cell units.
    QvLine(const zelVec2& start, const zelVec2& end, std::int32_t orientation);

    std::int32_t orientation;
    zelVec2 start;
    zelVec2 end;
};
