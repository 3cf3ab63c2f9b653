#pragma once
// Every image button of the game: an icon over an invisible background, with
// an on/off toggle that flips at the moment of the press, an optional "off"
// overlay (a cross shown while the toggle is off) and an optional grey tint
// while pressed in place of the engine's zoom.
//
// Its control state follows the toggle: normal while on, disabled while off
// (highlighted while pressed). The enabled flag is separate and belongs to
// the owner.
#include <cstdint>

#include "base/Color.h"
#include "base/RefPtr.h"
#include "scene/Sprite.h"
#include "ui/ControlButton.h"

class QvToggleButton : public eng::ControlButton {
public:
    static constexpr int kIconTag = 15;
    static constexpr eng::Color3B kPressedTint{150, 150, 150};

    // Autoreleased; null (logged) when the picture is missing. The handlers
    // are member functions of `target`; `touchDown` and `touchUpOutside` may
    // be null.
    static QvToggleButton* create(eng::Ref* target, const char* image,
                                  eng::SEL_CCControlHandler touchUpInside,
                                  eng::SEL_CCControlHandler touchDown = nullptr,
                                  eng::SEL_CCControlHandler touchUpOutside = nullptr);

    // A toggle whose face is a text in place of a picture (a setting of the
    // menu's settings): the text is lit while the toggle is on and grey while
    // it is off, and it is drawn smaller where it would be wider than
    // `maxWidth` (0: no limit). Null (logged) when the text cannot be made.
    static QvToggleButton* createWithText(eng::Ref* target, const char* text, float fontSize,
                                          float maxWidth, eng::SEL_CCControlHandler touchUpInside);
    static constexpr eng::Color3B kTextOn{120, 230, 60};
    static constexpr eng::Color3B kTextOff{110, 120, 135};

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    // The button's own opacity, then the same for each of its children.
    void setOpacity(std::uint8_t opacity) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    // Keeps the icon in the middle of the button.
    void setMargins(int marginH, int marginV) override;
    // Tints the icon.
    void setColor(const eng::Color3B& color) override;

    // Grey tint while pressed, no zoom.
    void setNewTouchEffect() { tintOnPress_ = true; }
    bool hasNewTouchEffect() const { return tintOnPress_; }
    // Adds the "off" overlay, shown while the toggle is off.
    void addDisableState();
    // Kept for the callers that ask for a frame; the buttons have none.
    void addFrame() {}

    bool getTogleStateButton() const { return toggleOn_; }
    void setTogleStateButton(bool on);

    // Normal (1) while the toggle is on, disabled (4) while it is off.
    unsigned getState() const;
    // The state as the touches left it: highlighted (2) while pressed.
    unsigned getControlState() const { return controlState_; }

    eng::Sprite* getIcon() const { return icon_.get(); }
    eng::Sprite* getOffOverlay() const { return offOverlay_.get(); }

protected:
    QvToggleButton() = default;
    bool initWithImage(const char* image);
    bool initWithText(const char* text, float fontSize, float maxWidth);
    bool initWithFace(eng::Sprite* face, const char* name);
    // The text face's colour for the toggle's state.
    void showTextState();

private:
    eng::RefPtr<eng::Sprite> icon_;
    eng::RefPtr<eng::Sprite> offOverlay_;
    bool tintOnPress_ = false;
    bool textFace_ = false;
    bool toggleOn_ = true;
    unsigned controlState_ = eng::ControlState::Normal;
};
