// Boosts: what a chain's shape creates, where it goes, what firing removes,
// and the highlight while the finger is down.
#include "BoardFixture.h"

namespace boardtest {
namespace {

class BoostTest : public BoardTest {};

// An empty boosts list means the chain places nothing and its last element is removed like the
// others.
struct ShapeCase {
    const char* name;
    std::vector<Cell> path;
    std::vector<int> boosts;  // placed in this order: the first on the last element
};

class BoostShapeTest : public BoostTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BoostShapeTest, TheChainShapeCreatesItsBoosts) {
    // Stage mode on a 7 x 5 board of squares; nothing falls so the cells stay put.
    build({"0000000", "0000000", "0000000", "0000000", "0000000"}, MODE_STAGES, Drops::None);
    const ShapeCase& k = GetParam();
    // Touches are sent by hand because the path is a vector, while drag takes an initializer list.
    logic->touchBegan(point(k.path[0].c, k.path[0].r), false);
    for (std::size_t i = 1; i < k.path.size(); ++i)
        logic->touchMoved(point(k.path[i].c, k.path[i].r));
    ASSERT_EQ(logic->getSelection().size(), k.path.size());
    const Cell last = k.path.back();
    // Kept from before the release, so the comparison below proves that the very same element is
    // still in the cell, not a new one of the same shape.
    FakeElement* lastElement = at(last.c, last.r);
    release();
    EXPECT_EQ(pools.boosts.placed, k.boosts);
    if (!k.boosts.empty()) {
        EXPECT_EQ(at(last.c, last.r), lastElement) << "the last element stays";
        EXPECT_FALSE(lastElement->dead);
        EXPECT_EQ(lastElement->boost, k.boosts[0]);
        // Index path.size() - 1 is the chain's own last record, even if further records were
        // appended behind it.
        EXPECT_TRUE(logic->getSelection().back()->keep ||
                    logic->getSelection()[k.path.size() - 1]->keep);
    } else {
        EXPECT_TRUE(lastElement->dead);
    }
}

// Pieces are the straight runs of a path, sharing their corner cells. The L has a row and a column
// of three and gives one cross. The four-piece path runs row, column, back diagonal, forward
// diagonal, which pair up into a cross and a diagonal cross; one more step to (3, 0) starts a
// fifth piece and turns the whole into a single same-shape boost. Five pieces of two cells each
// make a bomb instead, and a bend without three in line makes nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, BoostShapeTest,
    ::testing::Values(
        ShapeCase{"Row", {{0, 0}, {1, 0}, {2, 0}}, {BOOST_ROW}},
        ShapeCase{"Column", {{0, 0}, {0, 1}, {0, 2}}, {BOOST_COLUMN}},
        ShapeCase{"BackDiagonal", {{0, 2}, {1, 1}, {2, 0}}, {BOOST_DIAGONAL_BACK}},
        ShapeCase{"ForwardDiagonal", {{0, 0}, {1, 1}, {2, 2}}, {BOOST_DIAGONAL_FORWARD}},
        ShapeCase{"Bend", {{0, 0}, {1, 0}, {1, 1}}, {}},
        ShapeCase{"LShapeMakesOneCross", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {BOOST_CROSS}},
        ShapeCase{
            "LongRowStillOneBoost", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {BOOST_ROW}},
        ShapeCase{"FourPiecesCrossAndDiagonalCross",
                  {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 3}, {4, 2}, {3, 1}, {2, 0}},
                  {BOOST_CROSS, BOOST_DIAGONAL_CROSS}},
        ShapeCase{"FivePiecesBecomeSameShape",
                  {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 3}, {4, 2}, {3, 1}, {2, 0}, {3, 0}},
                  {BOOST_SAME_SHAPE}},
        ShapeCase{"FiveShortPiecesMakeABomb",
                  {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}},
                  {BOOST_BOMB}}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is a flat Z of three runs of four cells: right along row 3, down the diagonal to (6,
// 0), then back left to (3, 0).
TEST_F(BoostTest, TheStepPathIsAnAchievement) {
    build({"0000000", "0000000", "0000000", "0000000"}, MODE_STAGES, Drops::None);
    drag({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {5, 0}, {4, 0}, {3, 0}});
    release();
    EXPECT_EQ(service->last(QvGameServiceIds::achievement("ACH_STEP_PATH")), 100);
}

TEST_F(BoostTest, ALastElementWithABoostIsRemovedAndTheNewBoostGoesElsewhere) {
    build({"1234", "2341", "3412", "0001"}, MODE_STAGES, Drops::None);
    at(2, 0)->boost = BOOST_COLUMN;
    // The dead flag is read through this pointer after the release, whatever the cell holds by
    // then.
    FakeElement* last = at(2, 0);
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    EXPECT_EQ(pools.boosts.placed, (std::vector<int>{BOOST_ROW}));
    EXPECT_TRUE(last->dead);
    // Its own column boost fired: the whole column went with it.
    const auto cells = cellsOf(logic->getSelection());
    for (int r = 0; r < 4; ++r)
        EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{2, r}), cells.end()) << r;
}

