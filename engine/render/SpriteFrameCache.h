#pragma once
// Sprite frames by name, loaded from sheets: a property list describing the
// frames of a PNG beside it, as texture-packing tools write them (the current
// "frame"/"offset"/"rotated"/"sourceSize" keys, the older x/y/width/height
// ones, and the "textureRect"/"spriteOffset" variant).
#include <map>
#include <set>
#include <string>

#include "base/RefPtr.h"
#include "render/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the sheet; its texture is the metadata's
    // "realTextureFileName" or "textureFileName" looked up beside the plist
    // (the plist's name with ".png" when the metadata names none). A sheet
    // loaded before is not read again. False (one log line) on failure, with
    // the frames already known kept.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with a texture given by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null, with one log line naming the frame, when there is no such frame.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

    void removeSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    std::size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::set<std::string>> framesOfSheet_;  // full plist path → frame names
};

}  // namespace eng
