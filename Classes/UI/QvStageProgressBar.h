#pragma once
// The strip of stage units under the menu's play button: which stages the
// total points have opened, a selector the player drags over the open ones to
// pick the stage, and the points still needed for the next stage. The finish
// screen shows it as a display; the menu's tutorial lights its parts.
//
// Coordinates are the bar's own, x = 0 in the middle of the strip. With 21
// stages the leftmost unit is the bonus stage and selector index -1 stands on
// it (index d >= 0 on unit d + 1).
//
// On the menu the keys' focus can rest on it: the left and right arrows then
// drag the selector one stage, as a finger does.
#include <vector>

#include "QvLabelTTF.h"
#include "QvScoreLabelTTF.h"
#include "StageVO.h"
#include "base/RefPtr.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"
#include "scene/ProgressTimer.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "ui/FocusModel.h"

class QvStageProgressBar : public eng::Layer, public eng::FocusTarget {
public:
    static constexpr const char* kTouchStarted = "START_TOUCH_IN_STAGE_PROGRESS_BAR";
    static constexpr const char* kStageChanged = "CHANGE_STAGE_IN_BAR";
    static constexpr const char* kTouchEnded = "END_TOUCH_IN_STAGE_PROGRESS_BAR";
    static constexpr float kTutorialStep = 1.0f;

    // Autoreleased; `stageCount` is 20, or 21 with the bonus stage open.
    static QvStageProgressBar* create(int stageCount);
    ~QvStageProgressBar() override;

    // Builds the visual parts once (also on the first entry into a scene).
    void initBar();
    void onEnter() override;

    // The menu's start-up: everything transparent, then after `delay` the
    // units are revealed one by one over `fadeTime` (see mainGameMode).
    void setProgressInMainMenu(StageVO* stages, int totalPoints, float fadeTime, float delay);
    void mainGameMode(float t);
    void miniGameMode(float t);
    void hideBar(float t);
    // The finish screen's still display.
    void setProgressInFinishDialog(int previousStage, StageVO* stages, int totalPoints);
    // Selects `index` (clamped to what may be selected) and moves the selector.
    void moveStageContainer(int index, bool animated);

    int getSelectedStage() const;
    int getMaxStage() const { return maxStage_; }
    bool isOpenBonusStage() const { return stageCount_ == 21; }
    eng::Size getBarSize() const { return barSize_; }
    // World-space rectangles the tutorial overlay lights.
    eng::Rect getTargetScoreRect() const;
    eng::Rect getSelectorRect() const;

    void startTutorial();
    void endTutorial();

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // The focus of the keys: on the menu's bar while its selector shows and
    // there is more than one stage to choose from.
    bool canTakeFocus() const override;
    eng::Rect focusBox() const override;
    std::vector<eng::Vec2> focusRoad(int dx, int dy) const override;

    // The geometry and parts, for the menu, the tutorial and tests.
    int getStageCount() const { return stageCount_; }
    int getSelectedIndex() const { return selected_; }
    float getStartX() const { return startX_; }
    float getUnitWidth() const { return unitWidth_; }
    float getGap() const { return gap_; }
    // The x of the selector's centre for selector index `index`.
    float selectorX(int index) const;
    const eng::Rect& getTouchArea() const { return touchArea_; }
    const std::vector<eng::RefPtr<eng::Scale9Sprite>>& getUnits() const { return units_; }
    eng::Layer* getSelectorContainer() const { return selectorContainer_.get(); }
    eng::LabelTTF* getStageLabel() const { return stageLabel_.get(); }
    eng::Sprite* getLeftArrow() const { return leftArrow_.get(); }
    eng::Sprite* getRightArrow() const { return rightArrow_.get(); }
    eng::ProgressTimer* getProgressStrip() const { return progress_.get(); }
    QvLabelTTF* getNeedText() const { return needText_.get(); }
    QvScoreLabelTTF* getNeedValue() const { return needValue_.get(); }
    eng::Sprite* getScoreIcon() const { return scoreIcon_.get(); }
    eng::Sprite* getTutorialArrowA() const { return arrowA_.get(); }
    eng::Sprite* getTutorialArrowB() const { return arrowB_.get(); }
    bool isInitialised() const { return initialised_; }

    // Internal steps, public as the game's other screens name them.
    void creatSelectContainer();
    void creatPersentBar(int width);
    int drawOpenStages(StageVO* stages, int totalPoints, float t);
    void fillBar(StageVO* stages, int totalPoints, float t);
    void onFinishDelay();
    void tutorialScheduler(float dt);

private:
    explicit QvStageProgressBar(int stageCount) : stageCount_(stageCount) {}
    bool init() override;
    // Places the need text, value and icon in a row `total` wide, centred,
    // `gap` between the text and the value.
    void layoutNeedRow(int total, float gap = 0);
    // The room between "NEED_SCORE" and its number (about a space of the font).
    float needGap() const;
    // The selector container's children fade to `opacity` in t; the stage
    // label in t × labelFactor (or, with vanish, waits t and goes at once).
    void fadeSelector(float t, std::uint8_t opacity, bool vanishLabel);
    void fadeNeedRow(float t, std::uint8_t opacity);

    eng::Size barSize_;
    eng::RefPtr<eng::LabelTTF> stageLabel_;
    eng::Rect touchArea_;
    float lastTouchX_ = 0;
    int selected_ = 0;
    int maxStage_ = 0;
    StageVO* stages_ = nullptr;
    eng::RefPtr<eng::ProgressTimer> progress_;
    float startX_ = 0, unitWidth_ = 0, gap_ = 0;
    eng::RefPtr<QvLabelTTF> needText_;
    eng::RefPtr<QvScoreLabelTTF> needValue_;
    eng::RefPtr<eng::Sprite> scoreIcon_;
    int totalPoints_ = 0;
    int stageCount_;
    bool initialised_ = false;
    float fadeTime_ = 0;
    eng::RefPtr<eng::Layer> selectorContainer_;
    eng::RefPtr<eng::Sprite> selector_;
    eng::RefPtr<eng::Sprite> rightArrow_, leftArrow_;
    int savedMaxStage_ = 0;
    eng::RefPtr<eng::Sprite> arrowA_, arrowB_;
    std::vector<eng::RefPtr<eng::Scale9Sprite>> units_;
    float elementSize_ = 90;
    bool onMenu_ = false;  // set by the menu's start-up; the finish screen's bar is a display
};
