/*
 * Exercises the stage progress bar from its geometry through filling, dragging and timed reveals
 * to the finish display and the tutorial. stagesFor turns a point total into the stage array,
 * which the bar receives as a pointer together with the same total, so the two must agree. The bar
 * then derives the highest stage, the selection and the need row, which the tests read back at
 * once or after running frames. The fixture gathers the bar's notifications in posted, and the
 * drag test counts them by name.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../Widgets/WidgetsFixture.h"
#include "LocalizedString.h"
#include "QvStageProgressBar.h"
#include "StageVO.h"
#include "services/NotificationCenter.h"

using namespace eng;
using qvtest::WidgetsFixture;

namespace {
// The stage table with the stages the total points reach opened, as the
// level manager opens them.
std::array<StageVO, StageVO::kStageCount> stagesFor(int totalPoints) {
    std::array<StageVO, StageVO::kStageCount> stages = StageVO::table();
    // The comparison is inclusive: a total equal to needPoints opens the stage, one point less
    // leaves it closed. table() is copied first, so setting isOpen here changes only the caller's
    // array.
    for (StageVO& s : stages) s.isOpen = totalPoints >= s.needPoints;
    return stages;
}
}  // namespace

// Records the bar's three notifications in the order they arrive. The observer node serves only as
// the key under which the callbacks are registered and later removed.
class QvStageProgressBarTest : public WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        for (const char* name :
             {QvStageProgressBar::kTouchStarted, QvStageProgressBar::kStageChanged,
              QvStageProgressBar::kTouchEnded})
            NotificationCenter::getInstance().addObserver(
                observer.get(), name, [this, name](Ref*) { posted.push_back(name); });
    }
    void TearDown() override {
        // The callbacks capture this and the centre is a shared instance, so they must be gone
        // before the fixture is destroyed; a later notification would otherwise write to a dead
        // posted.
        NotificationCenter::getInstance().removeAllObservers(observer.get());
        WidgetsFixture::TearDown();
    }
    // A bar in the scene, its origin at the screen's centre x, y = 300.
    QvStageProgressBar* addBar(int stageCount) {
        // Bar coordinates count from the window's middle, so a scene x is the bar's x plus 360.
        QvStageProgressBar* bar = QvStageProgressBar::create(stageCount);
        bar->setPosition(360, 300);
        scene->addChild(bar);
        return bar;
    }
    int count(const char* name) const {
        int n = 0;
        // Compares text, not pointers, since posted holds strings; each match adds 1.
        for (const std::string& p : posted) n += p == name;
        return n;
    }

    RefPtr<Node> observer = Node::create();
    std::vector<std::string> posted;
};

TEST_F(QvStageProgressBarTest, UnitsAndSelectorPositionsFollowTheWindowWidth) {
    // With the hd strip (96 wide): u = (W - 57.6) / (n + 0.086 (n + 1)), g = 0.086 u,
    // s = 28.8 - W / 2; unit i at s + g + (g + u) i.
    struct Case {
        // Worked for 720 wide and 20 stages: u = 662.4 / 21.806 = 30.377, g = 2.612 and s =
        // -331.2, so unit 0 stands at -328.588 and unit 10 at 1.306.
        float width;
        int stages;
        float unitX[3];    // units 0, n / 2 and n - 1
        // With 20 stages lo is 0, so the first two columns are equal. With 21 they differ by one
        // unit, because index -1 is the bonus unit.
        float selectX[4];  // selector index lo, 0, 9, 19
    } cases[] = {
        {320, 20, {-130.165f, 0.517f, 118.132f}, {-124, -124, -6, 124}},
        {320, 21, {-130.214f, -5.731f, 118.752f}, {-124, -112, 0, 124}},
        {720, 20, {-328.588f, 1.306f, 298.211f}, {-313, -313, -16, 313}},
        {720, 21, {-328.712f, -14.468f, 299.776f}, {-314, -282, 0, 314}},
        {1080, 20, {-507.168f, 2.016f, 460.282f}, {-483, -483, -25, 483}},
        {1080, 21, {-507.359f, -22.331f, 462.697f}, {-485, -436, 0, 485}},
    };
    // The total of stage 20 opens the whole table, so no index tried below is held back by a
    // closed stage.
    auto all = stagesFor(StageVO::table()[20].needPoints);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.stages << " stages");
        // The size has to be set before the bar is created and initialised, as its units are laid
        // out from the window width.
        Director::getInstance().setWinSize({c.width, c.width * 16 / 9});
        RefPtr<QvStageProgressBar> bar = QvStageProgressBar::create(c.stages);
        // These bars never enter the scene, so the units are built by an explicit call before they
        // are read.
        bar->initBar();
        ASSERT_EQ(bar->getUnits().size(), static_cast<std::size_t>(c.stages));
        const int n = c.stages;
        EXPECT_NEAR(bar->getUnits()[0]->getPositionX(), c.unitX[0], 0.05);
        EXPECT_NEAR(bar->getUnits()[n / 2]->getPositionX(), c.unitX[1], 0.05);
        EXPECT_NEAR(bar->getUnits()[n - 1]->getPositionX(), c.unitX[2], 0.05);
        EXPECT_NEAR(bar->getUnits()[0]->getContentSize().width, bar->getUnitWidth(), 0.01);
        // The last unit ends one gap before the strip's margin.
        EXPECT_NEAR(bar->getUnits()[n - 1]->getPositionX() + bar->getUnitWidth() + bar->getGap(),
                    c.width / 2 - 28.8f, 0.05);
        EXPECT_EQ(bar->getBarSize().width, c.width);
        bar->drawOpenStages(all.data(), StageVO::table()[20].needPoints, 0);
        // The selector's index is one less than the unit's when the bonus unit is shown: -1
        // belongs to unit 0 and 19 to unit 20.
        const int lo = n == 21 ? -1 : 0;
        const int indices[] = {lo, 0, 9, 19};
        // Every index stands on the middle of its unit (d + 1 with the bonus unit).
        for (int d = lo; d <= 19; ++d) {
            const auto& unit = bar->getUnits()[static_cast<std::size_t>(n == 21 ? d + 1 : d)];
            EXPECT_NEAR(bar->selectorX(d), unit->getPositionX() + bar->getUnitWidth() / 2, 1.0)
                << d;
        }
        for (int k = 0; k < 4; ++k) {
            bar->moveStageContainer(indices[k], false);
            EXPECT_NEAR(bar->getSelectorContainer()->getPositionX(), c.selectX[k], 1.0)
                << indices[k];
            // The label shows the index plus one: "0" for the bonus unit, "1" for index 0 and "20"
            // for index 19.
            EXPECT_EQ(bar->getStageLabel()->getString(),
                      std::to_string(std::max(indices[k], lo) + 1));
        }
    }
    // The director is shared, so the last case's width of 1080 would otherwise outlast this loop.
    Director::getInstance().setWinSize({720, 1280});
}

TEST_F(QvStageProgressBarTest, OpenUnitsAndTheNeedRowFollowTheTotalPointsAroundAStage) {
    // The three totals lie around the threshold of stage index 5: one point below it five stages
    // are open, at it and just above it six.
    const int need5 = StageVO::table()[5].needPoints;
    struct Case {
        int total;
        int open;  // stages 0 … open - 1 are open
    } cases[] = {{need5 - 1, 5}, {need5, 6}, {need5 + 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        QvStageProgressBar* bar = addBar(20);
        auto stages = stagesFor(c.total);
        bar->fillBar(stages.data(), c.total, 0);
        frames(2);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(bar->getUnits()[i]->getOpacity(), i < c.open ? 255 : 100) << i;
        // Stages count from 0 and the label from 1: with five open, the highest and the selected
        // stage are 4 while the label says "5".
        EXPECT_EQ(bar->getMaxStage(), c.open - 1);
        EXPECT_EQ(bar->getSelectedStage(), c.open - 1);
        EXPECT_EQ(bar->getStageLabel()->getString(), std::to_string(c.open));
        EXPECT_FALSE(bar->getRightArrow()->isVisible());  // the highest selectable
        EXPECT_EQ(bar->getLeftArrow()->isVisible(), c.open > 1);
        // The strip starts at the first closed unit and shows the way to it.
        const int prev = StageVO::table()[c.open - 1].needPoints;
        const int next = StageVO::table()[c.open].needPoints;
        EXPECT_FLOAT_EQ(bar->getProgressStrip()->getPositionX(),
                        bar->getUnits()[c.open]->getPositionX());
        // The percentage covers only the stretch between the last open stage and the next one. At
        // exactly need5 it is 0 and the need row shows the whole stretch; at need5 - 1 the strip
        // is nearly full and one point is needed.
        EXPECT_NEAR(bar->getProgressStrip()->getPercentage(),
                    100.0f * (c.total - prev) / (next - prev), 0.01);
        EXPECT_STREQ(bar->getNeedText()->getString(), LocalizedString("NEED_SCORE"));
        EXPECT_STREQ(bar->getNeedValue()->getString(),
                     QvScoreLabelTTF::formatScore(next - c.total).c_str());
        bar->removeFromParent();
    }
}

TEST_F(QvStageProgressBarTest, WithEveryStageOpenTheBonusStageIsAtTheLeftOrStillToBeReached) {
    const int bonus = StageVO::table()[20].needPoints;
    // 20 shown, all open: the row counts down to the bonus stage.
    QvStageProgressBar* bar20 = addBar(20);
    auto open19 = stagesFor(StageVO::table()[19].needPoints);
    // All 20 units are open here, so there is no closed unit for the strip to start at and it
    // stays transparent, while the need row still counts towards stage 20.
    bar20->fillBar(open19.data(), StageVO::table()[19].needPoints, 0);
    EXPECT_EQ(bar20->getMaxStage(), 19);
    EXPECT_STREQ(bar20->getNeedValue()->getString(),
                 QvScoreLabelTTF::formatScore(bonus - StageVO::table()[19].needPoints).c_str());
    EXPECT_EQ(bar20->getProgressStrip()->getOpacity(), 0);

    // 21 shown: the bonus unit is index 0 and the selector's index -1.
    QvStageProgressBar* bar = addBar(21);
    auto all = stagesFor(bonus);
    bar->setProgressInMainMenu(all.data(), bonus, 0.2f, 0.32f);
    // 40 frames are about 0.67 s, past the end of the reveal, so the zero opacities below are the
    // final state and not the wait before it.
    frames(40);
    EXPECT_EQ(bar->getMaxStage(), 19);
    EXPECT_EQ(bar->getSelectedStage(), 19);
    EXPECT_EQ(bar->getNeedText()->getOpacity(), 0);  // the need row stays hidden
    EXPECT_EQ(bar->getNeedValue()->getOpacity(), 0);
    EXPECT_EQ(bar->getScoreIcon()->getOpacity(), 0);
    EXPECT_EQ(bar->getProgressStrip()->getOpacity(), 0);
    // An index below the range is clamped to the bonus unit. That gives three different numbers
    // for one place: index -1, stage 20 and label "0".
    bar->moveStageContainer(-5, false);
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    EXPECT_EQ(bar->getSelectedStage(), 20);
    EXPECT_EQ(bar->getStageLabel()->getString(), "0");
    EXPECT_FALSE(bar->getLeftArrow()->isVisible());
    EXPECT_TRUE(bar->getRightArrow()->isVisible());
    EXPECT_NEAR(bar->getSelectorContainer()->getPositionX(),
                bar->getUnits()[0]->getPositionX() + bar->getUnitWidth() / 2, 1.0);
    EXPECT_TRUE(bar->isOpenBonusStage());
}

TEST_F(QvStageProgressBarTest, DraggingStepsOneUnitPerOneAndAHalfUnitWidthsWithinTheOpenStages) {
    listenBehind();
    QvStageProgressBar* bar = addBar(20);
    auto stages = stagesFor(StageVO::table()[9].needPoints);  // 0 … 9 open
    bar->fillBar(stages.data(), StageVO::table()[9].needPoints, 0);
    bar->moveStageContainer(5, false);
    // Placing the selector is setup, so whatever it posted is dropped before the counting starts.
    posted.clear();
    // For this bar the unit is 30.377 wide, so th is trunc(45.57) = 45: a move of 45 does nothing
    // and one of 46 makes a step.
    const float th = std::trunc(bar->getUnitWidth() * 1.5f);
    const float y = 300;
    float x = 360;

    // The drag is relative. The finger lands well to the right of the selector, which stands near
    // scene x 211 for stage 5, and the selection still does not jump to it.
    down({x, y});
    EXPECT_EQ(count(QvStageProgressBar::kTouchStarted), 1);
    EXPECT_EQ(behind.began, 1);  // the bar does not swallow
    move({x + th, y});           // exactly the threshold: no step
    EXPECT_EQ(bar->getSelectedStage(), 5);
    move({x + th + 1, y});  // past it: one step
    EXPECT_EQ(bar->getSelectedStage(), 6);
    EXPECT_EQ(count(QvStageProgressBar::kStageChanged), 1);
    x += th + 1;
    move({x + th, y});  // the next step counts from where the last one was
    EXPECT_EQ(bar->getSelectedStage(), 6);
    move({x + th + 1, y});
    EXPECT_EQ(bar->getSelectedStage(), 7);
    x += th + 1;
    // Two of these six moves reach 8 and 9; the other four push against the highest open stage and
    // must post nothing.
    for (int i = 1; i <= 6; ++i) move({x + i * (th + 1), y});  // past the highest open stage
    EXPECT_EQ(bar->getSelectedStage(), 9);
    EXPECT_FALSE(bar->getRightArrow()->isVisible());
    EXPECT_EQ(count(QvStageProgressBar::kStageChanged), 4);  // 6, 7, 8, 9: no change at the end
    x += 6 * (th + 1);
    // Nine steps lead from 9 to 0, so fourteen moves also try the lower stop.
    for (int i = 1; i <= 14; ++i) move({x - i * (th + 1), y});  // back past the first
    EXPECT_EQ(bar->getSelectedStage(), 0);
    EXPECT_FALSE(bar->getLeftArrow()->isVisible());
    EXPECT_NEAR(bar->getSelectorContainer()->getPositionX() + 360, bar->selectorX(0) + 360, 0.01);
    up({x, y});
    EXPECT_EQ(count(QvStageProgressBar::kTouchEnded), 1);

    // Outside the touch area (2.5 E high from E below the strip): not claimed.
    posted.clear();
    // The area runs from y 300 - 90 = 210 up to 210 + 225 = 435. The touch at 437 misses it, and
    // its drag of three thresholds would change the stage if it were claimed; the one at 212 is
    // inside.
    const float e = 90;
    down({360, 300 + 1.5f * e + 2}, 2);
    move({360 + 3 * th, 300 + 1.5f * e + 2}, 2);
    up({360 + 3 * th, 300 + 1.5f * e + 2}, 2);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(bar->getSelectedStage(), 0);
    down({360, 300 - e + 2}, 3);  // just inside the bottom edge
    EXPECT_EQ(count(QvStageProgressBar::kTouchStarted), 1);
    up({360, 300 - e + 2}, 3);
}

TEST_F(QvStageProgressBarTest, MenuStartRevealsTheUnitsOneByOneAfterTheDelay) {
    QvStageProgressBar* bar = addBar(20);
    auto stages = stagesFor(StageVO::table()[3].needPoints);  // 0 … 3 open
    bar->setProgressInMainMenu(stages.data(), StageVO::table()[3].needPoints, 0.2f, 0.32f);
    frames(18);  // 0.3 s: everything still transparent
    for (auto& unit : bar->getUnits()) EXPECT_EQ(unit->getOpacity(), 0);
    for (Node* child : bar->getSelectorContainer()->getChildren())
        EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_EQ(bar->getNeedText()->getOpacity(), 0);
    frames(8);  // 0.433 s: the reveal has begun, the first units first
    EXPECT_EQ(bar->getUnits()[0]->getOpacity(), 255);
    // The units start one after another, so at the same moment an earlier one is further along;
    // the last is still below the 100 it ends with.
    EXPECT_GT(bar->getUnits()[5]->getOpacity(), bar->getUnits()[19]->getOpacity());
    EXPECT_LT(bar->getUnits()[19]->getOpacity(), 100);
    EXPECT_GT(bar->getStageLabel()->getOpacity(), 0);
    frames(12);  // 0.633 s: all done
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bar->getUnits()[i]->getOpacity(), i < 4 ? 255 : 100) << i;
    EXPECT_EQ(bar->getNeedText()->getOpacity(), 255);
    EXPECT_EQ(bar->getProgressStrip()->getOpacity(), 255);
    EXPECT_EQ(bar->getSelectedStage(), 3);

    // Mini game mode dims the open units to the look of closed ones and hides the label and the
    // need text. 14 frames are 0.233 s, just past the 0.2 s passed in.
    bar->miniGameMode(0.2f);
    frames(14);
    for (auto& unit : bar->getUnits()) EXPECT_EQ(unit->getOpacity(), 100);
    EXPECT_EQ(bar->getNeedText()->getOpacity(), 0);
    EXPECT_EQ(bar->getStageLabel()->getOpacity(), 0);
    bar->hideBar(0.2f);
    frames(14);
    for (auto& unit : bar->getUnits()) EXPECT_EQ(unit->getOpacity(), 0);
}

TEST_F(QvStageProgressBarTest, FinishDisplayTellsOfANewStageOrThePointsStillNeeded) {
    const int total = StageVO::table()[6].needPoints;  // 0 … 6 open
    auto stages = stagesFor(total);
    struct Case {
        // The highest open stage is 6: a previous stage of 5 means a new one was reached, while 6
        // means nothing changed. An empty text stands for NEED_SCORE in the check below.
        int stageCount, previousStage;
        const char* text;
        bool icon;
    } cases[] = {
        {20, 5, LocalizedString("NEW_STAGE"), false}, {20, 6, "", true},  // the points still needed
    };
    for (const Case& c : cases) {
        QvStageProgressBar* bar = QvStageProgressBar::create(c.stageCount);
        bar->fillBar(stages.data(), total, 0);  // a number shown before must not stay
        bar->setProgressInFinishDialog(c.previousStage, stages.data(), total);
        if (!c.icon) {
            // The number is replaced by a single space, whose width still counts in the centring
            // below.
            EXPECT_STREQ(bar->getNeedValue()->getString(), " ");
        }
        EXPECT_TRUE(bar->isInitialised());
        EXPECT_STREQ(bar->getNeedText()->getString(),
                     *c.text ? c.text : LocalizedString("NEED_SCORE"));
        EXPECT_EQ(bar->getScoreIcon()->isVisible(), c.icon);
        EXPECT_FALSE(bar->getLeftArrow()->isVisible());
        EXPECT_FALSE(bar->getRightArrow()->isVisible());
        EXPECT_EQ(bar->getSelectedStage(), 6);
        const float tw = bar->getNeedText()->getContentSize().width;
        const float vw = bar->getNeedValue()->getContentSize().width;
        const float iw = c.icon ? bar->getScoreIcon()->getContentSize().width : 0;
        const float gap = c.icon ? 18 : 0;  // trunc(0.2 E) between the text and its number
        // The row is cut to whole pixels and halved as an integer: 301.6 becomes 301 and then 150.
        // The expectation has to round the same way, as the tolerance is only 0.01.
        const int row = static_cast<int>(tw + gap + vw + iw);
        EXPECT_NEAR(bar->getNeedText()->getPositionX(), -(row / 2) + tw / 2, 0.01);  // centred
        EXPECT_NEAR(bar->getNeedValue()->getPositionX(),
                    bar->getNeedText()->getPositionX() + tw / 2 + gap + vw / 2, 0.01);
    }
    // Every stage open: a congratulation, never the first one.
    srand48(7);
    auto all = stagesFor(StageVO::table()[20].needPoints);
    QvStageProgressBar* bar = QvStageProgressBar::create(21);
    // A previous stage of 19 equals the highest stage even with the bonus open, so there is
    // neither a new stage to announce nor a next one to count towards.
    bar->setProgressInFinishDialog(19, all.data(), StageVO::table()[20].needPoints);
    const std::string text = bar->getNeedText()->getString();
    bool known = false;
    // The text is picked at random, so any of HAPPY_2 to HAPPY_35 is accepted.
    for (int i = 2; i <= 35; ++i)
        known |= text == LocalizedString(("HAPPY_" + std::to_string(i)).c_str());
    EXPECT_TRUE(known) << text;
    EXPECT_NE(text, LocalizedString("HAPPY_1"));
    EXPECT_FALSE(bar->getScoreIcon()->isVisible());
}

TEST_F(QvStageProgressBarTest, TutorialAlternatesBetweenTwoStagesAndRestoresTheMaxStage) {
    QvStageProgressBar* bar = addBar(20);
    auto stages = stagesFor(StageVO::table()[2].needPoints);
    bar->fillBar(stages.data(), StageVO::table()[2].needPoints, 0);
    ASSERT_EQ(bar->getMaxStage(), 2);
    bar->startTutorial();
    // The tutorial lifts the highest stage to 15 although only 0 to 2 are open; without that the
    // selector could not stand on 9 and 10.
    EXPECT_EQ(bar->getMaxStage(), 15);
    EXPECT_EQ(bar->getSelectedStage(), 9);
    std::vector<int> seen;
    for (int s = 0; s < 3; ++s) {
        // 61 frames are just over a second, so each reading falls shortly after one step.
        frames(61);
        seen.push_back(bar->getSelectedStage());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 9, 10}));
    frames(36);
    EXPECT_EQ(bar->getTutorialArrowB()->getOpacity(), 255);  // pointing the way to 10
    EXPECT_EQ(bar->getTutorialArrowA()->getOpacity(), 0);
    // Ending must bring back both the real highest stage and the selection, or closed stages would
    // remain selectable.
    bar->endTutorial();
    EXPECT_EQ(bar->getMaxStage(), 2);
    EXPECT_EQ(bar->getSelectedStage(), 2);
    EXPECT_EQ(bar->getTutorialArrowA()->getOpacity(), 0);
    // Two seconds are long enough for further steps to show if they were still running.
    frames(120);
    EXPECT_EQ(bar->getSelectedStage(), 2);  // the steps have stopped
    const Rect selector = bar->getSelectorRect();
    EXPECT_GT(selector.size.width, 0);
    EXPECT_GT(bar->getTargetScoreRect().size.width, 0);
}
