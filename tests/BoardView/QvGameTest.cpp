// The board view driven the way the play screen drives it: touches in board
// space, the light trail and the combo bar as recording stand-ins, frames of
// exactly 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BoardFakes.h"
#include "BoardText.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvLine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "input/Accelerometer.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "services/UserDefault.h"

namespace {

// Runs one QvGame inside a real scene tree, with fakes in place of the overlay, the trail and the
// host. SetUp hangs the game under holder and holder under playLayer; a test then starts a board
// drawn as text, sends touches in board coordinates and steps the Director through frames(). What
// the board did is read back from counters and lists in the fakes, from the holder's position and
// from captured log lines. The overlay has to exist by the end of SetUp, the trail once a board
// has started.
constexpr float kFrame = 1.0f / 60.0f;
// Cell edge in pixels for the 720-wide metrics: eight cells fill the width. It is even, so cell
// centres fall on whole pixels; the odd-size test works with 135 instead.
constexpr int kE = 90;

// Being both the node and the interface, it can be placed in the scene tree and record calls at
// once, so a test can check its parent and z-order as well as what it was told.
class FakeOverlay : public eng::Node, public QvGameOverlay {
public:
    eng::Node* overlayNode() override { return this; }
    // Stored upper edge first. The game's own setCorners takes the lower edge first, so 200, 1100
    // there arrives here as {1100, 200}.
    void setCorners(int top, int bottom) override { corners = {top, bottom}; }
    // The board asks for this on touches: a test sets coef to -1 to turn a touch into a super bar
    // tap, while the default 1 is an empty, uncharged bar.
    float getComboCoefStatus() override { return coef; }
    void addCombo(int colorType, int count) override { combos.push_back({colorType, count}); }
    void removeCombo() override { ++removed; }
    void setFingerPosition(const eng::Vec2& point, const eng::Color3B&) override { finger = point; }
    void finishSlide() override { ++slides; }
    void cleanGrid(eng::Ref*) override { ++cleans; }
    void generateTexture(float, eng::Node* l) override {
        ++redraws;
        lastLight = l;
    }
    void showTutorialStep(int step, float height) override {
        // The height is cut to an int so that the pair compares exactly, as in {3, 270}.
        tutorial = {step, static_cast<int>(height)};
    }

    float coef = 1.0f;
    // The tutorial step starts at -100 because -1 is a value the board really sends; a call that
    // never came therefore can't pass for a hidden caption.
    std::pair<int, int> corners{0, 0}, tutorial{-100, 0};
    std::vector<std::pair<int, int>> combos;
    int removed = 0, slides = 0, cleans = 0, redraws = 0;
    eng::Vec2 finger;
    eng::Node* lastLight = nullptr;
};

// Mirrors the chain as the board reports it. lights works as a stack that shrinks when a link is
// taken back, while indices is a plain history that only grows.
class FakeTrail : public eng::Node, public QvGameTrail {
public:
    eng::Node* trailNode() override { return this; }
    void setCurrentLight(const eng::Vec2& point, const eng::Color3B&, int index) override {
        lights.push_back(point);
        indices.push_back(index);
    }
    void removeLastLight() override {
        // pop_back on an empty vector is undefined, so a surplus removal leaves the list as it is.
        if (!lights.empty()) lights.pop_back();
    }
    void moveCurrentPoint(const eng::Vec2& point) override { current = point; }
    void applyShineToElement(const eng::Vec2& point, const eng::Color3B&, bool) override {
        ++shines;
        shinePoints.push_back(point);
    }
    void removeShineFromElement(int, int) override { ++unshines; }
    void finishSlide() override { ++slides; }
    void cleanOffTheLigth() override { ++cleans; }

