/*
 * Hands out one shared texture per picture file and keeps it alive until it is removed. Finished
 * textures sit in textures_, pictures a worker is still decoding in decoding_, both under the
 * file's full path; textures made from an Image sit in textures_ under the caller's key.
 * preloadImage starts a decode, and the next addImage of that file takes the result out and builds
 * the texture on its own thread. Workers touch only their own data and no lock guards the maps, so
 * calls belong on one thread.
 */
#include "render/TextureCache.h"

#include "base/Log.h"
#include "render/Image.h"
#include "services/FileUtils.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::keyFor(const std::string& nameOrKey) const {
    // A cached key wins over a file lookup, so a key given with an Image is found though no file
    // has that name. A name that leads to no file comes back unchanged.
    if (textures_.count(nameOrKey)) return nameOrKey;
    std::string full = FileUtils::getInstance().fullPathForFilename(nameOrKey);
    return full.empty() ? nameOrKey : full;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        log("TextureCache: image \"%s\" not found", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second.get();
    if (auto pending = decoding_.find(full); pending != decoding_.end()) {
        // get() blocks until the worker has finished. It works once per future, so the entry is
        // dropped whether or not the decode succeeded.
        std::optional<Image> decoded = pending->second.get();
        decoding_.erase(pending);
        if (decoded && !decoded->empty()) {
            RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
            // Read first, as releasePixels takes the pixels out of the image and the order in
            // which call arguments are evaluated is not fixed.
            const int width = decoded->width(), height = decoded->height();
            const bool premultiplied = decoded->hasPremultipliedAlpha();
            // The texture takes the decoded pixels over: a whole sheet is
            // not copied on the main thread.
            if (texture->initWithPixels(decoded->releasePixels(), width, height, premultiplied)) {
                textures_[full] = texture;
                return texture.get();
            }
        }
        // Decoded again below, so that the failure is told as usual.
    }
    auto bytes = FileUtils::readFile(full);
    if (!bytes) return nullptr;
    Image image;
    if (!image.initWithPngData(bytes->data(), bytes->size(), "\"" + name + "\"")) return nullptr;
    image.premultiplyAlpha();
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    textures_[full] = texture;
    return texture.get();
}

void TextureCache::preloadImage(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty() || textures_.count(full) || decoding_.count(full)) return;
    auto bytes = FileUtils::readFile(full);
    if (!bytes) return;
    // The async policy forces a thread; the default one may put the work off until get(). The
    // bytes move into the task, so it depends on nothing local.
    decoding_[full] =
        std::async(std::launch::async, [data = std::move(*bytes)]() -> std::optional<Image> {
            Image image;
            if (!image.decodePng(data.data(), data.size())) return {};
            image.premultiplyAlpha();
            return image;
        });
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    textures_[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& nameOrKey) const {
    auto it = textures_.find(keyFor(nameOrKey));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& nameOrKey) {
    textures_.erase(keyFor(nameOrKey));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    decoding_.clear();  // waits for any decode still running
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
