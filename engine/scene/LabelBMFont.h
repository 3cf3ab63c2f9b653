#pragma once
// Text drawn from a bitmap font: the AngelCode BMFont text format (".fnt")
// with its page picture beside it. One quad per glyph, all in one draw call.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace eng {

// A parsed font file, shared by every label that uses it.
struct BMFontConfig {
    struct Glyph {
        Rect rect;          // in the page picture, top-left origin
        float xOffset = 0;  // from the pen to the glyph's left edge
        float yOffset = 0;  // from the line's top to the glyph's top edge
        float xAdvance = 0;
    };
    float lineHeight = 0;
    float base = 0;
    std::string pageFile;  // resolved against the font file's folder
    std::map<char32_t, Glyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, float> kerning;

    // Null (one log line naming the file) when it is missing or not a font;
    // parsed once per file.
    static std::shared_ptr<const BMFontConfig> load(const std::string& fntFile);
    static std::shared_ptr<const BMFontConfig> parse(const std::string& text,
                                                     const std::string& fntFile);
    static void purgeCache();
};

class LabelBMFont : public Node {
public:
    // Autoreleased; null (one log line) when the font or its picture is missing.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    bool initWithString(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    const std::vector<Quad>& glyphQuads() const { return quads_; }

    static void purgeCachedData() { BMFontConfig::purgeCache(); }

private:
    void layout();
    std::string text_;
    std::shared_ptr<const BMFontConfig> config_;
    RefPtr<Texture2D> texture_;
    std::vector<Quad> quads_;  // white; tinted at draw time
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