// The dragged row of three would give a row boost in stage mode, so an empty list here comes from
// the mode and not from the shape.
TEST_F(BoostTest, TheTutorialCreatesNoBoostsButTheBonusStageAddsOneAnywhere) {
    build({"1234", "2341", "3412", "0001"}, MODE_TUTORIAL, Drops::None);
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    EXPECT_TRUE(pools.boosts.placed.empty());

    // Same board and same drag; the stage number is what changes the outcome.
    view.stage = 20;
    build({"1234", "2341", "3412", "0001"}, MODE_TUTORIAL, Drops::None);
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    ASSERT_EQ(pools.boosts.placed.size(), 1u);
    // The kind is not pinned down, just that it lies between these two constants.
    EXPECT_GE(pools.boosts.placed[0], BOOST_BOMB);
    EXPECT_LE(pools.boosts.placed[0], BOOST_COLUMN);
}

// With a boost on all nine cells, the row boost earned by the chain has nowhere to go.
TEST_F(BoostTest, APlacementNoElementCanTakeIsDroppedWithALogLine) {
    build({"000", "000", "000"}, MODE_STAGES, Drops::None);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) at(c, r)->boost = BOOST_MONEY;  // removes nothing when it fires
    // Must be in place before the release, which is when the line is written.
    eng::LogCapture log;
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    EXPECT_TRUE(log.contains("boost 1 dropped"));
    EXPECT_TRUE(pools.boosts.placed.empty());
}

TEST_F(BoostTest, ARefusedPlacementDrawsAFreshCellEveryTime) {
    // Every cell but two carries a boost that removes nothing; the row boost
    // of the chain goes to the first drawn cell that takes it, however often
    // a refused cell comes up again.
    const Cell free[2] = {{0, 2}, {2, 2}};
    for (long seed = 1; seed <= 40; ++seed) {
        // Each seed needs a fresh board, since the previous round removed elements and placed a
        // boost.
        build({"000", "000", "000"}, MODE_STAGES, Drops::None);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) at(c, r)->boost = BOOST_MONEY;
        for (const Cell& f : free) at(f.c, f.r)->boost = BOOST_NONE;
        drag({{0, 0}, {1, 0}, {2, 0}});

        // Replays the draws the release is expected to make: column first, then row, until one of
        // the free cells comes up. Draws of (1, 1) and then (0, 2), for example, mean a refusal
        // followed by a placement at (0, 2). Drawing in another order, or drawing anything else
        // beforehand, would break the match.
        eng::seedRandom48(seed);
        Cell expected{-1, -1};
        while (expected.c < 0) {
            const int c = static_cast<int>(eng::random48() % 3),
                      r = static_cast<int>(eng::random48() % 3);
            if (Cell{c, r} == free[0] || Cell{c, r} == free[1]) expected = {c, r};
        }
        // Rewinds the generator so the release starts from the same draws; the drag is already
        // done and cannot use any up.
        eng::seedRandom48(seed);
        release();
        for (const Cell& f : free) {
            EXPECT_EQ(at(f.c, f.r)->boost, f == expected ? BOOST_ROW : BOOST_NONE)
                << "seed " << seed << ", cell " << f.c << "," << f.r;
        }
    }
}