    std::vector<eng::Vec2> lights, shinePoints;
    std::vector<int> indices;
    eng::Vec2 current;
    int shines = 0, unshines = 0, slides = 0, cleans = 0;
};

// Hands the board its fakes and keeps raw pointers to them for the test. It owns the pools, so it
// has to outlive the nodes that use them.
class FakeBoardViewFactory : public QvBoardViewFactory {
public:
    QvBoardPools* pools() override { return &pools_; }
    QvGameOverlay* createOverlay() override {
        auto* o = new FakeOverlay();
        o->init();
        // After autorelease the fake lives on only if the board retains it, for instance by adding
        // it to the tree. The pointer kept below holds no reference of its own, so it is good only
        // as long as the board keeps the node.
        o->autorelease();
        overlay = o;
        return o;
    }
    QvGameTrail* createTrail() override {
        auto* t = new FakeTrail();
        t->init();
        t->autorelease();
        trail = t;
        return t;
    }
    boardtest::FakePools pools_{200, 300, 20};
    FakeOverlay* overlay = nullptr;
    FakeTrail* trail = nullptr;
};

// Keeps just the number of records in each report, split by the final flag: a tap that removes
// four elements adds a 4 to finals.
class FakeHost : public QvGameHost {
public:
    void onRemoveElements(const eng::Vector<ElementData>& records, bool final) override {
        (final ? finals : previews).push_back(static_cast<int>(records.size()));
    }
    bool isGamePaused() const override { return paused; }
    std::vector<int> finals, previews;
    // Set by a test to stand for a paused play screen; the board reads it through isGamePaused.
    bool paused = false;
};

class QvGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes boards and drops drawn from this generator the same on every run.
        eng::seedRandom48(5);
        // The sink captures this, so the earlier one is saved here and has to be put back before
        // the fixture goes away.
        previousSink_ = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        scene = eng::Scene::create();
        d.runWithScene(scene);
        d.mainLoop(0);
        playLayer = eng::Layer::create();
        holder = eng::Layer::create();
        holder->setAnchorPoint({0.5f, 0.5f});
        game = QvGame::create(&parts);
        game->setMetrics(720, 1280, kE);
        game->setHost(&host);
        holder->addChild(game, 1);
        playLayer->addChild(holder, -1);
        game->initGameWithMode(MODE_STAGES);
        game->setCorners(200, 1100);
        // The tree joins the scene last, when metrics, host, mode and corners are already set, so
        // the board enters fully configured.
        scene->addChild(playLayer);
    }
    void TearDown() override {
        // The reset comes first so that anything logged while the scene is taken down still
        // reaches log, which is alive until the fixture itself is destroyed.
        eng::Director::getInstance().reset();
        eng::setLogSink(std::move(previousSink_));
    }

    // Steps the clock by n sixtieths of a second, one loop at a time, so timers see each frame: 60
    // is one second, 6 is 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().mainLoop(kFrame);
    }

    // A board drawn as text, top row first: '0'-'5' shapes, '.' empty.
    QvGameSettings settingsFor(const std::vector<std::string>& map, int movingType = 2,
                               int level = 1) {
        QvGameSettings s;
        // Must come first: the drop matrix below is sized from the colums and rows that the text
        // sets.
        boardtest::fillBoardFromText(s, map);
        s.level = level;
        s.moving_type = movingType;
        // With a count of one and a single preference, generated elements are all of one kind,
        // which makes chains on generated boards predictable.
        s.elements_type_count = 1;
        s.prefs.Add(ElementPref{COLOR_BLUE, ELEMENT_STAR});
        // A bare new, because the board takes the matrix over when it is started; settings that
        // are never started would leave it to the caller.
        s.drop_matrix = new QvLevelDropMatrix();
        s.drop_matrix->initWith(0, s.colums, s.rows);
        // The line runs along the bottom edge over the full width, from (0, 0) to (4, 0) for a
        // four-column map.
        s.drop_matrix->addLine(
            new QvLine(zelVec2(0, 0), zelVec2(static_cast<float>(s.colums), 0), 0));
        return s;
    }
    void startBoard(const std::vector<std::string>& map, int movingType = 2, int level = 1) {
        // The temporary goes straight into start, which accepts settings only as an rvalue.
        game->start(settingsFor(map, movingType, level), true);
    }
    // Centre of a cell in board space, with row 0 at the bottom: cell(1, 0) is (135, 45). In a
    // text map row 0 is therefore the last string.
    static eng::Vec2 cell(int c, int r) { return {c * kE + kE / 2.0f, r * kE + kE / 2.0f}; }
    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) const {
        for (const std::string& l : log) {
            if (l == line) return true;
        }
        return false;
    }

    FakeBoardViewFactory parts;
    // Boards of their own live until the frame's pool lets them go.
    std::vector<std::unique_ptr<FakeBoardViewFactory>> extraParts;
    FakeHost host;
    eng::Scene* scene = nullptr;
    eng::Layer* playLayer = nullptr;
    eng::Layer* holder = nullptr;
    QvGame* game = nullptr;
    std::vector<std::string> log;

