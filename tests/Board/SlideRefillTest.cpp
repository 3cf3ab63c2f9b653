// Slide and refill along the drop directions, the build pass, tutorial holes,
// the zombie timer, and a drop pass that allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "BoardFixture.h"

namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace boardtest {
namespace {

class SlideTest : public BoardTest {};

// No two neighbours share a shape: a tap removes exactly one element.
const std::vector<std::string> kDistinct = {"0123", "4501", "2345", "0123"};

struct DropCase {
    const char* name;
    Drops drops;
    Cell tapped;
    Cell entered;         // where the new star lands
    eng::Vec2 entryFrom;  // where it starts
    int entryType;
    Cell movedFrom, movedTo;  // one element that slid (or stayed)
    int movedDrop;
};

class SlideDirectionTest : public SlideTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SlideDirectionTest, TheLineSlidesTowardItsTargetAndRefillsFromTheFarEdge) {
    const DropCase& k = GetParam();
    build(kDistinct, MODE_STAGES, k.drops);
    FakeElement* moving = at(k.movedFrom.c, k.movedFrom.r);
    logic->touchBegan(point(k.tapped.c, k.tapped.r), true);
    FakeElement* entered = at(k.entered.c, k.entered.r);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->type, ELEMENT_STAR);
    EXPECT_EQ(entered->position, k.entryFrom);
    EXPECT_EQ(entered->lastDrop, k.entryType);
    EXPECT_EQ(entered->column, k.entered.c);
    EXPECT_EQ(entered->row, k.entered.r);
    EXPECT_EQ(at(k.movedTo.c, k.movedTo.r), moving);
    EXPECT_EQ(moving->column, k.movedTo.c);
    EXPECT_EQ(moving->row, k.movedTo.r);
    EXPECT_EQ(moving->lastDrop, k.movedDrop);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_TRUE(at(c, r) && !at(c, r)->dead) << c << "," << r;
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SlideDirectionTest,
    ::testing::Values(
        DropCase{"Down",
                 Drops::Down,
                 {1, 1},
                 {1, 3},
                 {15, 100},
                 DROP_DOWN,
                 {1, 3},
                 {1, 2},
                 DROP_SHIFTED},
        DropCase{"Left",
                 Drops::Left,
                 {1, 1},
                 {3, 1},
                 {100, 15},
                 DROP_LEFT,
                 {2, 1},
                 {1, 1},
                 DROP_SHIFTED},
        DropCase{
            "Up", Drops::Up, {1, 1}, {1, 0}, {15, -100}, DROP_UP, {1, 0}, {1, 1}, DROP_SHIFTED},
        DropCase{"Right",
                 Drops::Right,
                 {1, 1},
                 {0, 1},
                 {-100, 15},
                 DROP_RIGHT,
                 {0, 1},
                 {1, 1},
                 DROP_SHIFTED},
        DropCase{"NoneRefillsInPlace",
                 Drops::None,
                 {1, 1},
                 {1, 1},
                 {15, 15},
                 DROP_NONE,
                 {1, 2},
                 {1, 2},
                 DROP_NONE},
        DropCase{"ConflictRefillsInPlace",
                 Drops::Conflict,
                 {1, 1},
                 {1, 1},
                 {15, 15},
                 DROP_NONE,
                 {1, 2},
                 {1, 2},
                 DROP_CONFLICT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlideTest, ThreeRemovedFromAColumnSlideTheRestDownByThree) {
    // No boosts in MODE_NONE, so all three go.
    build({"1234", "2341", "3012", "4023", "5034"}, MODE_NONE, Drops::Down);
    FakeElement* top = at(1, 4);
    drag({{1, 0}, {1, 1}, {1, 2}});
    release();
    EXPECT_EQ(at(1, 1), top) << "the top element fell by three";
    EXPECT_EQ(at(1, 0)->type, ELEMENT_HEXAGON);
    for (int r = 2; r < 5; ++r) {
        EXPECT_EQ(at(1, r)->type, ELEMENT_STAR) << r;
        EXPECT_EQ(at(1, r)->position, eng::Vec2(15, 100)) << r;
        EXPECT_EQ(at(1, r)->lastDrop, DROP_DOWN);
    }
    EXPECT_EQ(at(0, 0)->drops, 2) << "other columns do not move (build drop and build pass only)";
}

// One whole move on a board of three kinds, seeded: the refills and the hint
// that follows show the order of every random draw inside the move. After
// srand48(7) the draws are 572184555, 1464659504, 570136708 (the three new
// elements: mod 3 = 0, 2, 1), 277263436 (the move check after the move: mod 10
// = 6, from the centre) and 1062155686 (the hint's scan: mod 10 = 6 again).
// The chain (0,0) (1,0) (1,1) is a bend, so it makes no boost and draws nothing.
TEST_F(SlideTest, ASeededMoveDrawsItsRefillsThenItsChecksInOrder) {
    QvGameSettings s = settingsFor({"0220", "2011", "0002"}, MODE_STAGES, Drops::Down);
    s.prefs.clear();
    for (int i = 0; i < 3; ++i) s.prefs.Add(defaultPrefs[i]);
    s.elements_type_count = 3;
    logic->startGame(std::move(s));
    drag({{0, 0}, {1, 0}, {1, 1}});
    eng::seedRandom48(7);
    release();
    // Column 0 refills its top with draw 1; column 1 its top with draw 2 and
    // the cell below with draw 3, as the passes close their gaps.
    EXPECT_EQ(shapes(), (std::vector<std::string>{"0220", "0111", "2202"}));
    logic->checkAvailableMoves(true);
    view.applied.clear();
    view.stepFrames(60);
    std::vector<Cell> lit;
    for (const auto& shine : view.applied) lit.push_back(shine.cell);
    EXPECT_EQ(lit, (std::vector<Cell>{{2, 1}, {1, 1}, {3, 1}}))
        << "the only group, from the centre";
}

// A boost's removal delay reaches the removed element's dead animation and
// the elements that slide into its place or enter there (15 columns, so
// cells ten or more away from a row boost are later).
TEST_F(SlideTest, RemovalDelaysReachTheDyingAndTheSlidingElements) {
    build({"123451234512345", "000123451234512"}, MODE_NONE, Drops::Down);
    at(1, 0)->boost = BOOST_ROW;
    FakeElement* near = at(10, 0);
    FakeElement* far = at(14, 0);
    FakeElement* above = at(14, 1);
    drag({{0, 0}, {1, 0}, {2, 0}});
    release();
    EXPECT_FLOAT_EQ(near->deadOrder, 0);
    EXPECT_FLOAT_EQ(far->deadOrder, 4);
    ASSERT_EQ(at(14, 0), above);
    EXPECT_FLOAT_EQ(above->targetDelay, 4) << "slid down in the removal's own time";
    EXPECT_EQ(above->lastDrop, DROP_SHIFTED);
    EXPECT_FLOAT_EQ(above->lastDropOrder, 0);
    EXPECT_FLOAT_EQ(at(14, 1)->targetDelay, 4) << "and the new element too";
    EXPECT_EQ(at(14, 1)->lastDrop, DROP_DOWN);
    EXPECT_FLOAT_EQ(at(10, 0)->targetDelay, 0);
}

// Entering a new board, the endless white and hardcore boards fall in later
// (dropArg 12); the others, the white moves mode too, at once.
TEST_F(SlideTest, TheEndlessWhiteAndHardcoreBoardsEnterLater) {
    const struct {
        int mode;
        float dropArg;
    } cases[] = {{MODE_STAGES, 0}, {MODE_WHITE, 12},     {MODE_HARDCORE, 12},
                 {MODE_CASUAL, 0}, {MODE_WHITE_STEP, 0}, {MODE_HARDCORE_STEP, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode);
        // A hole: the build pass slides (1, 2) down and starts it again.
        build({"01", "2.", "34"}, k.mode, Drops::Down);
        EXPECT_EQ(at(1, 1)->lastDrop, DROP_SHIFTED);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) EXPECT_FLOAT_EQ(at(c, r)->lastDropOrder, k.dropArg);
    }
}

TEST_F(SlideTest, TheMiniGameLineSendsBothHalvesTowardTheCentre) {
    const std::vector<std::string> map = {"01234501", "23450123", "45012345"};
    build(map, MODE_CASUAL, Drops::Mini);
    logic->touchBegan(point(3, 1), true);
    EXPECT_EQ(at(0, 1)->position, eng::Vec2(-100, 15)) << "left half refills from the left";
    EXPECT_EQ(at(3, 1)->type, ELEMENT_PENTAGON) << "the neighbour to the left slid right";
    logic->touchBegan(point(4, 1), true);
    EXPECT_EQ(at(7, 1)->position, eng::Vec2(100, 15)) << "right half refills from the right";
    EXPECT_EQ(at(7, 1)->lastDrop, DROP_LEFT);
    EXPECT_EQ(at(4, 1)->type, ELEMENT_CIRCLE);
}

TEST_F(SlideTest, TheTutorialSlidesWithoutRefillAndChecksNoMoves) {
    int refreshes = 0;
    struct Watcher : eng::Ref {
    } watcher;
    eng::NotificationCenter::getInstance().addObserver(&watcher, "FieldRefresh",
                                                       [&](eng::Ref*) { ++refreshes; });
    build({"1.34", "2341", "3412", "0123"}, MODE_TUTORIAL, Drops::Down);
    EXPECT_EQ(at(1, 3), nullptr) << "the build pass closed the hole upward";
    EXPECT_EQ(at(1, 2)->type, 3);
    logic->touchBegan(point(0, 0), true);
    EXPECT_EQ(at(0, 3), nullptr) << "no refill";
    EXPECT_EQ(at(0, 0)->type, 3);
    EXPECT_EQ(refreshes, 0);
    eng::NotificationCenter::getInstance().removeAllObservers(&watcher);
}

TEST_F(SlideTest, TheZombieTimerTurnsOneElementEveryTenSeconds) {
    build(kDistinct, MODE_ZOMBIE, Drops::Down);
    auto zombies = [&] {
        int n = 0;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) n += at(c, r)->zombie;
        return n;
    };
    view.stepFrames(599);
    EXPECT_EQ(zombies(), 0);
    view.stepFrames(1);
    EXPECT_EQ(zombies(), 1);
    view.stepFrames(600);
    EXPECT_EQ(zombies(), 2);
    // A new board restarts the timer instead of adding a second one.
    build(kDistinct, MODE_ZOMBIE, Drops::Down);
    view.stepFrames(600);
    EXPECT_EQ(zombies(), 1);
}