// The chain reaction runs from the row boost at (1, 0) to the column at (12, 0), the row at (12,
// 2) and the column at (0, 2), which ends on (0, 0), a cell already in the chain.
TEST_F(BoostTest, BoostsFireInTurnEachOnceWithRunningDelays) {
    // 15 columns: cells ten or more away from a row boost get later delays.
    build({"123451234512345", "234512345123451", "000123451234512"}, MODE_STAGES, Drops::None);
    at(1, 0)->boost = BOOST_ROW;
    at(12, 0)->boost = BOOST_COLUMN;
    at(12, 2)->boost = BOOST_ROW;    // hit by the column: fires too
    at(0, 2)->boost = BOOST_COLUMN;  // hit by that row; its column leads back to the chain
    drag({{0, 0}, {1, 0}, {2, 0}});
    FakeElement* kept = at(2, 0);
    // Read after the drag, so counts made by the preview stay out of the difference.
    const std::int32_t before = logic->boostCounter;
    release();
    const auto& sel = logic->getSelection();
    std::vector<Cell> cells = cellsOf(sel);
    // Sorted as a copy because adjacent_find sees just neighbouring duplicates.
    std::vector<Cell> unique = cells;
    std::sort(unique.begin(), unique.end(),
              [](Cell a, Cell b) { return a.c != b.c ? a.c < b.c : a.r < b.r; });
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end())
        << "every cell enters once";
    EXPECT_EQ(logic->boostsInMove, 4);
    EXPECT_EQ(logic->boostCounter - before, 8) << "two counts per fired boost";
    EXPECT_EQ(service->last(QvGameServiceIds::achievement("ACH_BOOSTS_USED")), logic->boostCounter);
    EXPECT_FALSE(kept->dead) << "the kept element is never removed by its own move";

    // A cell without a record gives -1, so it cannot pass for a delay of 0.
    auto delayOf = [&](int c, int r) {
        for (const ElementData* d : sel)
            if (d->column == c && d->row == r) return d->delay;
        return -1.0f;
    };
    // The row boost sits in column 1: cells ten or more columns away add one step each.
    EXPECT_EQ(delayOf(10, 0), 0);
    // Offset 9 gives 0, offset 10 gives 1, offset 11 gives 2 and offset 13 gives 4.
    EXPECT_EQ(delayOf(11, 0), 1);
    EXPECT_EQ(delayOf(14, 0), 4) << "truncated after every step";
    EXPECT_EQ(delayOf(12, 0), 2);
    EXPECT_EQ(delayOf(12, 1), 2) << "a boost fired by a boost inherits its record's delay";
    // Boost records carry the shape they removed.
    for (const ElementData* d : sel) {
        // Read off the drawing: character 14 of the bottom row is '2', character 12 of the middle
        // row is '4'.
        if (d->column == 14 && d->row == 0) {
            EXPECT_EQ(d->elementType, 2);
        }
        if (d->column == 12 && d->row == 1) {
            EXPECT_EQ(d->elementType, 4);
        }
    }
    // Score groups: 1 for the first five boost records, 2 for the next five.
    int boostRecords = 0;
    // The count runs on through the whole move and does not restart with each boost; chain records
    // are skipped.
    for (const ElementData* d : sel) {
        if (!d->byBoost) continue;
        EXPECT_EQ(d->scoreGroup, boostRecords / 5 + 1);
        ++boostRecords;
    }
}

TEST_F(BoostTest, FiveBoostsInOneMoveIsAnAchievement) {
    // The row boost at (0, 0) hits the columns at (3, 0) and (4, 0); these hit the rows at (3, 2)
    // and (4, 3), which makes five.
    build({"11111", "11111", "11111", "00000"}, MODE_STAGES, Drops::None);
    at(0, 0)->boost = BOOST_ROW;
    at(3, 0)->boost = BOOST_COLUMN;
    at(4, 0)->boost = BOOST_COLUMN;
    at(3, 2)->boost = BOOST_ROW;
    at(4, 3)->boost = BOOST_ROW;
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    EXPECT_EQ(logic->boostsInMove, 5);
    EXPECT_EQ(service->last(QvGameServiceIds::achievement("ACH_BOOSTS_5")), 100);
    EXPECT_EQ(service->count(QvGameServiceIds::achievement("ACH_BOOSTS_10")), 0);
}