private:
    eng::LogSink previousSink_;
};

// Row 0 is "0003", so the 0s lie at (0,0), (1,0), (2,0) and (0,1). They form one group of four,
// and (1,0) touches (0,1) only diagonally, which the chain test uses.
const std::vector<std::string> kBoard = {
    "1234",
    "0123",
    "0003",
};

TEST_F(QvGameTest, EnteringMakesTheGridUnderTheHolderAndRedrawsItEveryFrame) {
    ASSERT_NE(parts.overlay, nullptr);
    EXPECT_EQ(game->getGrid(), parts.overlay);
    EXPECT_EQ(parts.overlay->getParent(), playLayer);
    // One below the holder, which sits at -1 in the same layer, so the grid is drawn underneath
    // the board.
    EXPECT_EQ(parts.overlay->getZOrder(), -2);
    startBoard(kBoard);
    ASSERT_NE(parts.trail, nullptr);
    EXPECT_EQ(parts.trail->getParent(), holder);
    const int before = parts.overlay->redraws;
    frames(60);
    // One frame of slack, since the count may or may not include the frame on which the timer
    // starts.
    EXPECT_NEAR(parts.overlay->redraws - before, 60, 1);
    EXPECT_EQ(parts.overlay->lastLight, parts.trail);
}

TEST_F(QvGameTest, PlacesTheBoardInTheMiddleOfTheBand) {
    startBoard(kBoard, 2);
    EXPECT_EQ(parts.overlay->corners, (std::pair<int, int>{1100, 200}));
    EXPECT_FLOAT_EQ(game->getFieldWidth(), 4 * kE);
    EXPECT_FLOAT_EQ(game->getFieldHegth(), 3 * kE);
    EXPECT_EQ(holder->getContentSize(), (eng::Size{360, 270}));
    EXPECT_EQ(game->getContentSize(), (eng::Size{360, 270}));
    EXPECT_EQ(parts.trail->getContentSize(), (eng::Size{360, 270}));
    EXPECT_FLOAT_EQ(holder->getScale(), 1.0f);
    // Positions count from the screen centre. Across, half of 360 gives -180. Upwards, the band
    // from 200 to 1100 has its middle at 650, which is 10 above the centre at 640; less half the
    // board's height of 135 this gives -125.
    EXPECT_EQ(holder->getPosition(), (eng::Vec2{-180, 200 + 450 - 640 - 135}));
    EXPECT_EQ(game->getBasePosition(), holder->getPosition());
    EXPECT_EQ(holder->getRotation(), 0);
    frames(120);
    EXPECT_EQ(holder->getPosition(), game->getBasePosition()) << "moving_type 2 stays still";
}

TEST_F(QvGameTest, AStartedLevelRestartsThePlacementAndTheMotion) {
    // Moving type 14 carries the holder off its base within half a second. The second start has to
    // end that motion and put the holder back, or the old offset and action would show up in the
    // last two checks.
    startBoard(kBoard, 14);
    frames(30);
    EXPECT_NE(holder->getPosition(), game->getBasePosition());
    startBoard(kBoard, 19);
    frames(30);
    EXPECT_EQ(holder->getPosition(), game->getBasePosition());
    EXPECT_EQ(holder->getNumberOfRunningActions(), 0u);
}

