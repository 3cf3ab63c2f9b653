#pragma once
// The hint button of the play screen's bottom panel. After each use it
// recharges behind a bar that climbs from 37 % to 76 % of its picture, 0.13
// every 0.1 s (about 30 s), counting only while the recharge runs; until then
// a press is refused. The charge is spent at the press, the hint itself is
// given when the touch ends inside.
#include "QvToggleButton.h"
#include "base/RefPtr.h"
#include "scene/ProgressTimer.h"

class QvHintButton : public QvToggleButton {
public:
    static constexpr float kReadyCharge = 76;
    static constexpr float kSpentCharge = 37;
    static constexpr float kChargeStep = 0.13f;
    static constexpr float kTick = 0.1f;

    // Autoreleased; `action` hears touch-up-inside. Null (logged) when the
    // pictures are missing.
    static QvHintButton* create(eng::Ref* target, eng::SEL_CCControlHandler action);

    // Recharge on and off (the play screen stops it while paused).
    void startTimer();
    void stopTimer();
    // One recharge tick (scheduled).
    void timerHandler(float dt = 0);
    // The bar's glide to the charge of the last tick.
    void update(float dt) override;
    // The bar behind the button; starts the first recharge.
    void addPogressBackgroung(const char* sprite);
    void addFrame() {}

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    // The control's plain highlight: no zoom, no tint.
    void setHighlighted(bool highlighted) override;

    bool isReady() const { return ready_; }
    float getCharge() const { return charge_; }
    eng::ProgressTimer* getRechargeBar() const { return bar_.get(); }
    bool isRecharging() const;

private:
    QvHintButton() = default;

    bool ready_ = false;
    float charge_ = 0;
    eng::RefPtr<eng::ProgressTimer> bar_;
    float glideFrom_ = 0;
    float glideElapsed_ = -1;  // -1: the bar is at the charge
};
