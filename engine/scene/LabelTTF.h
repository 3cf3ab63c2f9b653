#pragma once
// Text drawn with a TrueType font: white glyphs rasterised once into a
// texture and tinted by the label's colour. The picture is made again only
// when the text, font, size, box or alignment changes.
#include <string>

#include "render/TextRenderer.h"
#include "scene/Sprite.h"

namespace eng {

class LabelTTF : public Sprite {
public:
    // Autoreleased. An empty text makes an empty label, not a failure.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlign hAlign,
                            TextVAlign vAlign = TextVAlign::Top);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = {}, TextHAlign hAlign = TextHAlign::Center,
                        TextVAlign vAlign = TextVAlign::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return def_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return def_.fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return def_.dimensions; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return def_.hAlign; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return def_.vAlign; }

    // How many times the text has been rasterised (tests check it is not redone).
    int renderCount() const { return renders_; }

private:
    void updateTexture();
    std::string text_;
    TextDefinition def_;
    int renders_ = 0;
};

}  // namespace eng
