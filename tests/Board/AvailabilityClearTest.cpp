// Connected groups, the move check with its scan orders and hint, the
// no-move notice, and the animated clear.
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

TEST_F(MovesTest, ClearDelayPatterns) {
    struct Case {
        int animationCase;
        Cell cell;
        float delay;
    } cases[] = {
        {1, {2, 3}, 5},  {2, {3, 3}, 2},  {3, {2, 3}, 2},  {4, {1, 3}, 3},
        {6, {2, 3}, 3},  {7, {3, 1}, 2},  {8, {3, 3}, 1},  {13, {1, 3}, 1},
        {15, {3, 3}, 9}, {16, {1, 0}, 3}, {17, {0, 1}, 3},
    };
    for (const Case& k : cases) {
        build({"1234", "2341", "3412", "4123"});
        FakeElement* e = at(k.cell.c, k.cell.r);
        logic->cleanWithAnimation(k.animationCase, true);
        EXPECT_FLOAT_EQ(e->deadOrder, k.delay) << "case " << k.animationCase;
        view.stepFrames(120);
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
