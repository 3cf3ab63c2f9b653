/*
 * Checks how a drop matrix turns the lines of a level into one drop direction per cell. The tests
 * size a matrix with initWith, hand it lines through addLine and read cells back with getDropType.
 * The table-driven test draws the whole board as text, while the others look at return values,
 * ownership and single cells. Row 0 is the bottom row throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvEnums.h"
#include "QvLevelDropMatrix.h"
#include "base/Log.h"
#include "base/Ref.h"

namespace {

struct LineSpec {
    float sx, sy, ex, ey;
    int orientation;
};

// One character per cell, top row first: D down, L left, U up, R right,
// . none, X conflict.
char symbol(int drop) {
    switch (drop) {
        case DROP_DOWN:
            return 'D';
        case DROP_LEFT:
            return 'L';
        case DROP_UP:
            return 'U';
        case DROP_RIGHT:
            return 'R';
        case DROP_NONE:
            return '.';
        case DROP_CONFLICT:
            return 'X';
        default:
            return '?';
    }
}

// Walks the rows downward from getRows() - 1, so the strings stand as the board looks and row 0
// comes last.
std::vector<std::string> picture(const QvLevelDropMatrix& m) {
    std::vector<std::string> rows;
    for (int r = m.getRows() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < m.getColumns(); ++c) line += symbol(m.getDropType(c, r));
        rows.push_back(line);
    }
    return rows;
}

struct MatrixCase {
    const char* name;
    int columns, rows;
    std::vector<LineSpec> lines;
    std::vector<std::string> expected;
};

}  // namespace

TEST(QvLevelDropMatrix, LinesMarkTheirCells) {
    // Orientation 0 marks both sides of a line, 1 only the side below or left, 2 only the side
    // above or right. Cells point toward the line: with 6 columns and a line at x = 4, columns 0
    // to 3 read R while columns 4 and 5 read L. A cell claimed in two different directions becomes
    // X.
    const MatrixCase cases[] = {
        {"bottom edge falls down", 4, 3, {{0, 0, 4, 0, 0}}, {"DDDD", "DDDD", "DDDD"}},
        {"mini-game centre line", 6, 2, {{4, 0, 4, 2, 0}}, {"RRRRLL", "RRRRLL"}},
        {"lines at bottom and top conflict",
         3,
         3,
         {{0, 0, 3, 0, 0}, {0, 3, 3, 3, 0}},
         {"XXX", "XXX", "XXX"}},
        {"orientation 3 marks nothing", 3, 2, {{0, 0, 3, 0, 3}}, {"...", "..."}},
        {"diagonal marks nothing", 3, 3, {{0, 0, 3, 3, 0}, {3, 0, 0, 3, 1}}, {"...", "...", "..."}},
        {"below only, part of the width", 4, 3, {{0, 2, 2, 2, 1}}, {"....", "UU..", "UU.."}},
        {"above only", 3, 3, {{0, 1, 3, 1, 2}}, {"DDD", "DDD", "..."}},
        {"right of a vertical line only", 3, 2, {{1, 0, 1, 2, 2}}, {".LL", ".LL"}},
        {"left of a vertical line only, lower rows",
         3,
         3,
         {{2, 0, 2, 2, 1}},
         {"...", "RR.", "RR."}},
        {"ends given in reverse", 3, 2, {{3, 0, 0, 0, 0}}, {"DDD", "DDD"}},
        {"same direction twice is no conflict",
         2,
         2,
         {{0, 0, 2, 0, 0}, {0, 0, 1, 0, 2}},
         {"DD", "DD"}},
        {"a conflict stays one", 2, 1, {{0, 0, 2, 0, 0}, {1, 0, 1, 1, 0}, {0, 0, 2, 0, 0}}, {"XX"}},
        {"lines far outside the board stay on it",
         4,
         3,
         {{20, -5, 20, 30, 0}, {-10, -3, 10, -3, 0}},
         {"XXXX", "XXXX", "XXXX"}},
    };
    for (const auto& c : cases) {
        auto* m = new QvLevelDropMatrix();
        m->initWith(0, c.columns, c.rows);
        for (const auto& l : c.lines)
            m->addLine(new QvLine({l.sx, l.sy}, {l.ex, l.ey}, l.orientation));
        EXPECT_EQ(picture(*m), c.expected) << c.name;
        // Lines that mark no cell, such as diagonals, stay in the list too.
        EXPECT_EQ(m->getLines().size(), c.lines.size()) << c.name << ": every line is kept";
        m->release();
    }
}

TEST(QvLevelDropMatrix, AddLineCountsClaimedCellsAndOwnsTheLine) {
    const auto before = eng::Ref::liveCount();
    auto* m = new QvLevelDropMatrix();
    m->initWith(0, 5, 4);
    auto* bottom = new QvLine({0, 0}, {5, 0}, 0);
    // The line spans all 5 columns and has 4 rows above it, so 5 * 4 = 20 cells are claimed.
    EXPECT_EQ(m->addLine(bottom), 20);
    EXPECT_EQ(bottom->getReferenceCount(), 1u) << "the caller's reference passes to the matrix";
    EXPECT_EQ(m->addLine(new QvLine({0, 0}, {5, 4}, 0)), 0);
    EXPECT_EQ(m->addLine(new QvLine({9, 0}, {9, 4}, 2)), 0) << "right of the board: no cell";
    m->release();
    // Releasing the matrix must free its three lines as well, or the live count stays above its
    // starting value.
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST(QvLevelDropMatrix, OffBoardCellsReadAsNone) {
    auto* m = new QvLevelDropMatrix();
    m->initWith(0, 3, 2);
    m->addLine(new QvLine({0, 0}, {3, 0}, 0));
    for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {15, 15}, {-100, 100}})
        EXPECT_EQ(m->getDropType(c, r), DROP_NONE) << c << "," << r;
    EXPECT_EQ(m->getDropType(2, 1), DROP_DOWN);
    m->release();
}

TEST(QvLevelDropMatrix, InitWithClampsOversizedBoardsAndClearsMarks) {
    auto* m = new QvLevelDropMatrix();
    m->initWith(0, 4, 4);
    m->addLine(new QvLine({0, 0}, {4, 0}, 0));
    {
        eng::LogCapture log;
        // Each side is clamped on its own, 20 down to kMaxSide and -3 up to 0, with a single log
        // line for both.
        m->initWith(0, 20, -3);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("20 x -3"));
    }
    EXPECT_EQ(m->getColumns(), QvLevelDropMatrix::kMaxSide);
    EXPECT_EQ(m->getRows(), 0);
    m->initWith(0, 20, 30);
    EXPECT_EQ(m->getDropType(0, 0), DROP_NONE) << "initWith forgets earlier marks";
    // Only the 15 x 15 cells left after clamping are counted, although the line is 20 long.
    EXPECT_EQ(m->addLine(new QvLine({0, 0}, {20, 0}, 0)), 15 * 15);
    EXPECT_EQ(m->getDropType(14, 14), DROP_DOWN);
    EXPECT_EQ(m->getDropType(15, 14), DROP_NONE);
    m->release();
}
