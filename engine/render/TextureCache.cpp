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
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace eng
