#pragma once
// A score that counts to each new value: seven steps 0.05 s apart, the first
// six adding an equal share of the difference and the last landing exactly
// on the new value (never below 0). A new value during a count snaps the
// label to the previous one first, then counts on from what was shown.
#include "QvScoreLabelTTF.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class QvScoreWidget : public eng::Layer {
public:
    static constexpr float kStepInterval = 0.05f;

    // Autoreleased; the label is yellow. `flag` is kept, not used.
    static QvScoreWidget* create(float fontSize, bool flag);
    bool initWithData(float fontSize, bool flag);

    // Starts counting to `value` after `delay` seconds.
    void setScore(int value, float delay);
    // Shows `value` at once: a running count is dropped, the next count
    // starts from here.
    void showScore(int value);
    // One step of the count (scheduled).
    void updateScore(float dt = 0);

    // The widest the label may be drawn (0: no limit): a longer score is
    // drawn smaller, so that it stays within its place.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }

    // The label's anchor.
    void setAnchorPoint(eng::Vec2 anchor) override;

    QvScoreLabelTTF* getLabel() const { return label_.get(); }
    int getStep() const { return step_; }
    int getShown() const { return shown_; }
    int getTarget() const { return target_; }
    int getIncrement() const { return increment_; }
    bool getFlag() const { return flag_; }

private:
    QvScoreWidget() = default;

    int step_ = 0;  // -1 at the start of a count, 6 once it has finished
    bool flag_ = false;
    eng::RefPtr<QvScoreLabelTTF> label_;
    int shown_ = 0;
    int target_ = 0;
    int increment_ = 0;
    float maxWidth_ = 0;

    void show(int value);
};
