// The font map and the font names of the text renderer: what the rasteriser
// and the stand-in measurer of a build without one share.
#include <json/json.h>

#include <cctype>

#include "base/Log.h"
#include "render/TextRenderer.h"
#include "services/FileUtils.h"
#include "services/JsonText.h"

namespace eng {

namespace {
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// non-ASCII names can be where char is signed.
std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Order is priority: a character both fonts have is drawn with the sans face.
std::vector<TextRenderer::Face> TextRenderer::defaultFallbacks() {
    return {{kSans, 0}, {kCjk, 0}};
}

// The last writer of a name wins, be it this call or an entry read by loadFontMap.
void TextRenderer::setFontFile(const std::string& name, const std::string& path, int faceIndex) {
    fontMap_[name] = {path, faceIndex};
}

void TextRenderer::setFallbackFonts(std::vector<std::pair<std::string, int>> fonts) {
    fallbacks_.clear();
    for (auto& [path, index] : fonts) fallbacks_.push_back({path, index});
}

bool TextRenderer::loadFontMap(const std::string& file) {
    FileUtils& files = FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(file);
    // A path that does not resolve and a file that cannot be read both end as an empty optional,
    // so one check covers them.
    std::optional<std::string> text =
        fullPath.empty() ? std::nullopt : FileUtils::readFile(fullPath);
    if (!text) {
        log("TextRenderer: font map \"%s\" not found", file.c_str());
        return false;
    }
    Json::Value root;
    std::string error;
    if (!parseJson(*text, &root, &error, file)) {
        log("TextRenderer: font map %s", error.c_str());
        return false;
    }
    // The root is checked first because indexing a JSON value that is not an object would throw.
    if (!root.isObject() || !root["fonts"].isObject()) {
        log("TextRenderer: font map \"%s\" is not a font map", file.c_str());
        return false;
    }
    std::vector<Face> extra;
    // Keeps the first appearance of a face, so a duplicate never moves a font down the chain.
    auto addFallback = [&](const Face& f) {
        for (const Face& have : extra)
            if (have.path == f.path && have.index == f.index) return;
        extra.push_back(f);
    };
    const Json::Value& fonts = root["fonts"];
    // Reading a member of the wrong kind would throw: such members are skipped.
    auto odd = [&](const std::string& name, const char* what) {
        log("TextRenderer: font map \"%s\": \"%s\" has a %s that is not one, skipped", file.c_str(),
            name.c_str(), what);
    };
    for (const std::string& name : fonts.getMemberNames()) {
        const Json::Value& entry = fonts[name];
        if (!entry.isObject()) continue;
        const Json::Value& fileName = entry["file"];
        const Json::Value& index = entry["index"];
        // A missing member reads as null, which is allowed. An entry may therefore list fallbacks
        // alone, and an entry with a bad file name or index still has its fallbacks read below.
        if (!fileName.isNull() && !fileName.isString()) {
            odd(name, "file name");
        } else if (!index.isNull() && !index.isInt()) {
            odd(name, "face index");
        } else if (fileName.isString()) {
            std::string full = files.fullPathForFilename(fileName.asString());
            // A file that is not found leaves the name as it was, so resolve can still try its
            // other ways.
            if (!full.empty()) fontMap_[name] = {full, index.isInt() ? index.asInt() : 0};
        }
        const Json::Value& fb = entry["fallbacks"];
        if (!fb.isArray()) continue;
        for (const Json::Value& f : fb) {
            if (!f.isString()) {
                odd(name, "fallback file name");
                continue;
            }
            std::string path = files.fullPathForFilename(f.asString());
            if (!path.empty()) addFallback({path, 0});
        }
    }
    // The map's fallbacks go ahead of the present chain: with A, B in place and C, A in the map,
    // the result is C, A, B.
    for (const Face& f : fallbacks_) addFallback(f);
    fallbacks_ = std::move(extra);
    return true;
}

TextRenderer::Face TextRenderer::resolve(const std::string& name) {
    if (!fontMapTried_) {
        // The map ships with the resources; without them the Debian fonts stand in.
        fontMapTried_ = true;
        if (FileUtils::getInstance().isFileExist("fonts/fonts.json"))
            loadFontMap("fonts/fonts.json");
    }
    auto it = fontMap_.find(name);
    if (it != fontMap_.end()) return it->second;
    FileUtils& files = FileUtils::getInstance();
    // "exo.ttf" is looked for as "fonts/exo.ttf" first and then as "exo.ttf".
    for (const std::string& candidate : {"fonts/" + name, name}) {
        std::string full = files.fullPathForFilename(candidate);
        if (!full.empty()) return {full, 0};
    }
    // Until the game ships its own font files, Debian's stand in: a bold
    // monospace for the console-like names, the sans face for the rest.
    std::string lower = lowercase(name);
    // Matches anywhere in the name, whatever its case: "Consolas-Bold.otf" gets the monospace
    // face.
    if (lower.find("consolas") != std::string::npos || lower.find("mono") != std::string::npos)
        return {kMonoBold, 0};
    return {kSans, 0};
}

}  // namespace eng
