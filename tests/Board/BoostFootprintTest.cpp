// What each boost reaches, on a 7 x 7 board, from its centre and from its left
// edge: the cells in the order the boost visits them, the delay and score
// group of what firing removes, and the extra delay of the highlight while the
// finger is on it (k and 2k along the diagonal rays).
#include "BoardFixture.h"

namespace boardtest {
namespace {

// Shape 0 at the six cells the same-shape boost can reach, 1 everywhere else.
const std::vector<std::string> kBoard = {
    "1111110",  // row 6
    "1011111",  // row 5
    "1111111",  // row 4
    "1110111",  // row 3
    "0111111",  // row 2
    "1111101",  // row 1
    "0111111",  // row 0
};

struct Hit {
    int c, r;
    int extra;  // the highlight's extra delay, in removal steps before the 0.8 scaling
};

struct Footprint {
    const char* name;
    int boost;
    Cell at;
    std::vector<Hit> hits;  // in visiting order; the boost's own cell is never among them
};

void PrintTo(const Footprint& f, std::ostream* os) {
    *os << f.name;
}

class BoostFootprintTest : public BoardTest, public ::testing::WithParamInterface<Footprint> {};

TEST_P(BoostFootprintTest, FiringRemovesItsCellsInOrderWithItsDelayAndScoreGroups) {
    const Footprint& k = GetParam();
    build(kBoard, MODE_STAGES, Drops::None);
    at(k.at.c, k.at.r)->boost = k.boost;
    QvGameLogic::RecordList list;
    logic->addUserElementDataToSelected(list, k.at.c, k.at.r);
    logic->boostAddedCount = 0;
    logic->checkBoostAtElement(list, k.at.c, k.at.r, 2);

    ASSERT_EQ(list.size(), k.hits.size() + 1);
    for (std::size_t i = 0; i < k.hits.size(); ++i) {
        const ElementData* d = list[i + 1];
        SCOPED_TRACE(testing::Message() << "hit " << i);
        EXPECT_EQ((Cell{d->column, d->row}), (Cell{k.hits[i].c, k.hits[i].r}));
        EXPECT_FLOAT_EQ(d->delay, 2) << "offsets under ten cells keep the boost's own delay";
        EXPECT_TRUE(d->byBoost);
        EXPECT_EQ(d->scoreGroup, static_cast<int>(i) / 5 + 1);
    }
    for (ElementData* d : list) pools.addElementData(d);
    list.clear();
}

TEST_P(BoostFootprintTest, TheHighlightReachesTheSameCellsWithItsOwnDelays) {
    const Footprint& k = GetParam();
    build(kBoard, MODE_STAGES, Drops::None);
    at(k.at.c, k.at.r)->boost = k.boost;
    // The finger on the boost's cell, then its highlight as every change of
    // the chain re-applies it: the chain's own cells stay out of it.
    logic->touchBegan(point(k.at.c, k.at.r), false);
    view.pending.clear();
    logic->checkBoostShineFromElement(k.at.c, k.at.r, false, 0);

    // Every highlight waits extra x 0.8 x 0.07 s; run them in the order asked.
    auto pending = std::move(view.pending);
    view.pending.clear();
    ASSERT_EQ(pending.size(), k.hits.size());
    for (std::size_t i = 0; i < k.hits.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "hit " << i);
        view.applied.clear();
        pending[i].call();
        ASSERT_EQ(view.applied.size(), 1u);
        EXPECT_EQ(view.applied[0].cell, (Cell{k.hits[i].c, k.hits[i].r}));
        EXPECT_NEAR(pending[i].due, k.hits[i].extra * 0.8f * 0.07f, 1e-5);
    }
    EXPECT_EQ(at(k.at.c, k.at.r)->boost, k.boost) << "the boost is back on its element";
}

const Cell kCentre{3, 3}, kEdge{0, 2};

INSTANTIATE_TEST_SUITE_P(
    EveryKind, BoostFootprintTest,
    ::testing::Values(
        Footprint{"BombCentre",
                  BOOST_BOMB,
                  kCentre,
                  {{2, 2, 2},
                   {2, 3, 1},
                   {2, 4, 2},
                   {3, 2, 1},
                   {3, 4, 1},
                   {4, 2, 2},
                   {4, 3, 1},
                   {4, 4, 2}}},
        Footprint{
            "BombEdge", BOOST_BOMB, kEdge, {{0, 1, 1}, {0, 3, 1}, {1, 1, 2}, {1, 2, 1}, {1, 3, 2}}},
        Footprint{"RowCentre",
                  BOOST_ROW,
                  kCentre,
                  {{0, 3, 3}, {1, 3, 2}, {2, 3, 1}, {4, 3, 1}, {5, 3, 2}, {6, 3, 3}}},
        Footprint{"RowEdge",
                  BOOST_ROW,
                  kEdge,
                  {{1, 2, 1}, {2, 2, 2}, {3, 2, 3}, {4, 2, 4}, {5, 2, 5}, {6, 2, 6}}},
        Footprint{"SameShapeCentre",
                  BOOST_SAME_SHAPE,
                  kCentre,
                  {{0, 0, 6}, {5, 1, 4}, {0, 2, 4}, {1, 5, 4}, {6, 6, 6}}},
        Footprint{"SameShapeEdge",
                  BOOST_SAME_SHAPE,
                  kEdge,
                  {{0, 0, 2}, {5, 1, 6}, {3, 3, 4}, {1, 5, 4}, {6, 6, 10}}},
        Footprint{"CrossCentre",
                  BOOST_CROSS,
                  kCentre,
                  {{0, 3, 3},
                   {1, 3, 2},
                   {2, 3, 1},
                   {4, 3, 1},
                   {5, 3, 2},
                   {6, 3, 3},
                   {3, 0, 3},
                   {3, 1, 2},
                   {3, 2, 1},
                   {3, 4, 1},
                   {3, 5, 2},
                   {3, 6, 3}}},
        Footprint{"CrossEdge",
                  BOOST_CROSS,
                  kEdge,
                  {{1, 2, 1},
                   {2, 2, 2},
                   {3, 2, 3},
                   {4, 2, 4},
                   {5, 2, 5},
                   {6, 2, 6},
                   {0, 0, 2},
                   {0, 1, 1},
                   {0, 3, 1},
                   {0, 4, 2},
                   {0, 5, 3},
                   {0, 6, 4}}},
        Footprint{"DiagonalCrossCentre",
                  BOOST_DIAGONAL_CROSS,
                  kCentre,
                  {{2, 2, 2},
                   {1, 1, 4},
                   {0, 0, 6},
                   {2, 4, 2},
                   {1, 5, 4},
                   {0, 6, 6},
                   {4, 2, 2},
                   {5, 1, 4},
                   {6, 0, 6},
                   {4, 4, 2},
                   {5, 5, 4},
                   {6, 6, 6}}},
        Footprint{"DiagonalCrossEdge",
                  BOOST_DIAGONAL_CROSS,
                  kEdge,
                  {{1, 1, 2}, {2, 0, 4}, {1, 3, 2}, {2, 4, 4}, {3, 5, 6}, {4, 6, 8}}},
        Footprint{"DiagonalBackCentre",
                  BOOST_DIAGONAL_BACK,
                  kCentre,
                  {{2, 4, 1}, {1, 5, 2}, {0, 6, 3}, {4, 2, 2}, {5, 1, 4}, {6, 0, 6}}},
        Footprint{"DiagonalBackEdge", BOOST_DIAGONAL_BACK, kEdge, {{1, 1, 2}, {2, 0, 4}}},
        Footprint{"DiagonalForwardCentre",
                  BOOST_DIAGONAL_FORWARD,
                  kCentre,
                  {{2, 2, 1}, {1, 1, 2}, {0, 0, 3}, {4, 4, 2}, {5, 5, 4}, {6, 6, 6}}},
        Footprint{"DiagonalForwardEdge",
                  BOOST_DIAGONAL_FORWARD,
                  kEdge,
                  {{1, 3, 2}, {2, 4, 4}, {3, 5, 6}, {4, 6, 8}}},
        Footprint{"ColumnCentre",
                  BOOST_COLUMN,
                  kCentre,
                  {{3, 0, 3}, {3, 1, 2}, {3, 2, 1}, {3, 4, 1}, {3, 5, 2}, {3, 6, 3}}},
        Footprint{"ColumnEdge",
                  BOOST_COLUMN,
                  kEdge,
                  {{0, 0, 2}, {0, 1, 1}, {0, 3, 1}, {0, 4, 2}, {0, 5, 3}, {0, 6, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
