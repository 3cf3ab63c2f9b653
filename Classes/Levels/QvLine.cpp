/*
 * Stores a drop line's ends and orientation exactly as given.
 */
#include "QvLine.h"

QvLine::QvLine(const zelVec2& start_, const zelVec2& end_, std::int32_t orientation_)
    : orientation(orientation_), start(start_), end(end_) {}