TEST_F(BoostTest, ThePreviewCountsTheTargetsButRemovesNothing) {
    build({"1234", "2341", "3412", "0000"}, MODE_STAGES, Drops::None);
    // Gives this cell the chain's shape, so the drag can pass through the boost.
    at(1, 1)->type = ELEMENT_RECT;
    at(1, 1)->boost = BOOST_ROW;
    // Read before the drag, because here the preview's own counts are what is measured.
    const std::int32_t before = logic->boostCounter;
    drag({{0, 0}, {1, 1}});
    EXPECT_TRUE(view.lastTip.empty()) << "two members show no tip";
    logic->touchMoved(point(2, 0));
    // The three chain cells come first, then the rest of row 1 from left to right; the boost's own
    // cell is not listed twice.
    EXPECT_EQ(view.lastTip, (std::vector<Cell>{{0, 0}, {1, 1}, {2, 0}, {0, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(logic->boostCounter - before, 2) << "one per boost a preview evaluated";
    EXPECT_EQ(logic->getSelection().size(), 3u);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(at(c, 1)->dead);
    EXPECT_EQ(logic->boostAddedCount, 0);
    // Records borrowed for the preview must be back in the pool, or each move of the finger would
    // drain it further.
    EXPECT_EQ(pools.recordQueue.size(), 640u - 3u) << "only the chain's records are out";
}

TEST_F(BoostTest, TheHighlightRunsAlongTheBoostAndSlowsThroughAChainReaction) {
    build({"0000000", "0000000", "0000000", "1111111"}, MODE_STAGES, Drops::None);
    at(0, 0)->boost = BOOST_ROW;
    at(5, 0)->boost = BOOST_COLUMN;
    logic->touchBegan(point(0, 0), false);
    view.stepFrames(60);
    // Returns the first time a cell was lit, or -1 if it was not. The checks allow one frame of
    // 1/60 s, since highlights run on frame steps: (4, 0) is due at 0.224 s and (5, 3) at 0.392 s.
    auto shineTime = [&](int c, int r) {
        for (const auto& s : view.applied)
            if (s.cell == Cell{c, r}) return s.time;
        return -1.0f;
    };
    // Row cells light |dc| x 0.8 x 0.07 s after the touch.
    EXPECT_NEAR(shineTime(4, 0), 4 * 0.8f * 0.07f, 1.0f / 60);
    // Through the column boost at (5, 0): (4 + 3) x 0.8 x 0.07 s for (5, 3).
    EXPECT_NEAR(shineTime(5, 3), (static_cast<int>(5 * 0.8f) + 3) * 0.8f * 0.07f, 1.0f / 60);
    EXPECT_EQ(at(0, 0)->boost, BOOST_ROW) << "boosts are back after the highlight";
    EXPECT_EQ(at(5, 0)->boost, BOOST_COLUMN);

    // Once the finger has lifted, pending highlights do nothing.
    logic->touchBegan(point(0, 0), false);
    release();
    // Counted after the release, so anything lit at once by the touch is already included.
    const std::size_t lit = view.applied.size();
    view.stepFrames(60);
    EXPECT_EQ(view.applied.size(), lit);
}

TEST_F(BoostTest, SteppingBackWithdrawsTheHighlight) {
    build({"0000", "0000", "0000", "1111"}, MODE_STAGES, Drops::None);
    at(1, 1)->boost = BOOST_ROW;
    drag({{0, 1}, {1, 1}});
    // Going back to the previous cell takes (1, 1) out of the chain. Its own highlight goes first,
    // then those of its row; (0, 1) is not withdrawn because it is still selected.
    logic->touchMoved(point(0, 1));
    view.stepFrames(30);
    std::vector<Cell> removed;
    for (const auto& s : view.removed) removed.push_back(s.cell);
    EXPECT_EQ(removed, (std::vector<Cell>{{1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(BoostTest, SavedBoostsComeBackOnTheNextBoard) {
    build({"1234", "2341", "3412", "4123"});
    at(0, 0)->boost = BOOST_BOMB;
    at(3, 3)->boost = BOOST_CROSS;
    logic->cleanWithAnimation(1, false);
    // The boosts are saved during the call itself, before any frame has run.
    EXPECT_EQ(logic->savedBoosts.raw(), (std::vector<int>{BOOST_BOMB, BOOST_CROSS}));
    view.stepFrames(120);
    // The same logic must start the next board, as the saved list lives in it.
    build({"1234", "2341", "3412", "4123"});
    int onBoard = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) onBoard += at(c, r)->boost != BOOST_NONE;
    // Just the number is checked, since the boosts need not return to their old cells. The list
    // must then be empty, or a later board would receive them again.
    EXPECT_EQ(onBoard, 2);
    EXPECT_TRUE(logic->savedBoosts.empty());
}

}  // namespace
}  // namespace boardtest
