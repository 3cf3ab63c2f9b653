// A property list, as a sprite sheet (frames cut out of a texture) and as a
// particle emitter.
#include "FuzzSupport.h"
#include "base/Ref.h"
#include "render/Image.h"
#include "render/PropertyList.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/ParticleSystem.h"

namespace {
eng::Texture2D* sheetTexture() {
    // One texture serves every input; the static keeps the reference that new gave, so it lives as
    // long as the process.
    static eng::Texture2D* texture = [] {
        auto* t = new eng::Texture2D();
        t->initWithImage(eng::Image(64, 64));
        return t;
    }();
    return texture;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = qvfuzz::bytes(data, size);
    if (auto root = eng::PropertyList::parse(std::string(text), "fuzz.plist");
        root && root->isDict()) {
        auto* emitter = new eng::ParticleSystem();
        // Only an emitter that accepted the dictionary is stepped, three frames of a sixtieth of a
        // second; accepted or not, it is released below.
        if (emitter->initWithDictionary(*root, "", "fuzz.plist"))
            for (int frame = 0; frame < 3; ++frame) emitter->update(1.0f / 60);
        emitter->release();
    }
    const std::string path = qvfuzz::put("sheet_fuzz.plist", text);
    auto& sheets = eng::SpriteFrameCache::getInstance();
    sheets.addSpriteFramesWithFile(path, sheetTexture());
    // The cache is shared by the whole process, so frames of this input would otherwise still be
    // there for the next one.
    sheets.removeSpriteFrames();
    // No main loop runs here to drain the pool, so autoreleased objects would pile up from input
    // to input.
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
