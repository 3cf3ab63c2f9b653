#pragma once
// The endless modes (white, hardcore, casual): no timer and no end. Every
// chain scores n(n-1) for its n plain elements plus its boosts' bonus, with no
// multiplier, and counts towards the mode's three score achievements. The
// score is the mode's stored value ("mini_%1"): it is restored and shown at
// once when the mode is entered, and written back after every chain and when
// the layer goes, so leaving, a restart or even a killed process continue the
// same game.
#include <string>

#include "QvBaseGameLayer.h"

class QvMiniGameLayer : public QvBaseGameLayer {
public:
    // Autoreleased; null for a mode that is not an endless one.
    static QvMiniGameLayer* create(GameMode mode);
    ~QvMiniGameLayer() override;

    void onEnter() override;
    void onRemoveElements(const RecordList& records, bool apply) override;

    // The settings key of a mini game's stored value: "mini_%1".
    static std::string storeKey(GameMode mode);
    static bool isEndlessMode(int mode);

protected:
    explicit QvMiniGameLayer(GameMode mode) : QvBaseGameLayer(mode) {}

private:
    // Writes the running score under the mode's key and flushes the store
    // (which replaces its file atomically: a crash keeps the old value or the
    // new one, never half of either).
    void storeScore();
};
