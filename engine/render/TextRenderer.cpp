/*
 * Lays out UTF-8 text with SDL_ttf and paints it as white, premultiplied pixels. Layout decodes
 * the text, picks a font for each character from a chain, wraps the paragraphs into lines and
 * splits the lines into runs of one font; measuring and rendering both go through it, so their
 * sizes agree. Opened fonts are kept in a cache that owns them, and layouts merely borrow the
 * pointers, so the cache must not be purged while a layout is in use. Failures are remembered in a
 * set shared by these steps, which keeps them from being logged at every call.
 */
#include "render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "base/Log.h"
#include "render/Utf8.h"

namespace eng {

namespace {

// Each continuation byte carries six bits under the 0x80 mark, and the lead byte tells the length:
// U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Includes the ideographic space, U+3000. Line feeds are absent because layout splits paragraphs
// at them before it looks for spaces.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
// Scripts written without spaces may break between any two characters.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

struct TextRenderer::Layout {
    struct Run {
        // Borrowed from open_, never closed through the run.
        TTF_Font* font = nullptr;
        std::string text;
        // Offset from the left end of the line; alignment is added when the text is drawn.
        int x = 0;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    std::vector<Line> lines;
    int lineHeight = 0;
    int ascent = 0;
    int width = 0;  // the box
    int height = 0;
};

TextRenderer& TextRenderer::getInstance() {
    static TextRenderer renderer;
    return renderer;
}

TextRenderer::TextRenderer() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log("TextRenderer: SDL_ttf does not start: %s", TTF_GetError());
    fallbacks_ = defaultFallbacks();
}

TextRenderer::~TextRenderer() {
    // The fonts have to be closed before TTF_Quit shuts the library down.
    purge();
    if (ttfReady_) TTF_Quit();
}

void TextRenderer::purge() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
}

// A font is opened for one size, so the size is part of the key and the same face at 12 and at 24
// makes two entries.
TTF_Font* TextRenderer::open(const Face& face, int size) {
    if (!ttfReady_) return nullptr;
    std::string key = face.path + "#" + std::to_string(face.index) + "@" + std::to_string(size);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), size, face.index);
    if (!font) {
        // Leaves the size out, so a face that cannot be opened is logged once and not again for
        // every size asked for. The opening itself is tried again at each call.
        std::string failKey = face.path + "#" + std::to_string(face.index);
        if (failed_.insert(failKey).second)
            log("TextRenderer: cannot open font \"%s\": %s", face.path.c_str(), TTF_GetError());
        return nullptr;
    }
    open_[key] = font;
    return font;
}

