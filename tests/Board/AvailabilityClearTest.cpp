// Connected groups, the move check with its scan orders and hint, the
// no-move notice, and the animated clear.
#include <cmath>

#include "BoardFixture.h"

namespace boardtest {
namespace {

class MovesTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto& centre = eng::NotificationCenter::getInstance();
        centre.addObserver(&watcher, "FieldRefresh", [this](eng::Ref*) { ++refreshes; });
        centre.addObserver(&watcher, "FieldIsReady", [this](eng::Ref*) { ++ready; });
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance().removeAllObservers(&watcher);
        BoardTest::TearDown();
    }
    struct Watcher : eng::Ref {
    } watcher;
    int refreshes = 0, ready = 0;
};

TEST_F(MovesTest, AGroupIsEightConnectedAndStartsAtItsCell) {
    build({"0110", "1001", "1010", "0101"}, MODE_STAGES, Drops::None);
    QvGameLogic::RecordList list;
    EXPECT_EQ(logic->checkShot(list, 0, 0), 8) << "every square, joined through diagonals";
    EXPECT_EQ(cellsOf(list)[0], (Cell{0, 0}));
    for (ElementData* r : list) pools.addElementData(r);
    list.clear();
    at(2, 1)->type = ELEMENT_ZOMBIE;
    EXPECT_EQ(logic->checkShot(list, 2, 1), 1) << "a zombie matches nothing, not even zombies";
    for (ElementData* r : list) pools.addElementData(r);
}