// A board paused (the play screen went to the background) stays paused when
// level 0 starts, or while the play screen is paused; any other level resumes
// its timers and actions, the grid's redraw among them.
TEST_F(QvGameTest, LevelZeroIsLoggedAndLeftPaused) {
    const struct {
        int level;
        bool hostPaused, resumed;
    } cases[] = {{0, false, false}, {3, true, false}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", host paused " << c.hostPaused);
        // Log and pause state are set anew for each case, because the same game runs through all
        // three and an earlier case would otherwise answer for a later one.
        log.clear();
        host.paused = c.hostPaused;
        game->pauseSchedulerAndActions();
        startBoard(kBoard, 2, c.level);
        EXPECT_EQ(logged("new 0 level"), c.level == 0);
        // Sampled after the start, so a redraw made by starting doesn't count; only the scheduled
        // ones during the next ten frames show that the timers run.
        const int before = parts.overlay->redraws;
        frames(10);
        EXPECT_EQ(parts.overlay->redraws > before, c.resumed);
    }
}

TEST_F(QvGameTest, TiltMovesTheBoardAQuarterScreenIn0_4Seconds) {
    startBoard(kBoard, 18);
    EXPECT_TRUE(game->isTiltControlOn());
    const eng::Vec2 base = game->getBasePosition();
    eng::Acceleration a;
    // Full tilt is a quarter of the screen: 1.0 * 720 / 4 = 180 to the right and -0.5 * 1280 / 4 =
    // -160, that is downwards.
    a.x = 1.0;
    a.y = -0.5;
    eng::Accelerometer::getInstance().onAcceleration(a);
    frames(13);  // half way, give or take the frame the move starts on
    // The move takes 24 frames at 7.5 pixels each, so half way is 90 and a tolerance of 8 covers
    // one frame of doubt. The 25 frames in all are one more than the move needs.
    EXPECT_NEAR(holder->getPositionX(), base.x + 90, 8.0f);
    frames(12);
    EXPECT_NEAR(holder->getPositionX(), base.x + 180, 0.01f);
    EXPECT_NEAR(holder->getPositionY(), base.y - 160, 0.01f);

    // Another level without tilt control does not follow the device.
    startBoard(kBoard, 2);
    EXPECT_FALSE(game->isTiltControlOn());
    eng::Accelerometer::getInstance().onAcceleration(a);
    frames(25);
    EXPECT_EQ(holder->getPosition(), game->getBasePosition());
}

TEST_F(QvGameTest, TheLightTrailKeepsStepWithTheChain) {
    startBoard(kBoard);
    FakeTrail& t = *parts.trail;
    game->touchBegan(cell(0, 0), {10, 20});
    EXPECT_EQ(parts.overlay->finger, (eng::Vec2{10, 20}));
    game->touchMoved(cell(1, 0), {11, 20});
    // A diagonal step from (1,0) to (0,1), which counts as a neighbour for chaining.
    game->touchMoved(cell(0, 1), {12, 20});
    ASSERT_EQ(t.lights.size(), 3u);
    EXPECT_EQ(t.lights[2], cell(0, 1));
    // Indices count from 1, so each is the length of the chain once that light is added.
    EXPECT_EQ(t.indices, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.current, cell(0, 1));
    // Back onto the previous element takes the last link and its light back.
    game->touchMoved(cell(1, 0), {13, 20});
    EXPECT_EQ(t.lights.size(), 2u);
    EXPECT_EQ(game->getShineCount(), 2);
    game->touchMoved(cell(2, 0), {14, 20});
    ASSERT_EQ(t.lights.size(), 3u);
    EXPECT_EQ(t.lights[2], cell(2, 0));
    // The index given back with the dropped link is used again: the history is now 1, 2, 3, 3.
    EXPECT_EQ(t.indices.back(), 3);

    const QvGame::RecordList* removed = game->touchEnded({0, 0});
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->size(), 3u);
    EXPECT_EQ(game->getShineCount(), 0);
    EXPECT_EQ(t.slides, 1);
    EXPECT_EQ(parts.overlay->slides, 1);
}

