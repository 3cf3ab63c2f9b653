#include "QvLevelDropMatrix.h"

#include <algorithm>
#include <cmath>

#include "QvEnums.h"
#include "base/Log.h"

namespace {

// A coordinate truncated toward zero to a cell index. Lines may reach far past
// the board (or hold nonsense), so the value is pinned to a small range before
// it becomes an int; everything outside the board is skipped anyway.
int toCell(float v) {
    if (std::isnan(v)) return 0;
    float pinned = std::clamp(v, -1.0f, float(QvLevelDropMatrix::kMaxSide + 1));
    return static_cast<int>(pinned);
}

}  // namespace

QvLevelDropMatrix::QvLevelDropMatrix() = default;

void QvLevelDropMatrix::initWith(std::int32_t reserved, std::int32_t columns, std::int32_t rows) {
    int c = std::clamp(columns, 0, kMaxSide);
    int r = std::clamp(rows, 0, kMaxSide);
    if (c != columns || r != rows)
        eng::log("QvLevelDropMatrix: board of %d x %d does not fit %d x %d; using %d x %d", columns,
                 rows, kMaxSide, kMaxSide, c, r);
    reserved_ = reserved;
    columns_ = c;
    rows_ = r;
    for (auto& column : cells_) std::fill(std::begin(column), std::end(column), DROP_NONE);
}

int QvLevelDropMatrix::addLine(QvLine* line) {
    if (!line) return 0;
    lines_.pushBack(line);
    line->release();  // the caller's reference is ours now

    const float sx = line->start.x, sy = line->start.y;
    const float ex = line->end.x, ey = line->end.y;
    const int o = line->orientation;
    const bool farSide = o == QvLine::BOTH_SIDES || o == QvLine::ABOVE_OR_RIGHT;
    const bool nearSide = o == QvLine::BOTH_SIDES || o == QvLine::BELOW_OR_LEFT;
    int claimed = 0;

    if (sx == ex) {
        // Vertical: the cells right of it slide left, those left of it slide right.
        const int x = toCell(sx);
        const float top = std::max(sy, ey);
        for (int r = std::max(toCell(std::min(sy, ey)), 0); r < rows_ && float(r) < top; ++r) {
            if (farSide)
                for (int c = std::max(x, 0); c < columns_; ++c, ++claimed) mark(c, r, DROP_LEFT);
            if (nearSide)
                for (int c = 0; c < std::min(x, columns_); ++c, ++claimed) mark(c, r, DROP_RIGHT);
        }
    } else if (sy == ey) {
        // Horizontal: the cells above it fall down, those below it rise.
        const int y = toCell(sy);
        const float right = std::max(sx, ex);
        for (int c = std::max(toCell(std::min(sx, ex)), 0); c < columns_ && float(c) < right; ++c) {
            if (farSide)
                for (int r = std::max(y, 0); r < rows_; ++r, ++claimed) mark(c, r, DROP_DOWN);
            if (nearSide)
                for (int r = 0; r < std::min(y, rows_); ++r, ++claimed) mark(c, r, DROP_UP);
        }
    }
    // A slanted line is kept but claims no cell.
    return claimed;
}

void QvLevelDropMatrix::mark(int column, int row, std::int32_t drop) {
    std::int32_t& cell = cells_[column][row];
    cell = (cell == DROP_NONE || cell == drop) ? drop : DROP_CONFLICT;
}

std::int32_t QvLevelDropMatrix::getDropType(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return DROP_NONE;
    return cells_[column][row];
}
