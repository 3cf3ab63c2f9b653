#pragma once
// The combo charge behind the grid overlay's two bars, as plain numbers: how
// quick successive chains fill it, how it drains by itself, and the five
// seconds of super bar once it is full. QvGrid drives the bars from it.
//
// States: normal (value 0 ... 50, draining) -> charged (5 s, coefficient -1)
// -> ending (the bars run down; still -1) -> normal.
class QvGridCombo {
public:
    static constexpr float kFull = 50.0f;
    static constexpr float kChargeSeconds = 5.0f;
    // Drain per frame below and from 768 pixels of window width.
    static constexpr float kNarrowDecay = 0.025f;
    static constexpr float kWideDecay = 0.04f;
    static constexpr int kWideWindow = 768;

    // -1 while the super bar is on (taps remove groups); otherwise 1 ... 2,
    // the multiplier of a chain's progress.
    float getComboCoefStatus() const;

    // A finger chain of `count` (3 or more) was removed. On the bonus stage a
    // chain counts twice. Returns true when this chain charged the super bar.
    // Ignored while charged or ending.
    bool addCombo(int count, bool bonusStage);
    // A chain of 1 or 2: the charge drops by one ninth of the bar and may go
    // below zero until the next frame's drain clamps it. Returns false when
    // ignored (charged or ending).
    bool removeCombo();

    // First thing of a frame: the charge's clock. Returns true on the frame the
    // charge runs out (the value drops to 0 and the bars must run down).
    bool tickCharge(float dt);
    // Later in the frame: the drain, then the clamp to 0 ... 50. While a charge
    // is on or ending only the end check is made: once the bars show 0 %,
    // play is back to normal.
    void drain(int windowWidth, float barPercentage);

    float getComboValue() const { return comboValue; }
    bool isSuperCharged() const { return superCharged; }
    bool isSuperEnding() const { return superEnding; }
    float getSuperTimer() const { return superTimer; }

private:
    float comboValue = 0;
    bool superCharged = false;
    bool superEnding = false;
    float superTimer = 0;
};
