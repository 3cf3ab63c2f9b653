// Pause and resume through the popup, the back key, going to the background,
// leaving with the panels sliding out, and the run's score written once
// whatever order these come in.
#include "ModalTags.h"
#include "ModesFixture.h"
#include "QvGameProgressBar.h"
#include "input/KeypadDispatcher.h"
#include "services/NotificationCenter.h"

namespace modestest {
namespace {

class PauseLeaveTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        open(/*need=*/100000, /*drain=*/5.0f);
        seconds(1);  // the panels are in, the bar drains
    }
    eng::Node* cover() const { return layer->getChildByTag(modal::kCoverTag); }
    eng::Node* popupButton(int tag) const {
        eng::Node* c = cover();
        eng::Node* container = c ? c->getChildByTag(modal::kContainerTag) : nullptr;
        return container ? container->getChildByTag(tag) : nullptr;
    }
    void backKey() { eng::KeypadDispatcher::getInstance().dispatchBackKey(); }
    int logged(const std::string& text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

// The pause button opens the popup: the bar stops draining and the hint wait
// stands still until "RESUME" is tapped.
TEST_F(PauseLeaveTest, PauseStopsTheDrainAndTheHintUntilResumed) {
    tap(layer->getPauseButton());
    ASSERT_TRUE(layer->isPaused());
    ASSERT_TRUE(cover());
    EXPECT_FALSE(layer->getBoard()->isVisible());
    const float progress = layer->getProgress(), hint = layer->getHintCountdown();
    seconds(10);
    EXPECT_EQ(layer->getProgress(), progress);
    EXPECT_EQ(layer->getHintCountdown(), hint);
    EXPECT_FALSE(layer->isGameOver());

    tap(popupButton(modal::kResumeButtonTag));
    seconds(1.5f);  // the buttons fly out and the cover fades
    EXPECT_FALSE(layer->isPaused());
    EXPECT_FALSE(cover());
    EXPECT_TRUE(layer->getBoard()->isVisible());
    seconds(1);
    EXPECT_LT(layer->getProgress(), progress) << "the drain runs again";
    EXPECT_LT(layer->getHintCountdown(), hint);
}

// The back key pauses, pressed again it leaves with the score kept; a third
// press during the panels' slide writes nothing twice.
TEST_F(PauseLeaveTest, TheBackKeyPausesThenLeavesAndSavesOnce) {
    layer->setLevelPoints(40);
    layer->onBarFulled();  // a completed level: 40 in the run's score
    seconds(2.2f);
    const int total = QvLevelManager::getTotalPoints();
    backKey();
    EXPECT_TRUE(layer->isPaused());
    EXPECT_EQ(logged("pausing..."), 1);
    backKey();
    EXPECT_TRUE(layer->isLeaving());
    EXPECT_EQ(logged("exit to menu..."), 1);
    backKey();
    seconds(0.2f);
    backKey();
    seconds(1);
    EXPECT_EQ(QvLevelManager::getTotalPoints() - total, 40);
    EXPECT_EQ(QvLevelManager::sharedLevelManager()->getHighscore(0), 40);
    // The panels slid out, the menu was asked for once, the stage's timed
    // event ended.
    EXPECT_EQ(layer->getBottomPanel()->getPositionY(), -layer->getPanelOffset());
    EXPECT_EQ(layer->getTopPanel()->getPositionY(), layer->getPanelOffset());
    EXPECT_EQ(logged("no screen change installed"), 1);
    EXPECT_EQ(
        std::count(service->endedEvents.begin(), service->endedEvents.end(), "StartMainMode_0"), 1);
}

// Going to the background pauses once; a second trip finds it paused.
TEST_F(PauseLeaveTest, GoingToTheBackgroundPausesOnce) {
    auto& centre = eng::NotificationCenter::getInstance();
    centre.postNotification("GoingToBackground");
    ASSERT_TRUE(layer->isPaused());
    eng::Node* first = cover();
    ASSERT_TRUE(first);
    centre.postNotification("GoingToBackground");
    frames(1);
    EXPECT_EQ(cover(), first);
    EXPECT_EQ(logged("already shown"), 0);
}

// A game over that comes while paused writes the score once; leaving after
// it writes nothing more, and the back key then goes to the menu.
TEST_F(PauseLeaveTest, AGameOverDuringAPauseSavesOnce) {
    layer->setLevelPoints(30);
    layer->onBarFulled();
    seconds(2.2f);
    const int total = QvLevelManager::getTotalPoints();
    backKey();
    ASSERT_TRUE(layer->isPaused());
    layer->showGameOverScreen();
    EXPECT_TRUE(layer->isGameOver());
    layer->resumeTapButton();  // the popup's late answer
    EXPECT_FALSE(layer->getBoard()->isVisible());
    const float progress = layer->getProgress();
    seconds(1);
    EXPECT_EQ(layer->getProgress(), progress) << "the stage timer stays stopped";
    layer->backToMenuWhithSave();
    backKey();
    frames(30);
    EXPECT_EQ(QvLevelManager::getTotalPoints() - total, 30);
    EXPECT_EQ(logged("game over: score 30"), 1);
}

}  // namespace
}  // namespace modestest
