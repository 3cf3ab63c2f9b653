// The text renderer of a build without a text rasteriser (no SDL_ttf: the
// portable build, run under the null renderer). Text is measured by fixed
// metrics so labels keep a size and lay out; their pictures are transparent.
// The font map is read as in every build (TextFontMap.cpp).
// Nothing of a game's outcome may depend on how a label is drawn.
#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "render/TextRenderer.h"
#include "render/Utf8.h"

namespace eng {

namespace {

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Advance of one character in pixels: a full em for CJK, 0.6 em for the rest.
int advance(char32_t c, int size) {
    return isCjk(c) ? size : static_cast<int>(std::lround(0.6 * size));
}

}  // namespace

struct TextRenderer::Layout {};

TextRenderer& TextRenderer::getInstance() {
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::TextRenderer() {
    fallbacks_ = defaultFallbacks();
}
TextRenderer::~TextRenderer() = default;

void TextRenderer::purge() {}

Size TextRenderer::measureText(const std::string& utf8, const TextDefinition& def) {
    if (utf8.empty()) return {};
    const int size = std::max(1, static_cast<int>(std::lround(def.fontSize)));
    const int maxWidth = static_cast<int>(def.dimensions.width);
    int lines = 1, line = 0, widest = 0;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        const int w = advance(c, size);
        if (maxWidth > 0 && line > 0 && line + w > maxWidth) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += w;
    }
    widest = std::max(widest, line);
    const int lineHeight = static_cast<int>(std::lround(1.2 * size));
    constexpr float kMaxSide = 4096;
    const float w = def.dimensions.width > 0 ? std::ceil(def.dimensions.width) : float(widest);
    const float h =
        def.dimensions.height > 0 ? std::ceil(def.dimensions.height) : float(lineHeight * lines);
    return {std::min(w, kMaxSide), std::min(h, kMaxSide)};
}

Image TextRenderer::renderText(const std::string& utf8, const TextDefinition& def) {
    const Size size = measureText(utf8, def);
    if (size.width <= 0 || size.height <= 0) return {};
    if (failed_.insert("no rasteriser").second) {
        log("TextRenderer: no text rasteriser in this build; labels are measured, not drawn");
    }
    Image image(static_cast<int>(size.width), static_cast<int>(size.height));
    image.setPremultipliedAlpha(true);
    return image;
}

}  // namespace eng
