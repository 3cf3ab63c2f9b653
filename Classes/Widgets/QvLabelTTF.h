#pragma once
// Every text of the menus and game screens: a front label over a shadow label
// of the same text, drawn a little lower, in one of four colour presets.
//
// The layer's position is where the two labels are anchored, so
// setAnchorPoint decides which point of the text sits there; its size is the
// front label's.
// Colours come only from the presets; the shadow shows only while the label
// is fully opaque, so it is gone for the whole of a fade.
#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"

enum QvLabelTTFColor {
    LABEL_COLOR_YELLOW = 0,
    LABEL_COLOR_RED = 1,
    LABEL_COLOR_GREEN = 2,
    LABEL_COLOR_BLUE = 3,
};

class QvLabelTTF : public eng::Layer {
public:
    static constexpr const char* kFontName = "Consolas-Bold.otf";

    // Not autoreleased: the caller holds the one reference and releases it once
    // the label is added to a parent (or when its keeper dies). Null when the
    // labels cannot be made.
    static QvLabelTTF* create(const char* text, float fontSize, const eng::Size& dimensions);

    // A preset other than 0 … 3 leaves the colours as they are.
    void setLableColor(QvLabelTTFColor color);

    // The text protocol: both labels; the front one answers.
    virtual void setString(const char* text);
    virtual const char* getString() const;

    // The colour and opacity protocol, answered by the front label.
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;
    std::uint8_t getDisplayedOpacity() const override;
    void updateDisplayedOpacity(std::uint8_t) override {}
    void setCascadeOpacityEnabled(bool) override {}
    bool isCascadeOpacityEnabled() const override;
    void setColor(const eng::Color3B&) override {}
    const eng::Color3B& getColor() const override;
    const eng::Color3B& getDisplayedColor() const override;
    void updateDisplayedColor(const eng::Color3B&) override {}
    void setCascadeColorEnabled(bool) override {}
    bool isCascadeColorEnabled() const override;
    void setOpacityModifyRGB(bool) override {}

    // The anchor of both labels; the layer's own is left alone.
    void setAnchorPoint(eng::Vec2 anchor) override;

    // Draws the text smaller where it is wider than `maxWidth` (the layer's
    // scale; 1 when it fits). Call again after the text changes.
    void fitWidth(float maxWidth);

    // The front label's size.
    const eng::Size& getContentSize() const { return front_->getContentSize(); }

    eng::LabelTTF* getFrontLabel() const { return front_.get(); }
    eng::LabelTTF* getShadowLabel() const { return shadow_.get(); }

protected:
    QvLabelTTF() = default;
    // Both labels in the game's font at `fontSize`, the front aligned to the
    // bottom of its box, the shadow to the centre, ceil(0.03 × size) lower.
    bool initWithText(const char* text, float fontSize, const eng::Size& dimensions);

private:
    eng::RefPtr<eng::LabelTTF> front_;
    eng::RefPtr<eng::LabelTTF> shadow_;
};
