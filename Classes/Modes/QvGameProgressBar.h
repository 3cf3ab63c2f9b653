#pragma once
// The level bar of stage mode (and the moves counter of the moves modes): a
// bar sprite whose scale is the fill, 0 empty to 1 full, with the fill as a
// number over it. Tapping the bar hides or shows the number.
#include <functional>

#include "base/RefPtr.h"
#include "scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
class ControlButton;
}  // namespace eng

class QvGameProgressBar : public eng::Layer {
public:
    // `maximum`: the value a full bar shows (100 for percent, 20 for moves).
    static QvGameProgressBar* create(float maximum);

    void setPercentage(float f);
    void setProgress(float f, float seconds);
    void setProgress(float f) { setProgress(f, 0.5f); }
    void setProgress(float f, float seconds, std::function<void()> callback);
    void setProgressByEnd(float f, float seconds, std::function<void()> callback) {
        setProgress(f, seconds, std::move(callback));
    }
    static float checkPercentage(float f);
    int getHigth() const { return height; }
    void showHideLabel();

    // The fill as it stands (the bar's scale).
    float getFill() const;
    eng::LabelTTF* getNumber() const { return number; }
    eng::ControlButton* getToggle() const { return toggle; }

    void update(float dt) override;

private:
    explicit QvGameProgressBar(float maximum) : maximum(maximum) {}
    bool init() override;
    void compouseBar();
    void showHideLabel(eng::Ref* sender, unsigned event);

    float maximum;
    eng::Sprite* bar = nullptr;
    eng::LabelTTF* number = nullptr;
    eng::ControlButton* toggle = nullptr;
    int height = 0;
    int shown_ = -1;  // the number on display, so the text is set only when it changes
    // A move without a call-back at its end, run by update().
    bool tweening_ = false;
    float tweenFrom_ = 0, tweenTo_ = 0, tweenTime_ = 0, tweenElapsed_ = 0;
};
