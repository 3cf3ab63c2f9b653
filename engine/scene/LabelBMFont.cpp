/*
 * Draws text from a bitmap font: a text description of the glyphs plus one picture that holds
 * them. BMFontConfig::load finds, parses and caches the description, and initWithString then
 * fetches the picture it names through TextureCache. layout turns the string into one white quad
 * per visible glyph and sets the content size; it runs again only when the string changes. draw
 * colours a copy of those quads, so tint and opacity need no new layout.
 */
#include "scene/LabelBMFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "base/Log.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
std::map<std::string, std::shared_ptr<const BMFontConfig>>& fontCache() {
    static std::map<std::string, std::shared_ptr<const BMFontConfig>> cache;
    return cache;
}

// key=value pairs of one line; quoted values keep their spaces.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        // The text before '=' may still hold the line's tag: in "char id=65" the key is first
        // "char id" and is cut to "id" at the last space.
        std::size_t sp = key.rfind(' ');
        if (sp != std::string::npos) key = key.substr(sp + 1);
        std::size_t v = eq + 1;
        std::string value;
        if (v < line.size() && line[v] == '"') {
            std::size_t close = line.find('"', v + 1);
            // An unclosed quote takes the rest of the line, and i then lies past the end and stops
            // the loop.
            if (close == std::string::npos) close = line.size();
            value = line.substr(v + 1, close - v - 1);
            i = close + 1;
        } else {
            std::size_t end = line.find(' ', v);
            if (end == std::string::npos) end = line.size();
            value = line.substr(v, end - v);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

float num(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    // A missing field counts as 0, so a font line may leave out what it does not need.
    if (it == f.end()) return 0;
    float v = std::strtof(it->second.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;  // "inf" or "nan" is no size
}

// A character id ("id", "first", "second"): a whole number naming a Unicode
// code point. Anything else (a fraction, "inf", a negative or too large number,
// no number at all) is no character.
std::optional<char32_t> characterId(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return std::nullopt;
    const std::string& text = it->second;
    long long v = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "65.5" stops at the point and is refused rather than read as
    // 65.
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 0x10FFFF)
        return std::nullopt;
    return static_cast<char32_t>(v);
}

std::vector<char32_t> codepoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Checked before the followers are read, so a sequence cut off by the end of the string
        // never reads past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(
                extra == 0 ? c : 0xFFFD);  // a broken sequence stands in as one unknown character
            ++i;
            continue;
        }
        // The shift leaves only the payload bits of the first byte: for C3 A9 it keeps 3, and
        // adding the six bits 29 gives E9.
        char32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
}  // namespace

std::shared_ptr<const BMFontConfig> BMFontConfig::parse(const std::string& text,
                                                        const std::string& fntFile) {
    auto config = std::make_shared<BMFontConfig>();
    std::istringstream in(text);
    std::string line;
    bool common = false;
    int skipped = 0;
    std::string dir;
    std::size_t slash = fntFile.rfind('/');
    // The page's picture is named relative to the font file: for "fonts/a.fnt" the prefix is
    // "fonts/", slash included.
    if (slash != std::string::npos) dir = fntFile.substr(0, slash + 1);
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a Windows line end, which would otherwise stick to the last
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag = line.substr(0, line.find(' '));
        auto f = fields(line);
        if (tag == "common") {
            common = true;
            config->lineHeight = num(f, "lineHeight");
            config->base = num(f, "base");
        } else if (tag == "page") {
            // Only the first page with a file is kept, so all glyphs are taken from that one
            // picture.
            if (config->pageFile.empty() && f.count("file")) config->pageFile = dir + f["file"];
        } else if (tag == "char") {
            Glyph g;
            g.rect = {num(f, "x"), num(f, "y"), num(f, "width"), num(f, "height")};
            g.xOffset = num(f, "xoffset");
            g.yOffset = num(f, "yoffset");
            g.xAdvance = num(f, "xadvance");
            if (auto id = characterId(f, "id"))
                config->glyphs[*id] = g;
            else
                ++skipped;
        } else if (tag == "kerning") {
            auto first = characterId(f, "first"), second = characterId(f, "second");
            // The pair is ordered, left character first, just as layout looks it up.
            if (first && second)
                config->kerning[{*first, *second}] = num(f, "amount");
            else
                ++skipped;
        }
    }
    if (skipped > 0)
        log("LabelBMFont: \"%s\": skipped %d glyph or kerning entries whose id is not a "
            "character",
            fntFile.c_str(), skipped);
    // Without a line height, a picture or any glyph there is nothing to lay out, so the font is
    // refused as a whole.
    if (!common || config->pageFile.empty() || config->glyphs.empty()) {
        log("LabelBMFont: \"%s\" is not a bitmap font", fntFile.c_str());
        return nullptr;
    }
    return config;
}