TEST_F(QvGameTest, LightsSitOnTheElementCentresWhenTheCellSizeIsOdd) {
    // 1080 pixels wide: cells of 135, whose centres lie 67 pixels in, as the
    // elements' own.
    game->setMetrics(1080, 1920, 135);
    startBoard(kBoard);
    const auto centre = [](int c, int r) {
        return eng::Vec2{static_cast<float>(135 * c + 67), static_cast<float>(135 * r + 67)};
    };
    game->touchBegan(centre(0, 0), {0, 0});
    game->touchMoved(centre(1, 0), {0, 0});
    ASSERT_EQ(parts.trail->lights.size(), 2u);
    EXPECT_EQ(parts.trail->lights[0], centre(0, 0));
    EXPECT_EQ(parts.trail->lights[1], centre(1, 0));

    ElementData record(BOOST_NONE);
    record.column = 3;
    record.row = 2;
    // A record carries only column and row, so the board has to work out the same centre itself:
    // (3, 2) becomes (472, 337).
    game->applyShineToElement(&record);
    ASSERT_EQ(parts.trail->shinePoints.size(), 1u);
    EXPECT_EQ(parts.trail->shinePoints[0], centre(3, 2));
}

TEST_F(QvGameTest, OnlyFingerChainsOutsideTheMovesModesFeedTheComboBar) {
    // One shape everywhere: the mini modes draw their boards from the same
    // single kind, so every path below is a chain in every mode.
    const std::vector<std::string> uniform = {"0000", "0000", "0000"};
    // Three or more cells feed the bar once with the chain's length, one or two knock it back, and
    // a touch that hits nothing does neither. In the step modes neither a long nor a short chain
    // reaches the bar.
    struct Case {
        GameMode mode;
        int length;  // cells along the bottom row, then the next
        int combos, removes;
    } cases[] = {
        {MODE_STAGES, 3, 1, 0},      {MODE_STAGES, 2, 0, 1},     {MODE_STAGES, 1, 0, 1},
        {MODE_STAGES, 0, 0, 0},      {MODE_CASUAL, 3, 1, 0},     {MODE_HARDCORE, 6, 1, 0},
        {MODE_CASUAL_STEP, 5, 0, 0}, {MODE_WHITE_STEP, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // A new factory and game for each case, so the overlay's counters start from zero.
        FakeBoardViewFactory& local =
            *extraParts.emplace_back(std::make_unique<FakeBoardViewFactory>());
        auto* h = eng::Layer::create();
        QvGame* g = QvGame::create(&local);
        g->setMetrics(720, 1280, kE);
        h->addChild(g, 1);
        playLayer->addChild(h, -1);
        g->initGameWithMode(c.mode);
        g->setCorners(200, 1100);
        g->start(settingsFor(uniform), true);
        if (c.length == 0) {
            // Far outside the board, so the touch is taken but no chain begins.
            g->touchBegan({-500, -500}, {0, 0});
        }
        for (int i = 0; i < c.length; ++i) {
            // Steps 0 to 3 walk the bottom row to (3,0); step 4 is (3,1) and step 5 is (2,1), so
            // each cell touches the one before.
            const eng::Vec2 p = i < 4 ? cell(i, 0) : cell(7 - i, 1);  // a snake along two rows
            if (i == 0)
                g->touchBegan(p, p);
            else
                g->touchMoved(p, p);
        }
        const QvGame::RecordList* removed = g->touchEnded({0, 0});
        // A lift answers with a list even when nothing was chained; null is kept for touches that
        // are ignored.
        ASSERT_NE(removed, nullptr);
        if (c.length >= 3) {
            EXPECT_EQ(static_cast<int>(removed->size()), c.length);
        }
        ASSERT_EQ(static_cast<int>(local.overlay->combos.size()), c.combos)
            << c.mode << "/" << c.length;
        if (c.combos) {
            EXPECT_EQ(local.overlay->combos[0].second, c.length);
        }
        EXPECT_EQ(local.overlay->removed, c.removes) << c.mode << "/" << c.length;
        // Drops the case's board from the tree, though its nodes may last until the pool is
        // drained, which is why the factory stays in extraParts.
        playLayer->removeChild(h);
    }
}

TEST_F(QvGameTest, ASuperBarTapRemovesTheGroupAndRestsTouchesFor0_3Seconds) {
    startBoard(kBoard);
    // A status of -1 means a charged bar, and a touch then removes the whole group at once instead
    // of beginning a chain.
    parts.overlay->coef = -1;
    game->touchBegan(cell(0, 0), cell(0, 0));
    ASSERT_EQ(host.finals, (std::vector<int>{4}));  // the four 0s hang together
    EXPECT_FALSE(game->isTouchAccepted());
    EXPECT_EQ(parts.trail->slides, 1);
    EXPECT_EQ(parts.overlay->slides, 1);
    EXPECT_EQ(game->getShineCount(), 0);
    // The lift of the tapping finger is not a second removal.
    EXPECT_EQ(game->touchMoved(cell(1, 0), cell(1, 0)), nullptr);
    EXPECT_EQ(game->touchEnded(cell(1, 0)), nullptr);
    // Nor is a new tap while touches rest.
    game->touchBegan(cell(3, 0), cell(3, 0));
    EXPECT_EQ(host.finals.size(), 1u);

    // 17 frames are 0.283 s and 19 are 0.317 s. Frame 18 falls right on 0.3 s, where float
    // rounding could decide either way, so it isn't checked.
    frames(17);
    EXPECT_FALSE(game->isTouchAccepted());
    EXPECT_FALSE(logged("enable touch"));
    frames(2);
    EXPECT_TRUE(game->isTouchAccepted());
    EXPECT_TRUE(logged("enable touch"));
    // Still charged: moves and lifts of a tap are ignored, never played.
    game->touchBegan({-500, -500}, {0, 0});
    EXPECT_EQ(game->touchEnded({-500, -500}), nullptr);
}

TEST_F(QvGameTest, ASuperBarTapOnNothingKeepsTouchesAndAPausedGameReenablesAtOnce) {
    startBoard(kBoard);
    parts.overlay->coef = -1;
    // No group is hit, so nothing is reported and the rest period never begins.
    game->touchBegan({-500, -500}, {0, 0});
    EXPECT_TRUE(game->isTouchAccepted());
    EXPECT_TRUE(host.finals.empty());

    // While the host is paused the rest is skipped: touches are back, and the line is logged,
    // before a single frame has run.
    host.paused = true;
    game->touchBegan(cell(0, 0), cell(0, 0));
    EXPECT_TRUE(game->isTouchAccepted());
    EXPECT_TRUE(logged("enable touch"));
}

// The numbers pushed are the order expected; 97, 98 and 99 belong to calls that must never run.
// Both nodes are made with new and not autoreleased, so the test holds the one reference and
// decides when they die.
TEST_F(QvGameTest, DelayedCallsRunInTimeOrderAndDieWithTheirTarget) {
    std::vector<int> order;
    eng::Node* a = new eng::Node();
    eng::Node* b = new eng::Node();
    game->runAfter(a, 0.1f, [&] { order.push_back(2); });
    game->runAfter(b, 0.0f, [&] { order.push_back(1); });
    game->runAfter(a, 0.1f, [&] { order.push_back(3); });
    // Due on frame 3, so the check made after five frames would already show a 99 if the cancel
    // had failed.
    const auto cancelled = game->runAfter(a, 0.05f, [&] { order.push_back(99); });
    game->runAfter(b, 0.2f, [&] { order.push_back(98); });
    game->runAfter(a, 0.2f, [&, a] {
        order.push_back(4);
        // Asked for from inside a call: waits for the next frame.
        game->runAfter(a, 0, [&] { order.push_back(5); });
    });
    game->cancelCall(cancelled);
    EXPECT_TRUE(order.empty()) << "a delay of 0 never runs inside the call";
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    b->release();  // its pending call goes with it
    // With the frame before, five frames or 0.083 s have passed, just short of the 0.1 s calls.
    frames(4);
    EXPECT_EQ(order, (std::vector<int>{1}));
    frames(1);  // 0.1 s: the two equal calls in the order asked
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    game->pauseSchedulerAndActions();
    frames(30);
    EXPECT_EQ(order.size(), 3u) << "a paused board holds its calls";
    game->resumeSchedulerAndActions();
    // Six frames ran before the pause and five run here, which makes 11 of the 12 that 0.2 s
    // needs; the 30 paused ones don't count.
    frames(5);
    EXPECT_EQ(order.size(), 3u);
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    game->runAfter(a, 1, [&] { order.push_back(97); });
    game->cancelCallsFor(a);
    // Past the 60 frames after which the cancelled one-second call would have run.
    frames(70);
    EXPECT_EQ(order.size(), 5u);
    a->release();
}

TEST_F(QvGameTest, MiniGamesDrawABoardThatFillsTheBand) {
    game->initGameWithMode(MODE_CASUAL);
    game->setCorners(100, 800);  // a 700-pixel band
    QvGameSettings s = settingsFor(kBoard);
    // Wider than the four-column text map, and enough to fill the screen: 8 * 90 = 720.
    s.colums = 8;
    game->start(std::move(s), true);
    QvGameLogic* logic = game->getLogic();
    EXPECT_EQ(logic->columns, 8);
    // Rows come from the band and not from the three-row map: 700 / 90 is 7.8, and only whole rows
    // fit.
    EXPECT_EQ(logic->rows, 7);
    // The centre line: both halves slide toward column 4.
    EXPECT_EQ(logic->getDropType(0, 3), logic->getDropType(1, 3));
    EXPECT_NE(logic->getDropType(0, 3), logic->getDropType(7, 3));
    int filled = 0;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 7; ++r) filled += logic->elementAt(c, r) != nullptr;
    }
    EXPECT_EQ(filled, 56);
}

