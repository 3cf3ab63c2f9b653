/*
 * Sets up a game board from a text drawing and lets a test play it by cell. SetUp makes a
 * stage-mode logic over the fixture's own view and pools; a test then calls build, which turns the
 * drawing into settings with a drop matrix and starts the game. After that drag feeds touches,
 * release ends the move, and at, shapes and cellsOf read the outcome. A test can inspect the chain
 * between the two, because drag leaves the finger down.
 */
#pragma once
// A board built from text, rules played with board-coordinate touches.
// Rows are written top row first; '0'-'5' are shapes, '.' an empty cell.
// Refills draw from one kind only, the star ('5'), so they are easy to spot.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "BoardFakes.h"
#include "BoardText.h"
#include "PlatformWrapper.h"
#include "QvGameLogic.h"
#include "QvGameServiceIds.h"
#include "QvLine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/NotificationCenter.h"

namespace boardtest {

// The logic's element size and point must share this value, or touches would land in the wrong
// cells.
constexpr int kSize = 10;  // points per cell

enum class Drops { None, Down, Left, Up, Right, Mini, Conflict };

// Lines are given in cells with row 0 at the bottom: on a 7 x 5 board Down runs from (0, 0) to (7,
// 0) and Up from (0, 5) to (7, 5). None yields a null matrix.
inline QvLevelDropMatrix* makeMatrix(Drops drops, int columns, int rows) {
    if (drops == Drops::None) return nullptr;
    auto* m = new QvLevelDropMatrix();
    m->initWith(0, columns, rows);
    auto line = [&](float sx, float sy, float ex, float ey, int orientation) {
        m->addLine(new QvLine(zelVec2(sx, sy), zelVec2(ex, ey), orientation));
    };
    const float C = static_cast<float>(columns), R = static_cast<float>(rows);
    switch (drops) {
        case Drops::Down:
            line(0, 0, C, 0, 0);
            break;
        case Drops::Left:
            line(0, 0, 0, R, 2);
            break;
        case Drops::Up:
            line(0, R, C, R, 1);
            break;
        case Drops::Right:
            line(C, 0, C, R, 1);
            break;
        case Drops::Mini:
            // Stands four columns in at full height, so a board needs more than four columns to
            // have cells on both sides.
            line(4, 0, 4, R, 0);
            break;
        case Drops::Conflict:
            line(0, 0, C, 0, 0);
            line(0, R, C, R, 0);
            break;
        default:
            break;
    }
    return m;
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::seedRandom48(7);
        // The rules talk a lot; a test that reads the lines captures them.
        previousSink_ = eng::setLogSink([](const std::string&) {});
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move below, which leaves backend empty.
        service = backend.get();
        PlatformWrapper::setBackend(std::move(backend));
        makeLogic(MODE_STAGES);
    }
    // The logic goes first, while view and pools still exist and the quiet sink still swallows its
    // lines.
    void TearDown() override {
        if (logic) logic->release();
        logic = nullptr;
        eng::setLogSink(std::move(previousSink_));
    }

    void makeLogic(int mode) {
        if (logic) logic->release();
        logic = new QvGameLogic(&view, &pools, mode);
        logic->initWithGame(GAME_TYPE_SLIDE);
        logic->setElementSize(kSize);
    }

    // The settings of a board drawn as text (top row first).
    QvGameSettings settingsFor(const std::vector<std::string>& map, int mode = MODE_STAGES,
                               Drops drops = Drops::Down) {
        QvGameSettings s;
        fillBoardFromText(s, map);
        s.game_type = mode;
        s.elements_type_count = 1;
        s.prefs.Add(ElementPref{COLOR_BLUE, ELEMENT_STAR});
        // Needs the size that fillBoardFromText has just set.
        s.drop_matrix = makeMatrix(drops, s.colums, s.rows);
        return s;
    }

    void build(const std::vector<std::string>& map, int mode = MODE_STAGES,
               Drops drops = Drops::Down) {
        logic->startGame(settingsFor(map, mode, drops));
        // Drops placements recorded while the board was starting, so a test sees those of its own
        // move.
        pools.boosts.placed.clear();
    }

    FakeElement* at(int c, int r) const {
        return static_cast<FakeElement*>(logic->elementAt(c, r));
    }
    static eng::Vec2 point(int c, int r) {
        // The centre of the cell: (2, 0) gives (25, 5).
        return {c * kSize + kSize / 2.0f, r * kSize + kSize / 2.0f};
    }

    void drag(std::initializer_list<Cell> cells) {
        bool first = true;
        for (const Cell& cell : cells) {
            if (first)
                logic->touchBegan(point(cell.c, cell.r), false);
            else
                logic->touchMoved(point(cell.c, cell.r));
            first = false;
        }
    }
    QvGameLogic::RecordList& release() { return logic->touchEnded({0, 0}); }

    // The board as text again: shapes, '.' for an empty cell, 'x' for a dead one.
    std::vector<std::string> shapes() const {
        std::vector<std::string> out;
        // Highest row first, so the result compares directly with the text given to build.
        for (int r = logic->rows - 1; r >= 0; --r) {
            std::string line;
            for (int c = 0; c < logic->columns; ++c) {
                const FakeElement* e = at(c, r);
                line += !e ? '.' : e->dead ? 'x' : static_cast<char>('0' + e->type);
            }
            out.push_back(line);
        }
        return out;
    }
    static std::vector<Cell> cellsOf(const QvGameLogic::RecordList& list) {
        std::vector<Cell> out;
        for (const ElementData* r : list) out.push_back({r->column, r->row});
        return out;
    }

    FakeView view;
    // The preview test relies on the 640: with a chain of three out, 637 records must be left in
    // the queue.
    FakePools pools{400, 640, 30};
    RecordingBackend* service = nullptr;
    QvGameLogic* logic = nullptr;

private:
    eng::LogSink previousSink_;
};

}  // namespace boardtest
