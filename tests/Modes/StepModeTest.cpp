// The moves modes: twenty counted moves on the moves bar, game over on the
// twentieth (scored first), and the record kept in "mini_%1" only when beaten,
// however the game ends, never in a stage's high score or the total points.
#include "ModesFixture.h"
#include "QvGameProgressBar.h"
#include "QvLabelTTF.h"
#include "QvMiniGameLayer.h"
#include "QvStepGameLayer.h"
#include "scene/LabelTTF.h"

namespace modestest {
namespace {

class StepModeTest : public ModesFixture {
protected:
    QvStepGameLayer* openMoves(GameMode mode, int record) {
        auto& store = eng::UserDefault::getInstance();
        store.setIntegerForKey(QvMiniGameLayer::storeKey(mode), record);
        store.flush();
        QvStepGameLayer* moves = QvStepGameLayer::create(mode);
        EXPECT_TRUE(moves);
        if (moves) enter(moves);
        return moves;
    }
    void leaveScreen() {
        shown = nullptr;
        scene = nullptr;
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setRenderer(&renderer);
        eng::TouchDispatcher::getInstance().removeAllDelegates();
    }
    static int stored(const std::string& key) {
        return eng::UserDefault::getInstance().getIntegerForKey(key, -1);
    }
    static std::string barNumber(QvStepGameLayer* moves) {
        return moves->getMovesBar()->getNumber()->getString();
    }
    static std::vector<std::string> topTexts(QvStepGameLayer* moves) {
        std::vector<std::string> texts;
        for (eng::Node* child : moves->getTopPanel()->getChildren())
            if (auto* label = dynamic_cast<QvLabelTTF*>(child)) texts.push_back(label->getString());
        return texts;
    }
    int logged(const std::string& text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

// The bar counts 20, 19, 18, … down; drawn chains of one or two elements and
// previews do not count; the twentieth move is scored and then the game is
// over, with the score measured against the record the game began with.
TEST_F(StepModeTest, TheTwentiethCountedMoveEndsTheGameAfterItIsScored) {
    QvStepGameLayer* moves = openMoves(MODE_WHITE_STEP, 500);
    ASSERT_TRUE(moves);
    EXPECT_FALSE(moves->getHintButton());
    EXPECT_FALSE(moves->getShuffleButton());
    EXPECT_EQ(moves->getRecord(), 500);
    const std::vector<std::string> texts = topTexts(moves);
    for (const char* text : {"500", "рекорд", "очки"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_EQ(barNumber(moves), "20");

    const std::vector<Cell> pair = findPath(2);
    ASSERT_EQ(pair.size(), 2u);
    draw(pair);
    moves->onRemoveElements(makeRecords(6), false);
    frames(20);
    EXPECT_EQ(moves->getMovesLeft(), 20);
    EXPECT_EQ(moves->getScore(), 0);
    EXPECT_EQ(barNumber(moves), "20");

    for (int move = 1; move < 20; ++move) {
        moves->onRemoveElements(makeRecords(3), true);
        frames(13);  // the bar eases there in 0.2 s
        ASSERT_EQ(barNumber(moves), std::to_string(20 - move));
        ASSERT_FALSE(moves->isGameOver());
    }
    moves->onRemoveElements(makeRecords(4), true);
    EXPECT_TRUE(moves->isGameOver());
    EXPECT_EQ(moves->getScore(), 19 * 6 + 12);
    EXPECT_EQ(logged("game over: score 126, best before 500, mode 4"), 1);
    frames(13);
    EXPECT_EQ(barNumber(moves), "0");

    moves->onRemoveElements(makeRecords(5), true);  // a boost still going off
    EXPECT_EQ(moves->getScore(), 126);
    EXPECT_EQ(moves->getMovesLeft(), 0);
    EXPECT_EQ(logged("game over:"), 1);
}

// A score that beats the record replaces "mini_%1" of that mode, at game
// over, on leaving early or when the layer goes; an equal or lower one
// leaves it. No end writes a stage's high score or the total points.
TEST_F(StepModeTest, TheRecordIsReplacedOnlyWhenBeatenAndNoStageRecordChanges) {
    enum End { GameOver, LeaveEarly, LayerGoes };
    const struct {
        GameMode mode;
        int record;
        int chains;  // of five elements, 20 points each
        End end;
        int expected;
    } cases[] = {
        {MODE_WHITE_STEP, 300, 20, GameOver, 400},  {MODE_HARDCORE_STEP, 400, 20, GameOver, 400},
        {MODE_CASUAL_STEP, 401, 20, GameOver, 401}, {MODE_CASUAL_STEP, 50, 5, LeaveEarly, 100},
        {MODE_WHITE_STEP, 100, 5, LeaveEarly, 100}, {MODE_HARDCORE_STEP, 150, 5, LeaveEarly, 150},
        {MODE_HARDCORE_STEP, 60, 4, LayerGoes, 80}, {MODE_WHITE_STEP, 90, 4, LayerGoes, 90},
    };
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    levels->currentStage = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << ", record " << c.record << ", end " << c.end);
        QvStepGameLayer* moves = openMoves(c.mode, c.record);
        ASSERT_TRUE(moves);
        for (int i = 0; i < c.chains; ++i) moves->onRemoveElements(makeRecords(5), true);
        const std::string key = QvMiniGameLayer::storeKey(c.mode);
        if (c.end == GameOver) {
            ASSERT_TRUE(moves->isGameOver());
            EXPECT_EQ(stored(key), c.expected) << "written when the game ends";
        } else if (c.end == LeaveEarly) {
            moves->showPauseScreen(nullptr);
            moves->backToMenuWhithSave();
            EXPECT_EQ(stored(key), c.expected) << "written on leaving";
            seconds(1);  // the panels slide out
        }
        leaveScreen();
        EXPECT_EQ(stored(key), c.expected);
        EXPECT_EQ(stored("record_3"), -1);
        EXPECT_EQ(levels->getHighscore(3), 0);
        EXPECT_EQ(QvLevelManager::getTotalPoints(), 0);
    }
}

}  // namespace
}  // namespace modestest