// Asks whether the call compiles at all. For an lvalue S is deduced as a reference, so forward
// passes an lvalue on, and a start that takes only rvalues makes the concept false instead of
// breaking the build.
template <class S>
concept StartsFrom = requires(QvGame& g, S&& s) {
    g.start(std::forward<S>(s), true);
};

// The board takes over what it is started with: the drop matrix and the map's
// records leave the caller's settings, so starting the same settings again
// builds an empty board instead of reaching what the first board freed.
TEST_F(QvGameTest, StartTakesTheSettingsOverFromItsCaller) {
    EXPECT_FALSE(StartsFrom<QvGameSettings&>) << "settings are handed over with std::move";
    EXPECT_FALSE(StartsFrom<const QvGameSettings&>);
    EXPECT_TRUE(StartsFrom<QvGameSettings>);
    for (GameMode mode : {MODE_STAGES, MODE_CASUAL}) {
        SCOPED_TRACE(mode);
        game->initGameWithMode(mode);
        QvGameSettings s = settingsFor(kBoard);
        s.colums = 8;
        game->start(std::move(s), true);
        // Reading s after the move is the point here: what start took has to be null in the
        // caller's copy.
        ASSERT_EQ(s.drop_matrix, nullptr);
        for (const auto& column : s.level_map)
            for (const ElementData* record : column) ASSERT_EQ(record, nullptr);

        game->start(std::move(s), true);
        // The stage board is built from the emptied map and has no elements. The mini board
        // ignores the map and fills 8 columns by 900 / 90 = 10 rows.
        const int expected = mode == MODE_STAGES ? 0 : 8 * 10;  // a mini board is generated
        int filled = 0;
        for (int c = 0; c < game->getLogic()->columns; ++c)
            for (int r = 0; r < game->getLogic()->rows; ++r)
                filled += game->getLogic()->elementAt(c, r) != nullptr;
        EXPECT_EQ(filled, expected);
    }
}

TEST_F(QvGameTest, TheTutorialCaptionFollowsTheFirstStartFlag) {
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey("IS_FIRST_START", 1);
    startBoard(kBoard, 2, 3);
    // Level 3 is passed as the step, and 270 is the board's height of three rows of 90.
    EXPECT_EQ(parts.overlay->tutorial, (std::pair<int, int>{3, 270}));
    // The same level again with the flag cleared: the board reads the flag on each start, and a
    // step of -1 with no height takes the caption away.
    store.setIntegerForKey("IS_FIRST_START", 0);
    startBoard(kBoard, 2, 3);
    EXPECT_EQ(parts.overlay->tutorial, (std::pair<int, int>{-1, 0}));
}

TEST_F(QvGameTest, CleaningTheLightsRedrawsTheGridOnce) {
    startBoard(kBoard);
    const int before = parts.overlay->redraws;
    game->cleanOffTheLighting(nullptr);
    EXPECT_EQ(parts.overlay->cleans, 1);
    EXPECT_EQ(parts.trail->cleans, 1);
    // No frame has run since the sample, so the one extra redraw comes from the call itself and
    // not from the timer.
    EXPECT_EQ(parts.overlay->redraws, before + 1);
}

}  // namespace