TEST_F(SlideTest, ARunningBoardDropsWithoutAllocating) {
    build({"01234501", "23450123", "45012345", "01234501", "23450123", "45012345", "01234501",
           "23450123", "45012345", "01234501", "23450123"},
          MODE_STAGES, Drops::Mini);
    // Several kinds again so the board keeps changing.
    logic->settings.prefs.clear();
    for (const ElementPref& p : defaultPrefs) logic->settings.prefs.Add(p);
    logic->elementsTypeCount = 6;
    at(3, 3)->boost = BOOST_CROSS;
    at(5, 7)->boost = BOOST_BOMB;
    service->recording = false;
    auto move = [&](int i) {
        const int c = static_cast<int>(eng::random48() % 8),
                  r = static_cast<int>(eng::random48() % 11);
        if (i % 17 == 0 && at(c, r)) at(c, r)->boost = static_cast<int>(i % 8);
        logic->touchBegan(point(c, r), true);
        view.stepFrames(1);
    };
    for (int i = 0; i < 50; ++i) move(i);  // warm up
    long total = 0;
    for (int i = 0; i < 300; ++i) {
        const int c = static_cast<int>(eng::random48() % 8),
                  r = static_cast<int>(eng::random48() % 11);
        g_allocations = 0;
        g_countAllocations = true;
        logic->touchBegan(point(c, r), true);
        g_countAllocations = false;
        total += g_allocations;
        view.stepFrames(1);
    }
    EXPECT_EQ(total, 0);
}

}  // namespace
}  // namespace boardtest
