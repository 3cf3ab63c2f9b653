#pragma once
// Textures by file name, loaded once. Keyed by the file's full path, so two
// names of one file share a texture.
#include <future>
#include <map>
#include <optional>
#include <string>

#include "base/RefPtr.h"
#include "render/Image.h"
#include "render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of a PNG found through FileUtils, premultiplied. Null (one
    // log line naming the file) when it is missing or cannot be decoded; a
    // failed name is tried again on the next call.
    Texture2D* addImage(const std::string& name);
    // Starts decoding a PNG on a worker thread, so that a later addImage of
    // it only waits for what is left (a big sheet decoding while the GL
    // context starts). Nothing happens for a missing file or one already
    // cached or on its way; a picture that fails to decode is decoded again,
    // with its log line, by addImage.
    void preloadImage(const std::string& name);
    // Caches a texture made from `image` under `key` (replacing an older one).
    Texture2D* addImage(const Image& image, const std::string& key);
    // The cached texture of a name or key, null when there is none (no log).
    Texture2D* getTextureForKey(const std::string& nameOrKey) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& nameOrKey);
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& nameOrKey) const;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, std::future<std::optional<Image>>> decoding_;
};

}  // namespace eng
