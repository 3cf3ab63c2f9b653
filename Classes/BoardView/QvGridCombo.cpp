#include "QvGridCombo.h"

float QvGridCombo::getComboCoefStatus() const {
    if (superCharged) return -1.0f;
    return 1.0f + comboValue / kFull;
}

bool QvGridCombo::addCombo(int count, bool bonusStage) {
    if (superCharged) return false;
    float increment = static_cast<float>(count) / 10.0f + 0.3f;
    if (bonusStage) increment *= 2.0f;
    comboValue += increment * kFull / 9.0f;
    if (comboValue < kFull) return false;
    comboValue = kFull;
    superCharged = true;
    superTimer = kChargeSeconds;
    return true;
}

bool QvGridCombo::removeCombo() {
    if (superCharged) return false;
    comboValue -= kFull / 9.0f;
    return true;
}

bool QvGridCombo::tickCharge(float dt) {
    if (!superCharged || superEnding) return false;
    superTimer -= dt;
    if (superTimer > 0) return false;
    superTimer = 0;
    superEnding = true;
    comboValue = 0;
    return true;
}

void QvGridCombo::drain(int windowWidth, float barPercentage) {
    if (superCharged || superEnding) {
        if (superEnding && barPercentage <= 0.0f) superCharged = superEnding = false;
        return;
    }
    comboValue -= windowWidth < kWideWindow ? kNarrowDecay : kWideDecay;
    if (comboValue <= 0.01f) comboValue = 0;
    if (comboValue > kFull) comboValue = kFull;
}