bool TextRenderer::layout(const std::string& utf8, const TextDefinition& def, Layout& out) {
    // A size that rounds to 0 or below becomes 1.
    const int size = std::max(1, static_cast<int>(std::lround(def.fontSize)));
    std::vector<TTF_Font*> chain;
    // Must run before the loop over fallbacks_: the first resolve may load the font map, which
    // replaces that vector.
    if (TTF_Font* main = open(resolve(def.fontName), size)) chain.push_back(main);
    for (const Face& f : fallbacks_)
        if (TTF_Font* fb = open(f, size)) chain.push_back(fb);
    if (chain.empty()) {
        if (failed_.insert("no font").second)
            log("TextRenderer: no font can be opened for \"%s\"", def.fontName.c_str());
        return false;
    }
    // The first font in the chain that has the glyph wins, so the main font is preferred wherever
    // it can draw the character.
    auto fontFor = [&chain](char32_t cp) {
        for (TTF_Font* f : chain)
            if (TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return f;
        return chain.front();  // drawn as the main font's missing-glyph box
    };

    std::vector<char32_t> cps = decodeUtf8(utf8);
    std::vector<TTF_Font*> fonts(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i)
        fonts[i] = isSpace(cps[i]) ? chain.front() : fontFor(cps[i]);

    // Measures and builds the line for characters [from, to). A new run starts where the font
    // changes, and each run begins where the one before ended: a first run 30 pixels wide puts the
    // second at x = 30.
    auto makeLine = [&](std::size_t from, std::size_t to) {
        while (to > from && isSpace(cps[to - 1])) --to;  // trailing spaces take no room
        Layout::Line line;
        for (std::size_t i = from; i < to;) {
            Layout::Run run;
            run.font = fonts[i];
            run.x = line.width;
            std::size_t j = i;
            for (; j < to && fonts[j] == run.font; ++j) appendUtf8(run.text, cps[j]);
            int w = 0, h = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
            line.width += w;
            line.runs.push_back(std::move(run));
            i = j;
        }
        return line;
    };

    // Rounded down for wrapping, so a width of 100.7 wraps at 100. Zero turns wrapping off.
    const int maxWidth = static_cast<int>(def.dimensions.width);
    std::size_t start = 0;
    // Goes one past the last character so that the end of the text closes a paragraph like a line
    // feed does. "a\n" therefore gives two lines, the second empty.
    for (std::size_t p = 0; p <= cps.size(); ++p) {
        if (p < cps.size() && cps[p] != '\n') continue;
        // One paragraph [start, p), wrapped greedily when a width is given.
        std::size_t lineStart = start;
        // Each pass either puts out one line and moves lineStart forward, or finds that the rest
        // fits and leaves it for the push after the loop.
        while (maxWidth > 0 && lineStart < p) {
            std::size_t lastBreak = lineStart, i = lineStart + 1;
            bool wrapped = false;
            for (; i <= p; ++i) {
                // A line may break after a space and on either side of a CJK character.
                if (i < p && !(isSpace(cps[i - 1]) || isCjk(cps[i - 1]) || isCjk(cps[i]))) continue;
                // i is a break opportunity (or the paragraph's end).
                if (makeLine(lineStart, i).width > maxWidth) {
                    // With room for "ab" but not for "ab cd", the break at 3 fits because its
                    // trailing space is dropped, and the one at 5 does not. The cut falls at 3,
                    // and "cd" starts the next line.
                    std::size_t cut = lastBreak > lineStart ? lastBreak : i;
                    if (lastBreak == lineStart) {
                        // One word wider than the box: cut it between letters.
                        cut = lineStart + 1;
                        while (cut < i && makeLine(lineStart, cut + 1).width <= maxWidth) ++cut;
                    }
                    // The cut lies at least one character past lineStart even when a single glyph
                    // is wider than the box, so the loop always ends.
                    out.lines.push_back(makeLine(lineStart, cut));
                    lineStart = cut;
                    while (lineStart < p && isSpace(cps[lineStart])) ++lineStart;
                    wrapped = true;
                    break;
                }
                lastBreak = i;
            }
            if (!wrapped) break;
        }
        // Puts out the unwrapped rest, and one empty line for an empty paragraph. Nothing is added
        // when the last cut used the paragraph up.
        if (maxWidth <= 0 || lineStart < p || p == start)
            out.lines.push_back(makeLine(lineStart, p));
        start = p + 1;
    }

    std::set<TTF_Font*> used;
    for (const auto& line : out.lines)
        for (const auto& run : line.runs) used.insert(run.font);
    // Text of nothing but spaces or line feeds has no runs; the first font in the chain then gives
    // the line height.
    if (used.empty()) used.insert(chain.front());
    // The tallest ascent and line skip among the fonts used apply to all the lines, so the spacing
    // stays even when fonts mix.
    for (TTF_Font* f : used) {
        out.ascent = std::max(out.ascent, TTF_FontAscent(f));
        out.lineHeight = std::max(out.lineHeight, TTF_FontLineSkip(f));
    }
    int textWidth = 0;
    for (const auto& line : out.lines) textWidth = std::max(textWidth, line.width);
    double w = def.dimensions.width > 0 ? std::ceil(def.dimensions.width) : textWidth;
    double h = def.dimensions.height > 0
                   ? std::ceil(def.dimensions.height)
                   : static_cast<double>(out.lineHeight) * static_cast<double>(out.lines.size());
    // Beyond this a label could not become a texture anyway: it is cut.
    constexpr double kMaxSide = 4096;
    if (w > kMaxSide || h > kMaxSide)
        log("TextRenderer: text of %.0fx%.0f pixels cut to %.0f at most", w, h, kMaxSide);
    out.width = static_cast<int>(std::min(w, kMaxSide));
    out.height = static_cast<int>(std::min(h, kMaxSide));
    return true;
}

Size TextRenderer::measureText(const std::string& utf8, const TextDefinition& def) {
    if (utf8.empty()) return {};
    Layout l;
    if (!layout(utf8, def, l)) return {};
    return {static_cast<float>(l.width), static_cast<float>(l.height)};
}

Image TextRenderer::renderText(const std::string& utf8, const TextDefinition& def) {
    if (utf8.empty()) return {};
    Layout l;
    if (!layout(utf8, def, l) || l.width <= 0 || l.height <= 0) return {};
    Image image(l.width, l.height);
    image.setPremultipliedAlpha(true);
    const int textHeight = l.lineHeight * static_cast<int>(l.lines.size());
    int top = 0;
    // Text taller than the box gives a negative top: a box of 40 and text of 60 start at -10,
    // which spreads the excess over both ends.
    if (def.vAlign == TextVAlign::Center) top = (l.height - textHeight) / 2;
    if (def.vAlign == TextVAlign::Bottom) top = l.height - textHeight;

    const SDL_Color white = {255, 255, 255, 255};
    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        const auto& line = l.lines[n];
        int left = 0;
        if (def.hAlign == TextHAlign::Center) left = (l.width - line.width) / 2;
        if (def.hAlign == TextHAlign::Right) left = l.width - line.width;
        const int lineTop = top + static_cast<int>(n) * l.lineHeight;
        for (const auto& run : line.runs) {
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
            if (!rendered) continue;
            // Fixes the pixel layout so that the alpha read below is in the top byte.
            SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (!s) continue;
            SDL_LockSurface(s);
            // Fonts of one line share its baseline.
            const int y0 = lineTop + l.ascent - TTF_FontAscent(run.font);
            const int x0 = left + run.x;
            for (int y = 0; y < s->h; ++y) {
                // The pitch counts bytes and may exceed the width times four, so rows are stepped
                // in bytes before the cast.
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    auto a = static_cast<std::uint8_t>(row[x] >> 24);
                    if (!a) continue;
                    // Keeps the stronger coverage where glyphs overlap, so a later run never thins
                    // an earlier one. Premultiplied white has its colour equal to its alpha:
                    // coverage 128 is stored as four times 128.
                    Color4B old = image.pixelAt(x0 + x, y0 + y);
                    std::uint8_t v = std::max(old.a, a);
                    image.setPixel(x0 + x, y0 + y, {v, v, v, v});
                }
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    return image;
}

}  // namespace eng
