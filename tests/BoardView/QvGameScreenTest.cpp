// The board view with its real pieces (pools, light trail, grid overlay) on a
// play layer that takes the finger from the touch dispatcher, the way the
// play screens do: scripted touches, frames of exactly 1/60 s.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BoardViewFixture.h"
#include "QvConstants.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvGrid.h"
#include "QvLight.h"
#include "QvLine.h"
#include "QvPoolBoardViewFactory.h"
#include "base/Log.h"
#include "base/Random.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"

namespace {

// Plays the board view through the touch dispatcher with its pooled elements, light trail and
// combo bar in place. PlayLayer stands where a play screen would: it turns touches into board
// space, passes them to the game and notes the sizes of released chains and of groups removed by a
// tap. The fixture builds the layer, holder and game, starts a board of a single shape so that any
// path links up, and supplies finger positions worked out from cells. Tests then compare the
// layer's notes with the state of the light trail and the grid.
constexpr int kE = qvtest::kElementSize;

// The play layer's part in a move: touches into board space, the final
// chain scored.
class PlayLayer : public eng::Layer, public QvGameHost {
public:
    CREATE_FUNC(PlayLayer)
    bool init() override {
        if (!eng::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(eng::Touch* t) override {
        // The game gets both the point in board space and the raw screen point. The conversion is
        // done anew for each touch, so it follows the board wherever its holder is.
        game->touchBegan(game->convertTouchToNodeSpace(t), t->getLocation());
        // Claiming the touch is what brings its later moves and its end to this layer.
        return true;
    }
    void onTouchMoved(eng::Touch* t) override {
        game->touchMoved(game->convertTouchToNodeSpace(t), t->getLocation());
    }
    void onTouchEnded(eng::Touch*) override {
        const QvGame::RecordList* removed = game->touchEnded({0, 0});
        // The result may be null, when the lift removed nothing, and fewer than three records do
        // not count as a chain.
        if (removed && removed->size() >= 3) chains.push_back(static_cast<int>(removed->size()));
    }
    void onRemoveElements(const eng::Vector<ElementData>& records, bool final) override {
        if (final) taps.push_back(static_cast<int>(records.size()));
    }
    bool isGamePaused() const override { return false; }

    // The touch handlers use this unchecked, so it has to be set before the first touch arrives.
    QvGame* game = nullptr;
    std::vector<int> chains, taps;
};

// Owns the factory and borrows the layer and game, which belong to the scene. TearDown therefore
// takes them off the scene before the base fixture ends.
class QvGameScreenTest : public qvtest::BoardViewFixture {
protected:
    void SetUp() override {
        qvtest::BoardViewFixture::SetUp();
        // A fixed seed makes whatever the board draws at random the same on each run.
        eng::seedRandom48(9);
        // The previous sink is kept for TearDown to put back; this one captures the fixture and
        // must not outlive it.
        quiet_ = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
        parts = std::make_unique<QvPoolBoardViewFactory>(pools.get(), kE);
        play = PlayLayer::create();
        // The layer's origin goes to the middle of the 720 x 1280 screen, because the board's
        // holder is placed by offsets from the centre.
        play->setPosition(360, 640);
        auto* holder = eng::LayerColor::create({0, 0, 0, 0});
        holder->setAnchorPoint({0.5f, 0.5f});
        game = QvGame::create(parts.get());
        game->setMetrics(720, 1280, kE);
        game->setHost(play);
        play->game = game;
        holder->addChild(game, 1);
        play->addChild(holder, -1);
        game->initGameWithMode(MODE_STAGES);
        game->setCorners(128, 1152);
        scene->addChild(play);
        frames(1);
    }
    void TearDown() override {
        // The dispatcher is shared by all tests, so a finger still down must be let go while its
        // layer exists.
        eng::TouchDispatcher::getInstance().cancelAllTouches();
        scene->removeAllChildren();
        frames(1);
        qvtest::BoardViewFixture::TearDown();
        // Restored last, so that lines logged during the teardown still go to the fixture's list.
        eng::setLogSink(std::move(quiet_));
    }

    // An 8 x 8 board of one shape, falling down: every path is a chain.
    void startUniformBoard() {
        QvGameSettings s;
        s.colums = s.rows = 8;
        s.level = 1;
        // Type 2 neither moves nor turns the board, which leaves the cells where they are during a
        // drag.
        s.moving_type = 2;
        s.elements_type_count = 1;
        s.prefs.Add(ElementPref{COLOR_BLUE, ELEMENT_STAR});
        s.drop_matrix = new QvLevelDropMatrix();
        s.drop_matrix->initWith(0, 8, 8);
        s.drop_matrix->addLine(new QvLine(zelVec2(0, 0), zelVec2(8, 0), 0));
        // Indexed by column first, then row.
        s.level_map.resize(8);
        for (int c = 0; c < 8; ++c) {
            s.level_map[static_cast<std::size_t>(c)].resize(8, nullptr);
            for (int r = 0; r < 8; ++r) {
                auto* record = new ElementData(BOOST_NONE);
                record->column = c;
                record->row = r;
                record->elementType = ELEMENT_STAR;
                record->colorType = COLOR_BLUE;
                s.level_map[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = record;
            }
        }
        // The settings are moved into the game along with the drop matrix and the records made
        // above, so s must not be used after this.
        game->start(std::move(s), true);
        // The last cell to land, (7, 7), needs (0.2 + 1.4 + 1.4 + 5) / 9 = 0.89 s, about 55
        // frames.
        frames(90);  // the entry animations
    }
    // Where cell (c, r) is on the screen, wherever the board is.
    eng::Vec2 screenOf(int c, int r) const {
        return game->convertToWorldSpace({kE * (c + 0.5f), kE * (r + 0.5f)});
    }
    // A finger along the bottom rows, snaking, `perCell` frames on each cell.
    void drag(int length, int perCell) {
        auto& touch = eng::TouchDispatcher::getInstance();
        for (int i = 0; i < length; ++i) {
            // Odd rows run backwards so that each step reaches a neighbour: step 7 is cell (7, 0),
            // step 8 is (7, 1) and step 9 is (6, 1).
            const int r = i / 8, c = r % 2 ? 7 - i % 8 : i % 8;
            if (i == 0)
                touch.beginTouch(1, screenOf(c, r));
            else
                touch.moveTouch(1, screenOf(c, r));
            frames(perCell);
        }
        // Where the finger lifts does not matter, since the layer does not use the end position.
        touch.endTouch(1, screenOf(0, 0));
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : log) {
            if (l == line) return true;
        }
        return false;
    }

    std::unique_ptr<QvPoolBoardViewFactory> parts;
    PlayLayer* play = nullptr;
    QvGame* game = nullptr;
    std::vector<std::string> log;

private:
    eng::LogSink quiet_;
};

TEST_F(QvGameScreenTest, TheRealPiecesAreInPlace) {
    startUniformBoard();
    auto* grid = dynamic_cast<QvGrid*>(game->getGrid());
    auto* light = dynamic_cast<QvLight*>(game->getLight());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(light, nullptr);
    // The grid hangs on the layer and the trail on the holder, so the trail moves with the board
    // while the grid stays with its band.
    EXPECT_EQ(grid->getParent(), play);
    EXPECT_EQ(light->getParent(), game->getHolder());
    EXPECT_EQ(grid->getBandBottom(), 128);
    EXPECT_FLOAT_EQ(grid->getBandHeight(), 1024);
}

TEST_F(QvGameScreenTest, AFingerChainLightsTheTrailAndFeedsTheComboBar) {
    startUniformBoard();
    auto* grid = dynamic_cast<QvGrid*>(game->getGrid());
    auto* light = dynamic_cast<QvLight*>(game->getLight());
    auto& touch = eng::TouchDispatcher::getInstance();
    touch.beginTouch(1, screenOf(0, 0));
    touch.moveTouch(1, screenOf(1, 0));
    // A diagonal neighbour links as well, which makes three.
    touch.moveTouch(1, screenOf(2, 1));
    ASSERT_EQ(light->getChainLights().size(), 3u);
    touch.moveTouch(1, screenOf(1, 0));  // back: the last link goes
    EXPECT_EQ(light->getChainLights().size(), 2u);
    touch.moveTouch(1, screenOf(2, 0));
    touch.endTouch(1, screenOf(2, 0));
    EXPECT_EQ(play->chains, (std::vector<int>{3}));
    EXPECT_TRUE(light->getChainLights().empty());
    // The links of a released chain are not dropped at once but change lists, to fade over the
    // next frames.
    EXPECT_EQ(light->getFadingLights().size(), 3u);
    // Three elements bring 0.6 × 50 / 9 = 3.33. It is read before any frame runs, as the bar's
    // decay would already exceed the tolerance.
    EXPECT_NEAR(grid->getCombo().getComboValue(), 0.6f * 50 / 9, 1e-4);
    frames(60);
    EXPECT_TRUE(light->getFadingLights().empty()) << "faded out within a second";
}

TEST_F(QvGameScreenTest, SevenQuickChainsOfTenChargeTheBarAndATapTakesTheWholeGroup) {
    startUniformBoard();
    auto* grid = dynamic_cast<QvGrid*>(game->getGrid());
    // Quick: the bar decays by 0.025 a frame on this screen, and seven
    // chains of ten bring just over its 50.
    for (int i = 0; i < 7; ++i) {
        // No frames between cells: a whole chain is drawn within one frame, so the bar decays for
        // about seven frames in all, 0.175.
        drag(10, 0);
        frames(1);
    }
    ASSERT_EQ(play->chains, (std::vector<int>(7, 10)));
    ASSERT_TRUE(grid->getCombo().isSuperCharged());
    EXPECT_FLOAT_EQ(grid->getComboCoefStatus(), -1);

    frames(60);  // let the board refill
    auto& touch = eng::TouchDispatcher::getInstance();
    touch.beginTouch(1, screenOf(3, 3));
    // The charged tap removes its group on touch down, before any move or lift.
    ASSERT_EQ(play->taps.size(), 1u);
    EXPECT_GT(play->taps[0], 50) << "one shape: the group is nearly the whole board";
    EXPECT_FALSE(game->isTouchAccepted());
    touch.moveTouch(1, screenOf(4, 3));
    touch.endTouch(1, screenOf(4, 3));
    EXPECT_TRUE(play->chains.size() == 7u) << "the tap's lift is no chain";
    // Touches stay blocked for about 0.3 s: still refused after 17 frames, accepted again by the
    // 19th.
    frames(17);
    EXPECT_FALSE(game->isTouchAccepted());
    frames(2);
    EXPECT_TRUE(game->isTouchAccepted());
    EXPECT_TRUE(logged("enable touch"));
}

}  // namespace