std::shared_ptr<const BMFontConfig> BMFontConfig::load(const std::string& fntFile) {
    std::string full = FileUtils::getInstance().fullPathForFilename(fntFile);
    auto& cache = fontCache();
    if (!full.empty()) {
        auto it = cache.find(full);
        if (it != cache.end()) return it->second;
    }
    std::optional<std::string> text = full.empty() ? std::nullopt : FileUtils::readFile(full);
    if (!text) {
        log("LabelBMFont: font file \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    // Parsed with the name as given, not the full path, so the picture's name is also looked up
    // through FileUtils. A font that fails is not cached and is read again next time.
    auto config = parse(*text, fntFile);
    if (config) cache[full] = config;
    return config;
}

void BMFontConfig::purgeCache() {
    // Labels share ownership of their config, so those already made keep working; only later loads
    // read the file again.
    fontCache().clear();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fntFile)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    if (!Node::init()) return false;
    // The order matters: the config names the picture, and layout needs the config for its metrics
    // and the texture for its size.
    config_ = BMFontConfig::load(fntFile);
    if (!config_) return false;
    texture_ = TextureCache::getInstance().addImage(config_->pageFile);  // logs a missing picture
    if (!texture_) return false;
    // The blend must match how the texture stores its colours; draw makes the same distinction for
    // the tint.
    blend_ = texture_->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                               : BlendFunc::alphaNonPremultiplied();
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    text_ = text;
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::layout() {
    quads_.clear();
    if (!config_ || !texture_) return;
    const float tw = static_cast<float>(texture_->pixelsWide()),
                th = static_cast<float>(texture_->pixelsHigh());
    const float lh = config_->lineHeight;
    std::vector<char32_t> cps = codepoints(text_);
    int lines = 1;
    // Each newline adds a line, a trailing one too, so "a\n" is two lines high.
    for (char32_t c : cps) lines += c == '\n';
    const float height = lh * static_cast<float>(lines);

    // Lines are placed top down; each line's glyphs left to right from x = 0.
    float penX = 0, top = height, width = 0;
    // 0 stands for no left neighbour, so neither a new line nor the glyph after a left-out
    // character is kerned against what came before.
    char32_t prev = 0;
    for (char32_t c : cps) {
        if (c == '\n') {
            penX = 0;
            top -= lh;
            prev = 0;
            continue;
        }
        auto it = config_->glyphs.find(c);
        if (it == config_->glyphs.end()) {
            prev = 0;
            continue;  // a character the font lacks is left out
        }
        auto kern = config_->kerning.find({prev, c});
        // Kerning moves the pen itself, so the rest of the line shifts along with this glyph.
        if (kern != config_->kerning.end()) penX += kern->second;
        const BMFontConfig::Glyph& g = it->second;
        // A glyph without area, such as a space, gets no quad but still advances the pen.
        if (g.rect.size.width > 0 && g.rect.size.height > 0) {
            // yOffset runs down from the line's top while y grows upwards: with a line height of
            // 32, an offset of 4 and a glyph 20 high, a single line gives y1 = 28 and y0 = 8.
            float x0 = penX + g.xOffset, y1 = top - g.yOffset;
            float x1 = x0 + g.rect.size.width, y0 = y1 - g.rect.size.height;
            // Pixels become fractions of the texture: x 64 and width 32 in a picture 256 wide give
            // 0.25 to 0.375. Rows run top first, so v0, the glyph's upper edge, goes with y1.
            float u0 = g.rect.getMinX() / tw, u1 = g.rect.getMaxX() / tw;
            float v0 = g.rect.getMinY() / th, v1 = g.rect.getMaxY() / th;
            Color4B w{255, 255, 255, 255};
            quads_.push_back({{{x0, y0}, w, {u0, v1}},
                              {{x1, y0}, w, {u1, v1}},
                              {{x0, y1}, w, {u0, v0}},
                              {{x1, y1}, w, {u1, v0}}});
        }
        penX += g.xAdvance;
        // The label is as wide as the furthest pen position of any line, measured by advances
        // rather than by the edges of the quads.
        width = std::max(width, penX);
        prev = c;
    }
    // An empty string has no height either, though lines starts at 1.
    setContentSize({width, cps.empty() ? 0 : height});
}

void LabelBMFont::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || quads_.empty()) return;
    const std::uint8_t a = displayedOpacity_;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, a};
    // A premultiplied texture needs a premultiplied tint, or a fading label would stay too bright:
    // red 255 at opacity 128 becomes 128. Otherwise the blend applies alpha by itself.
    if (texture_->hasPremultipliedAlpha()) {
        c.r = static_cast<std::uint8_t>(c.r * a / 255);
        c.g = static_cast<std::uint8_t>(c.g * a / 255);
        c.b = static_cast<std::uint8_t>(c.b * a / 255);
    }
    std::vector<Quad> tinted = quads_;
    for (Quad& q : tinted) q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
    renderer->drawQuads({texture_.get(), blend_}, tinted.data(), static_cast<int>(tinted.size()),
                        nodeToWorld);
}

}  // namespace eng
