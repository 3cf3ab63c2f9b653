// Chains under the finger: the neighbour rule, stepping back, taps, and the
// records a release hands back.
#include "BoardFixture.h"

namespace boardtest {
namespace {

// Drives the game logic through touches on small boards and checks which elements join the chain,
// which link each step records and what a release does. A test builds a map whose last string is
// row 0, drags through cells given as column and row, then releases. Selection, links and returned
// records belong to the logic and are handed out by reference, so tests copy whatever they compare
// later. Records come from a pool of 640, and a full queue after release shows that none leaked or
// went back twice.
class ChainTest : public BoardTest {};

// Two is one short of a removal, so the bottom row must read "0012" afterwards, exactly as built.
TEST_F(ChainTest, AChainOfTwoIsNotRemovedAndHandsBackItsRecords) {
    build({"1234", "2341", "3412", "0012"});
    drag({{0, 0}, {1, 0}});
    EXPECT_TRUE(at(0, 0)->selected);
    const auto& records = release();
    EXPECT_EQ(cellsOf(records), (std::vector<Cell>{{0, 0}, {1, 0}}));
    EXPECT_FALSE(at(0, 0)->selected);
    EXPECT_FALSE(at(1, 0)->selected);
    EXPECT_EQ(shapes()[3], "0012");
    EXPECT_TRUE(logic->touchFinished);
    // After a release chainType holds the zombie kind, which cannot start a chain itself, so it
    // doubles as "no chain".
    EXPECT_EQ(logic->chainType, ELEMENT_ZOMBIE);
    EXPECT_EQ(pools.recordQueue.size(), 640u) << "every record went back to the pool";
}

TEST_F(ChainTest, FingerRecordsCarryTheElementAndItsShape) {
    build({"1111", "2222", "3333", "0444"});
    drag({{1, 0}, {2, 0}});
    // Index 1 is the second cell dragged, (2, 0), a 4 in the bottom row "0444".
    const ElementData* r = logic->getSelection()[1];
    EXPECT_EQ(r->column, 2);
    EXPECT_EQ(r->row, 0);
    EXPECT_EQ(r->elementType, ELEMENT_PENTAGON);
    EXPECT_EQ(r->colorType, COLOR_ORANGE);
    EXPECT_EQ(r->color, palette[COLOR_ORANGE].rgb);
    EXPECT_TRUE(r->byPlayer);
    EXPECT_FALSE(r->byBoost);
    EXPECT_FALSE(r->keep);
    // (0, 0) was not dragged and keeps -1, while a member gets its place in the chain, counted
    // from 0, and the chain's length.
    EXPECT_EQ(at(0, 0)->vibrationIndex, -1);
    EXPECT_EQ(at(2, 0)->vibrationIndex, 1);
    EXPECT_EQ(at(2, 0)->vibrationLength, 2);
}

TEST_F(ChainTest, NeighbourRuleNamesTheLinkDirection) {
    build({"000", "000", "000"});
    drag({{1, 1}});
    // The chain's last cell is the centre (1, 1), so the eight cases cover its whole ring. A
    // diagonal is forward when column and row change the same way, as from (1, 1) to (2, 2), and
    // back when they change in opposite ways.
    struct Case {
        int c, r;
        bool neighbour;
        int transition;
    } cases[] = {
        {0, 1, true, TRANSITION_HORIZONTAL},       {2, 1, true, TRANSITION_HORIZONTAL},
        {1, 0, true, TRANSITION_VERTICAL},         {1, 2, true, TRANSITION_VERTICAL},
        {0, 0, true, TRANSITION_DIAGONAL_FORWARD}, {2, 2, true, TRANSITION_DIAGONAL_FORWARD},
        {2, 0, true, TRANSITION_DIAGONAL_BACK},    {0, 2, true, TRANSITION_DIAGONAL_BACK},
    };
    for (const Case& k : cases) {
        // Reset before each call, so that a direction left over from the previous case cannot
        // satisfy the check.
        logic->lastTransition = -99;
        // The arguments are row first, then column, the reverse of the order in Cell and point().
        EXPECT_EQ(logic->isNeighborToLast(k.r, k.c), k.neighbour) << k.c << "," << k.r;
        EXPECT_EQ(logic->lastTransition, k.transition) << k.c << "," << k.r;
    }
    logic->lastTransition = -99;
    EXPECT_FALSE(logic->isNeighborToLast(1, 1)) << "the same cell";
    EXPECT_FALSE(logic->isNeighborToLast(1, 3)) << "two columns away";
    // A refused cell must leave the last direction alone, because only accepted steps name a link.
    EXPECT_EQ(logic->lastTransition, -99);
}

TEST_F(ChainTest, SteppingBackMarksTheLinkAndTheReleaseIgnoresIt) {
    build({"1234", "2341", "3410", "0000"});
    eng::LogCapture log;
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 1}});
    ASSERT_EQ(logic->getSelection().size(), 4u);
    // (2, 0) is the second to last member, and touching it again is what takes the last one, (3,
    // 1), off the chain.
    logic->touchMoved(point(2, 0));
    EXPECT_TRUE(log.contains("element already contains "));
    EXPECT_EQ(logic->getSelection().size(), 3u);
    EXPECT_FALSE(at(3, 1)->selected);
    // The diagonal link to (3, 1) is overwritten by the marker rather than erased, so there are
    // three entries for a chain of three cells, one more than its real links.
    EXPECT_EQ(logic->getTransitions(),
              (std::vector<int>{TRANSITION_HORIZONTAL, TRANSITION_HORIZONTAL, TRANSITION_REMOVED}));
    // Extending again appends after the marker.
    logic->touchMoved(point(3, 0));
    EXPECT_EQ(logic->getTransitions(),
              (std::vector<int>{TRANSITION_HORIZONTAL, TRANSITION_HORIZONTAL, TRANSITION_REMOVED,
                                TRANSITION_HORIZONTAL}));
    // Taking (3, 0) back as well leaves two horizontal links and two markers. Code that derives
    // the boost from the links has to skip the markers.
    logic->touchMoved(point(2, 0));
    release();
    // Horizontal, horizontal and two taken back: a plain row of three.
    EXPECT_EQ(pools.boosts.placed, (std::vector<int>{BOOST_ROW}));
    EXPECT_EQ(at(2, 0)->boost, BOOST_ROW) << "the last element keeps the boost";
}

