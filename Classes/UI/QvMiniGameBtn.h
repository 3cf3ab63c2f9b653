#pragma once
// The button of one endless or 20-move mode on the menu's mode screens: three
// small squares in the mode's colours set as an L around the button's centre,
// and the mode's name under them, over an invisible background that gives the
// button its size. The moves screen flips the L.
#include <cstdint>

#include "HSVColor.h"
#include "QvEnums.h"
#include "QvLabelTTF.h"
#include "base/RefPtr.h"
#include "scene/Sprite.h"
#include "ui/ControlButton.h"

class QvMiniGameBtn : public eng::ControlButton {
public:
    // Autoreleased. A 20-move mode looks like its endless one; any other mode
    // gets the casual look (logged).
    static QvMiniGameBtn* create(GameMode mode);

    // "rect.png" at the element size, shifted by `color`.
    eng::Sprite* createElement(const HSVColor& color);
    // Mirrors the L: the third square goes to the left.
    void flipBtn();
    // Every child's opacity, the label's included.
    void setOpacity(std::uint8_t opacity) override;

    QvLabelTTF* getLabel() const { return label_.get(); }
    eng::Sprite* getElement(int index) const;
    bool isFlipped() const { return flipped_; }

private:
    QvMiniGameBtn() = default;
    bool initWithMode(GameMode mode);

    eng::RefPtr<eng::Sprite> elements_[3];
    eng::RefPtr<QvLabelTTF> label_;
    float elementSize_ = 90;
    bool flipped_ = false;
};
