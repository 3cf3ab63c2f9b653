/*
 * Reads sprite sheets into a table of frames by name and remembers, by full plist path, which
 * names came from which sheet. A load resolves the path, parses the property list, settles on a
 * texture and then turns the entries one at a time into frames, skipping the unusable ones.
 * Removal by file works from the sheet records, while frames added by hand enter the name table
 * alone. Lookups hand out plain pointers to frames the table holds, so a caller who keeps one must
 * retain it.
 */
#include "render/SpriteFrameCache.h"

#include "base/Log.h"
#include "render/PropertyList.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
// Keeps the trailing slash so that a file name can be appended directly: "res/ui/menu.plist" gives
// "res/ui/". A path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot starts an extension only after the last slash, so "v1.2/menu" stays whole while
// "menu.plist" becomes "menu".
std::string withoutExtension(const std::string& name) {
    auto dot = name.find_last_of('.');
    auto slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

std::string str(const PlistValue* dict, const char* key) {
    const PlistValue* v = PlistValue::member(dict, key);
    return v ? v->asString() : std::string();
}
// A missing key reads as 0. Format 0 in readFrame relies on this: absent offsets mean no shift,
// and an absent original size falls back to the rectangle's.
float num(const PlistValue* dict, const char* key) {
    const PlistValue* v = PlistValue::member(dict, key);
    return v ? static_cast<float>(v->asNumber()) : 0.f;
}

// One frame's description in any of the tools' formats; false when its
// rectangle is missing or unusable.
bool readFrame(const PlistValue& d, Rect& rect, bool& rotated, Vec2& offset, Size& original) {
    // Reset here because format 0 has no rotation key and would otherwise leave the caller's value
    // in place.
    rotated = false;
    offset = {};
    if (d.get("frame")) {  // formats 1 and 2
        auto r = PropertyList::parseRect(str(&d, "frame"));
        if (!r) return false;
        rect = *r;
        if (const PlistValue* v = d.get("rotated")) rotated = v->asBool();
        offset = PropertyList::parsePoint(str(&d, "offset")).value_or(Vec2());
        // Without a usable original size the picture counts as untrimmed and its own size is
        // taken.
        original = PropertyList::parseSize(str(&d, "sourceSize")).value_or(rect.size);
    } else if (d.get("textureRect")) {  // format 3
        auto r = PropertyList::parseRect(str(&d, "textureRect"));
        if (!r) return false;
        rect = *r;
        if (const PlistValue* v = d.get("textureRotated")) rotated = v->asBool();
        offset = PropertyList::parsePoint(str(&d, "spriteOffset")).value_or(Vec2());
        original = PropertyList::parseSize(str(&d, "spriteSourceSize")).value_or(rect.size);
    } else if (d.get("x") && d.get("width")) {  // format 0
        rect = Rect(num(&d, "x"), num(&d, "y"), num(&d, "width"), num(&d, "height"));
        offset = Vec2(num(&d, "offsetX"), num(&d, "offsetY"));
        original = Size(num(&d, "originalWidth"), num(&d, "originalHeight"));
        // One bad side replaces both: an original of 0 x 50 becomes the rectangle's size.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
    } else {
        return false;
    }
    // Applies to all the formats. The far edges are checked in load, where the texture's size is
    // known.
    return rect.size.width > 0 && rect.size.height > 0 && rect.origin.x >= 0 && rect.origin.y >= 0;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return load(plist, texture);
}

// Both public overloads end here; a null texture asks for the one the sheet names. Every failure
// returns before either map is written, so the frames already known stay as they were.
bool SpriteFrameCache::load(const std::string& plist, Texture2D* texture) {
    std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    if (full.empty()) {
        log("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
        return false;
    }
    if (auto loaded = framesOfSheet_.find(full); loaded != framesOfSheet_.end()) {
        bool complete = true;
        for (const std::string& name : loaded->second) complete = complete && frames_.count(name);
        if (complete) return true;  // otherwise some were dropped as unused: read it again
    }
    auto root = PropertyList::parseFile(full);
    if (!root) return false;  // the parser has said why
    // Points into root, which has to stay alive until the loop below is done.
    const PlistValue* frames = root->get("frames");
    if (!frames || !frames->isDict()) {
        log("SpriteFrameCache: sheet \"%s\" has no frames", plist.c_str());
        return false;
    }
    if (!texture) {
        const PlistValue* meta = root->get("metadata");
        std::string textureName = str(meta, "realTextureFileName");
        if (textureName.empty()) textureName = str(meta, "textureFileName");
        // With no name in the metadata, "ui/menu.plist" gives "menu.png". For a plist without a
        // slash, npos + 1 wraps to 0 and the whole name is kept.
        if (textureName.empty())
            textureName = withoutExtension(plist.substr(plist.find_last_of('/') + 1)) + ".png";
        // Beside the plist, whatever search path found it.
        texture = TextureCache::getInstance().addImage(folderOf(full) + textureName);
        if (!texture) {
            log("SpriteFrameCache: sheet \"%s\" has no texture \"%s\"", plist.c_str(),
                textureName.c_str());
            return false;
        }
    }
    std::set<std::string> names;
    int skipped = 0;
    for (const auto& [name, desc] : frames->dict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!desc.isDict() || !readFrame(desc, rect, rotated, offset, original)) {
            ++skipped;
            continue;
        }
        // A frame that reaches outside its texture would sample its neighbours
        // or nothing: it is left out like a broken one.
        float w = rotated ? rect.size.height : rect.size.width;
        float h = rotated ? rect.size.width : rect.size.height;
        // A turned 100 x 40 picture at (10, 20) covers 40 x 100 texels, so the texture must be at
        // least 50 x 120. Ending exactly on the edge is allowed.
        if (rect.origin.x + w > texture->pixelsWide() ||
            rect.origin.y + h > texture->pixelsHigh()) {
            ++skipped;
            continue;
        }
        // A name already in the table is replaced, whichever sheet or caller it came from.
        frames_[name] = SpriteFrame::create(texture, rect, rotated, offset, original);
        names.insert(name);
    }
    if (skipped)
        log("SpriteFrameCache: sheet \"%s\": %d broken frame(s) left out", plist.c_str(), skipped);
    // Holds just the names stored above. Skipped frames do not make the load fail.
    framesOfSheet_[full] = std::move(names);
    return true;
}

// A null frame is ignored, and an existing name is replaced. No sheet record is made for the name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesOfSheet_.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    // An unresolved path comes back empty, and load never records an empty path, so the search
    // then finds nothing.
    auto it = framesOfSheet_.find(full);
    if (it == framesOfSheet_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    framesOfSheet_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one means the table's own reference is the last, so nobody else holds the
        // frame.
        if (it->second->getReferenceCount() == 1) {
            for (auto& [sheet, names] : framesOfSheet_) names.erase(it->first);
            // Erasing invalidates this iterator, so the loop goes on from the one erase returns.
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