TEST_F(ChainTest, TheThirdToLastCellIsRefused) {
    build({"1234", "2341", "3412", "0000"});
    eng::LogCapture log;
    drag({{0, 0}, {1, 0}, {2, 0}});
    // (0, 0) is already in the chain but is not the second to last, so it does not count as a step
    // back. It then fails the neighbour rule, being two columns from (2, 0).
    logic->touchMoved(point(0, 0));
    EXPECT_EQ(logic->getSelection().size(), 3u);
    EXPECT_TRUE(log.contains("element is not Neighbor  "));
    EXPECT_TRUE(log.contains("elements count = 3"));
}

TEST_F(ChainTest, AChainMayCrossItsOwnDiagonal) {
    build({"1234", "2341", "0012", "0034"});
    // The first link runs from (0, 0) to (1, 1) and the third from (1, 0) to (0, 1), so the two
    // cross in the middle of the same four cells.
    drag({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    EXPECT_EQ(logic->getSelection().size(), 4u);
    EXPECT_EQ(logic->getTransitions(),
              (std::vector<int>{TRANSITION_DIAGONAL_FORWARD, TRANSITION_VERTICAL,
                                TRANSITION_DIAGONAL_BACK}));
}

TEST_F(ChainTest, OtherShapesAndZombiesStayOutOfTheChain) {
    build({"1234", "2341", "3412", "0010"});
    // The type is changed by hand after the build, so (3, 0) becomes a zombie without a zombie
    // mode.
    at(3, 0)->type = ELEMENT_ZOMBIE;
    drag({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(logic->getSelection().size(), 2u) << "a circle does not join a chain of squares";
    release();
    logic->touchBegan(point(3, 0), false);
    EXPECT_TRUE(logic->getSelection().empty()) << "a zombie cannot start a chain";
    EXPECT_FALSE(at(3, 0)->selected);
}

TEST_F(ChainTest, ATouchBeganOffTheBoardStartsOnTheFirstElementReached) {
    build({"1234", "2341", "3412", "0000"});
    // The touch is open although nothing is selected, so the next move onto an element acts as the
    // chain's start.
    logic->touchBegan({-25, -25}, false);
    EXPECT_TRUE(logic->getSelection().empty());
    logic->touchMoved(point(1, 0));
    ASSERT_EQ(logic->getSelection().size(), 1u);
    EXPECT_TRUE(logic->getTransitions().empty()) << "the first member has no link";
    logic->touchMoved(point(2, 0));
    EXPECT_EQ(logic->getTransitions(), (std::vector<int>{TRANSITION_HORIZONTAL}));
}

TEST_F(ChainTest, PointsJustLeftOfTheBoardTouchColumnZeroButGlowAsOutside) {
    build({"12", "0."}, MODE_STAGES, Drops::None);
    // Half a cell left of the edge still counts as column 0, as if -0.5 were cut to 0, while a
    // whole cell gives -1 and is off the board. The glow colour has its own test for outside, so
    // the same point gets the outside grey.
    logic->touchBegan({-kSize / 2.0f, 5}, false);
    ASSERT_EQ(logic->getSelection().size(), 1u);
    EXPECT_EQ(logic->getSelection()[0]->column, 0);
    EXPECT_EQ(logic->getColorForPoint({-kSize / 2.0f, 5}), eng::Color3B(200, 200, 200));
    EXPECT_EQ(logic->getColorForPoint({15, 5}), eng::Color3B(255, 255, 255)) << "empty cell";
    EXPECT_EQ(logic->getColorForPoint({5, 15}), palette[COLOR_PURPLE].rgb);
    logic->touchBegan({-kSize * 1.0f, 5}, false);
    EXPECT_TRUE(logic->getSelection().empty()) << "a whole cell to the left is off the board";
}

TEST_F(ChainTest, TapModeRemovesTheGroupEvenASingleElement) {
    build({"0123", "4501", "2345", "0123"});
    // The 3 at (1, 1) has no equal among its eight neighbours, so the group is one element. A tap
    // has no minimum of three, unlike a drag.
    const auto& records = logic->touchBegan(point(1, 1), true);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0]->byBoost);
    EXPECT_EQ(records[0]->scoreGroup, 1);
    EXPECT_EQ(shapes(), (std::vector<std::string>{"0523", "4101", "2545", "0123"}))
        << "the column slid down and a star entered at the top";
    EXPECT_TRUE(logic->touchFinished);
    EXPECT_EQ(view.sounds.back(), 3);

    // The release of a tap hands back the same records and does nothing more:
    // the board, the pools and what the view was asked stay as they were.
    const auto board = shapes();
    // Copied by value, since records refers to the logic's own list and would change along with
    // it.
    const auto cells = cellsOf(records);
    const std::size_t recordsFree = pools.recordQueue.size(),
                      elementsFree = pools.elementQueue.size(), sounds = view.sounds.size(),
                      pending = view.pending.size(), submissions = service->submissions;
    const int tips = view.tips;
    logic->touchEnded(point(1, 1));
    EXPECT_EQ(shapes(), board);
    EXPECT_EQ(cellsOf(logic->getSelection()), cells);
    EXPECT_EQ(pools.recordQueue.size(), recordsFree);
    EXPECT_EQ(pools.elementQueue.size(), elementsFree);
    EXPECT_EQ(view.sounds.size(), sounds);
    EXPECT_EQ(view.pending.size(), pending);
    EXPECT_EQ(view.tips, tips);
    EXPECT_EQ(static_cast<std::size_t>(service->submissions), submissions);
}

TEST_F(ChainTest, TapModeOnAGroupRemovesAllOfIt) {
    build({"1234", "2300", "3400", "4100"});
    // The zeros fill columns 2 and 3 in rows 0 to 2, which gives the six records.
    const auto& records = logic->touchBegan(point(2, 0), true);
    EXPECT_EQ(records.size(), 6u);
    for (const ElementData* r : records) EXPECT_EQ(r->elementType, ELEMENT_RECT);
}

TEST_F(ChainTest, TheWholeBoardInOneMoveIsAnAchievement) {
    build({"00", "00"});
    logic->touchBegan(point(0, 0), true);
    EXPECT_EQ(service->last(QvGameServiceIds::achievement("ACH_WHOLE_BOARD")), 100);
}

TEST_F(ChainTest, AnUnfinishedTouchGivesItsRecordsBack) {
    build({"1234", "2341", "3412", "0000"});
    drag({{0, 0}, {1, 0}});
    // Starting a new touch has to drop the old selection first, otherwise its two records would
    // never return to the pool and the count below would be 638.
    logic->touchBegan(point(3, 0), false);  // the first finger never lifted
    EXPECT_FALSE(at(0, 0)->selected);
    release();
    EXPECT_EQ(pools.recordQueue.size(), 640u);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// Holds the check shared by both outcomes of a release, a removed chain and one too short to
// remove.
class ChainEndedTwiceTest : public BoardTest {
protected:
    // Ends the touch a second time and checks that nothing moved.
    void expectSecondEndChangesNothing(const QvGameLogic::RecordList& first) {
        // The snapshots are taken after the first end, so they hold the board as already slid and
        // refilled. The cells are copied because the second end returns the same list.
        const std::vector<Cell> cells = cellsOf(first);
        const auto board = shapes();
        const std::size_t pooled = pools.recordQueue.size();
        const auto& second = release();
        // Compares addresses: the second end must return the very same list, not an equal copy.
        EXPECT_EQ(&second, &first);
        EXPECT_EQ(cellsOf(second), cells);
        EXPECT_EQ(shapes(), board);
        EXPECT_EQ(pools.recordQueue.size(), pooled) << "no record given back twice";
    }
};

// The play screen and the board view may both end one touch.
TEST_F(ChainEndedTwiceTest, TheSecondEndOfARemovedChainChangesNothing) {
    build({"1234", "2341", "3412", "0001"});
    drag({{0, 0}, {1, 0}, {2, 0}});
    const auto& first = release();
    // Guards the premise: with fewer than three records nothing would have been removed, and the
    // test would only repeat the short chain case.
    ASSERT_EQ(first.size(), 3u);
    expectSecondEndChangesNothing(first);
}

TEST_F(ChainEndedTwiceTest, TheSecondEndOfAShortChainChangesNothing) {
    build({"1234", "2341", "3412", "0012"});
    drag({{0, 0}, {1, 0}});
    expectSecondEndChangesNothing(release());
}

}  // namespace
}  // namespace boardtest
