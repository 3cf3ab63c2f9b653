#pragma once
// A text button: a QvLabelTTF in one of its colour presets on an invisible
// background, with half the font size of room left and right and a third
// above and below.
#include <cstdint>

#include "QvLabelTTF.h"
#include "base/RefPtr.h"
#include "ui/ControlButton.h"

class QvButtonWithFrame : public eng::ControlButton {
public:
    // Autoreleased; null (logged) when the label or background cannot be made.
    static QvButtonWithFrame* create(const char* text, QvLabelTTFColor color, float fontSize);

    // Keeps a reference to the title until the button dies.
    void setLable(QvLabelTTF* label) { title_ = label; }
    QvLabelTTF* getLable() const { return title_.get(); }

    // The button's opacity and its title's.
    void setOpacity(std::uint8_t opacity) override;

protected:
    QvButtonWithFrame() = default;
    bool initWithText(const char* text, QvLabelTTFColor color, float fontSize);

private:
    eng::RefPtr<QvLabelTTF> title_;
};
