#pragma once
// The drop direction of every cell of a board, built from a level's drop lines.
#include <cstdint>

#include "QvLine.h"
#include "base/Ref.h"
#include "base/Vector.h"

class QvLevelDropMatrix : public eng::Ref {
public:
    // The largest board a matrix can describe, in either direction.
    static constexpr int kMaxSide = 15;

    QvLevelDropMatrix();

    // Forgets every mark (all cells DROP_NONE). A board that does not fit
    // kMaxSide x kMaxSide is clamped, with a log line.
    void initWith(std::int32_t reserved, std::int32_t columns, std::int32_t rows);

    // Takes over the caller's reference to line, keeps it and marks the cells
    // it claims. Returns how many board cells the line claimed, so a line that
    // marks nothing can be spotted.
    int addLine(QvLine* line);

    // DROP_NONE for any cell off the board.
    std::int32_t getDropType(int column, int row) const;

    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    const eng::Vector<QvLine>& getLines() const { return lines_; }

private:
    void mark(int column, int row, std::int32_t drop);

    std::int32_t cells_[kMaxSide][kMaxSide] = {};  // [column][row]
    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    std::int32_t reserved_ = 0;  // kept as given; nothing reads it
    eng::Vector<QvLine> lines_;
};
