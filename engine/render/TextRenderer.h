#pragma once
// Turns UTF-8 text into pixels for the labels, with SDL2_ttf. The game names
// fonts by its own file names ("exo.ttf", "Consolas-Bold.otf",
// "noteworthy.ttc"); each is looked for under "fonts/" in the resources, then
// in the font map, and otherwise falls back to a Debian font. Characters the
// font lacks (Cyrillic, Hangul, Kana in a Latin font) are drawn with the first
// font of the fallback chain that has them. A build without SDL2_ttf (the
// portable build under the null renderer) measures text by fixed metrics and
// draws it transparent instead (TextMeasureStandIn.cpp).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "render/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextDefinition {
    std::string fontName = "DejaVuSans.ttf";
    float fontSize = 24;
    // 0 × 0: as large as the text. A width wraps the text at word boundaries
    // (or between CJK characters); a height fixes the box, text outside it is cut.
    Size dimensions;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

class TextRenderer {
public:
    static TextRenderer& getInstance();
    ~TextRenderer();

    // White text on transparency, premultiplied (a label tints it with its
    // vertex colour). Empty for empty text; also empty (one log line) when no
    // font at all can be opened.
    Image renderText(const std::string& utf8, const TextDefinition& def);
    // The size renderText would produce.
    Size measureText(const std::string& utf8, const TextDefinition& def);

    // Points a game font name at a file (a face index for .ttc collections).
    void setFontFile(const std::string& name, const std::string& path, int faceIndex = 0);
    // Reads the game's font map (JSON: "fonts": {name: {"file", "index",
    // "fallbacks": [...]}}, paths relative to the resources); the named files
    // and fallbacks go ahead of the built-in ones. Done once by itself from
    // "fonts/fonts.json" the first time a font is looked up. False (one log
    // line) when the file is missing or broken.
    bool loadFontMap(const std::string& file);
    // Replaces the chain of fonts tried for characters the main font lacks.
    void setFallbackFonts(std::vector<std::pair<std::string, int>> fonts);
    // Closes every open font (they reopen on use).
    void purge();

private:
    struct Face {
        std::string path;
        int index = 0;
    };
    struct Layout;

    TextRenderer();
    // The Debian fonts tried after the main one and the font map's fallbacks.
    static std::vector<Face> defaultFallbacks();
    Face resolve(const std::string& name);
    TTF_Font* open(const Face& face, int size);
    bool layout(const std::string& utf8, const TextDefinition& def, Layout& out);

    std::map<std::string, Face> fontMap_;
    std::vector<Face> fallbacks_;
    std::map<std::string, TTF_Font*> open_;  // "path#index@size"
    std::set<std::string> failed_;           // logged once each
    bool ttfReady_ = false;
    bool fontMapTried_ = false;
};

}  // namespace eng