TEST_F(MovesTest, EveryScanOrderFindsTheOnlyGroupInTheUpperLeftQuarter) {
    // No two neighbours alike except three stars in the upper-left corner.
    std::vector<std::string> map;
    for (int r = 5; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < 6; ++c) line += static_cast<char>('0' + (c + 2 * r) % 6);
        map.push_back(line);
    }
    map[0][0] = map[0][1] = map[1][0] = '5';
    build(map, MODE_STAGES, Drops::None);
    bool seen[5] = {};
    for (long seed = 1; seed < 200; ++seed) {
        eng::seedRandom48(seed);
        const int order = static_cast<int>(eng::random48() % 10);
        eng::seedRandom48(seed);
        view.applied.clear();
        ASSERT_TRUE(logic->checkAvailableMoves(true)) << "order " << order;
        view.stepFrames(40);
        std::vector<Cell> lit;
        for (const auto& s : view.applied) lit.push_back(s.cell);
        std::sort(lit.begin(), lit.end(),
                  [](Cell a, Cell b) { return a.c != b.c ? a.c < b.c : a.r < b.r; });
        EXPECT_EQ(lit, (std::vector<Cell>{{0, 4}, {0, 5}, {1, 5}})) << "order " << order;
        seen[std::min(order, 4)] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(MovesTest, TheHintLightsTheGroupCellByCellAfterHalfASecond) {
    build({"1234", "2341", "3412", "0001"}, MODE_STAGES, Drops::None);
    ASSERT_TRUE(logic->checkAvailableMoves(true));
    view.stepFrames(29);
    EXPECT_TRUE(view.applied.empty());
    view.stepFrames(30);
    ASSERT_EQ(view.applied.size(), 3u);
    EXPECT_NEAR(view.applied[0].time, 0.5f, 1.0f / 60);
    EXPECT_NEAR(view.applied[1].time, 0.56f, 1.0f / 60);
    EXPECT_NEAR(view.applied[2].time, 0.62f, 1.0f / 60);
}

TEST_F(MovesTest, NoGroupOfThreeMeansFieldRefresh) {
    build({"0123", "4501", "2345", "0011"}, MODE_STAGES, Drops::None);
    EXPECT_FALSE(logic->checkAvailableMoves(false));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(pools.recordQueue.size(), 640u);
}

TEST_F(MovesTest, AClearLocksTheBoardUntilTheLastCallBack) {
    build({"1234", "2341", "3412", "4123"});
    eng::LogCapture log;
    logic->cleanWithAnimation(5, true);
    EXPECT_TRUE(logic->locked);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(logic->elementAt(c, r), nullptr);
    EXPECT_TRUE(log.contains("animationCase = 5"));
    logic->touchBegan(point(0, 0), false);
    EXPECT_TRUE(logic->getSelection().empty()) << "touches are ignored during a clear";

    // Case 5 empties the board column by column from the left, 0.07 s apart.
    view.stepFrames(10);  // 0.167 s: columns 0 to 2 have called back
    EXPECT_EQ(view.applied.size(), 12u);
    for (const auto& s : view.applied) EXPECT_NEAR(s.time, s.cell.c * 0.07f, 1.0f / 60);
    EXPECT_TRUE(logic->locked);
    EXPECT_EQ(ready, 0);
    view.stepFrames(5);
    EXPECT_FALSE(logic->locked);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(log.contains("dead = 16"));
    EXPECT_TRUE(log.contains("startNewGame = 16"));
    EXPECT_EQ(logic->deadCount, QvGameLogic::kDeadCountIdle);
    EXPECT_EQ(pools.elementQueue.size(), 400u) << "every element is back in its pool";
}

TEST_F(MovesTest, AChainStillUnderTheFingerWhenAClearBeginsIsDropped) {
    build({"1111", "2341", "3412", "4123"});
    drag({{0, 3}, {1, 3}, {2, 3}});
    ASSERT_EQ(logic->getSelection().size(), 3u);
    logic->cleanWithAnimation(5, true);
    view.sounds.clear();
    QvGameLogic::RecordList& removed = release();
    EXPECT_TRUE(removed.empty()) << "nothing to score: the board is being cleared";
    EXPECT_TRUE(view.sounds.empty());
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(logic->elementAt(c, r), nullptr) << "the clear is not refilled";
    view.stepFrames(20);
    EXPECT_FALSE(logic->locked);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(pools.elementQueue.size(), 400u) << "every element is back in its pool";
}

TEST_F(MovesTest, AClearOfABoardWithHolesCompletes) {
    build({"1.3.", "2.41", "3412", "4123"}, MODE_TUTORIAL, Drops::None);
    logic->cleanWithAnimation(19, true);
    view.stepFrames(120);
    EXPECT_FALSE(logic->locked);
    EXPECT_EQ(ready, 1);
    // And an empty board has nothing to wait for.
    logic->cleanWithAnimation(1, true);
    view.stepFrames(1);
    EXPECT_EQ(ready, 2);
}

// Each scan order finds its own group first on a board that is not square
// (so rows and columns cannot be swapped unseen): three groups, in the
// top-left (A), bottom-left (B) and right (C) of a 6 x 4 board; every other
// element stands alone. The hint lights the group found, from the cell the
// scan reached first.
TEST_F(MovesTest, EachScanOrderHintsTheGroupItReachesFirst) {
    build({"442323", "401014", "252324", "550104"}, MODE_STAGES, Drops::None);
    struct Case {
        int order;
        std::vector<Cell> lit;
    } cases[] = {
        {0, {{0, 3}, {1, 3}, {0, 2}}},  // columns up, rows down: A from its top
        {1, {{0, 0}, {1, 0}, {1, 1}}},  // columns up, rows up: B from its bottom
        {2, {{5, 0}, {5, 1}, {5, 2}}},  // columns down, rows up: C from its bottom
        {3, {{5, 2}, {5, 1}, {5, 0}}},  // columns down, rows down: C from its top
        // Outward from the centre (3, 2): the lower-left quarter first, where
        // column 1 holds B from (1, 1), before C in the upper-right one.
        {4, {{1, 1}, {1, 0}, {0, 0}}},
        {9, {{1, 1}, {1, 0}, {0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "order " << k.order);
        long seed = 1;
        for (;; ++seed) {  // a seed whose first draw picks this order
            eng::seedRandom48(seed);
            if (eng::random48() % 10 == k.order) break;
        }
        eng::seedRandom48(seed);
        view.applied.clear();
        ASSERT_TRUE(logic->checkAvailableMoves(true));
        view.stepFrames(60);
        std::vector<Cell> lit;
        for (const auto& shine : view.applied) lit.push_back(shine.cell);
        EXPECT_EQ(lit, k.lit);
    }
    EXPECT_EQ(refreshes, 0);
}

// The delay of every cell in all twenty clears of a 5 x 3 board. Integer
// delays are written as the board, top row first; 18 to 20 draw their
// centres and are pinned for one seed.
TEST_F(MovesTest, EveryClearPatternOnABoardWiderThanHigh) {
    const std::vector<std::string> board = {"12345", "23451", "34512"};
    struct Case {
        std::vector<int> cases;
        std::vector<std::string> delays;
    } whole[] = {
        {{1}, {"23456", "12345", "01234"}},              // c + r
        {{2}, {"23401", "12340", "01234"}},              // (c + r) mod C
        {{3, 9}, {"02102", "01201", "00000"}},           // (c x r) mod R
        {{4, 14}, {"22234", "11234", "01234"}},          // max(c, r)
        {{5}, {"01234", "01234", "01234"}},              // c
        {{6}, {"22222", "11111", "00000"}},              // r
        {{7, 10, 11, 12}, {"21012", "10123", "01234"}},  // |c - r|
        {{8}, {"02413", "01234", "00000"}},              // (c x r) mod C
        {{13}, {"01222", "01111", "00000"}},             // min(c, r)
        {{15}, {"02468", "01234", "00000"}},             // (c x r) mod 20
        {{16}, {"54321", "54321", "54321"}},             // C - c
        {{17}, {"11111", "22222", "33333"}},             // R - r
    };
    auto elements = [&] {
        std::vector<FakeElement*> e;  // row 2 first, as the text
        for (int r = 2; r >= 0; --r)
            for (int c = 0; c < 5; ++c) e.push_back(at(c, r));
        return e;
    };
    for (const Case& k : whole) {
        for (int animationCase : k.cases) {
            SCOPED_TRACE(testing::Message() << "case " << animationCase);
            build(board);
            const auto e = elements();
            logic->cleanWithAnimation(animationCase, true);
            for (std::size_t i = 0; i < e.size(); ++i)
                EXPECT_FLOAT_EQ(e[i]->deadOrder, k.delays[i / 5][i % 5] - '0') << "cell " << i;
            view.stepFrames(60);
        }
    }

    // srand48(11): the centre is (1609868485 % 5, 1074594562 % 3) = (0, 1);
    // case 18 then draws one cell for each cell, columns outer, rows inner:
    // (1, 0) (2, 1) (0, 1) | (4, 0) (2, 2) (0, 0) | (1, 2) (3, 0) (3, 1) |
    // (2, 2) (3, 1) (4, 2) | (0, 0) (4, 0) (4, 2).
    const float r2 = std::sqrt(2.0f), r5 = std::sqrt(5.0f), r10 = std::sqrt(10.0f),
                r17 = std::sqrt(17.0f);
    struct Drawn {
        int animationCase;
        std::vector<float> delays;  // row 2 first
    } drawn[] = {
        {18,
         {1.5f, 1.5f * r5, 1.5f * r2, 1.5f, 0,  //
          3, 1.5f * r2, 1.5f * r2, 0, 1.5f,     //
          1.5f, 4.5f, 1.5f * r5, 1.5f * r5, 6}},
        {19,
         {1, r2, r5, r10, r17,  //
          0, 1, 2, 3, 4,        //
          1, r2, r5, r10, r17}},
        {20,
         {9, 10 - r2, 10 - r5, 10 - r10, 10 - r17,  //
          10, 9, 8, 7, 6,                           //
          9, 10 - r2, 10 - r5, 10 - r10, 10 - r17}},
    };
    for (const Drawn& k : drawn) {
        SCOPED_TRACE(testing::Message() << "case " << k.animationCase);
        build(board);
        const auto e = elements();
        eng::seedRandom48(11);
        logic->cleanWithAnimation(k.animationCase, true);
        for (std::size_t i = 0; i < e.size(); ++i)
            EXPECT_NEAR(e[i]->deadOrder, k.delays[i], 1e-5) << "cell " << i;
        view.stepFrames(60);
    }
}

TEST_F(MovesTest, RemovedElementsBurstInTheirColourAtTheCellCentre) {
    build({"1234", "2341", "3412", "0001"}, MODE_NONE, Drops::None);
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    FakeEmitter* burst = nullptr;
    for (auto& e : pools.emitterStore)
        if (e->bursts && e->position == eng::Vec2(5, 5)) burst = e.get();
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->color.r, palette[COLOR_RED].rgb.r / 255.0f);
    EXPECT_TRUE(burst->attached && burst->running);
    view.stepFrames(121);
    EXPECT_FALSE(burst->attached);
    EXPECT_FALSE(burst->running);
}

TEST_F(MovesTest, ARecordPoolRunningDryNeverCorruptsTheBoard) {
    FakePools tiny(400, 12, 30);
    QvGameLogic* small = new QvGameLogic(&view, &tiny, MODE_STAGES);
    small->setElementSize(kSize);
    std::swap(small, logic);
    eng::LogCapture log;
    build({"0000", "0000", "0000", "0000"});
    for (int i = 0; i < 20; ++i) {
        logic->touchBegan(point(i % 4, (i / 4) % 4), true);
        view.stepFrames(5);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_TRUE(at(c, r) && !at(c, r)->dead) << i << ": " << c << "," << r;
    }
    EXPECT_TRUE(log.contains("OMG! что случилось!? пул элеменов закончился!"));
    logic->release();
    logic = small;
}

}  // namespace
}  // namespace boardtest
