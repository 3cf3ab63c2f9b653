/*
 * Supplies the base device profile, whose layout values are plain constants behind virtual
 * methods, and turns a sprite-sheet frame into a free-standing image. getImage looks the frame up,
 * derives a scale from the asked width, draws one quad into an off-screen target and reads the
 * pixels back. It needs the frame cache filled and a renderer in place, and it returns an empty
 * image when the frame, the renderer or the target is missing.
 */
#include "QvResources.h"

#include <cmath>

#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"

int QvResources::getElementSize() const {
    return 60;
}
int QvResources::getMenuPadding() const {
    return 0;
}
int QvResources::getWidth() const {
    return 0;
}
int QvResources::getHeight() const {
    return 0;
}
std::string QvResources::convertResourcesName(const std::string& name) const {
    return name;
}

eng::Image QvResources::getImage(const std::string& name, int size) {
    const std::string frameName = QvPlatformeManager::frameNameFor(name);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    if (!frame) return {};  // the cache has written its line
    eng::Renderer* renderer = eng::Director::getInstance().getRenderer();
    if (!renderer) {
        eng::log("getImage: no renderer to draw %s", frameName.c_str());
        return {};
    }

    // The frame is drawn as its sprite would be, anchored at its lower-left
    // corner: the trimmed picture sits inside its untrimmed size, moved by its
    // offset, and the whole is scaled to the asked width.
    const eng::Size original = frame->getOriginalSize();
    const float scale = QvPlatformeManager::scaleForWidth(original.width, size);
    // The sides are rounded, not cut: a frame of 101 x 40 at a scale of 0.5 gets a target of 51 x
    // 20 pixels.
    const int width = static_cast<int>(std::lround(original.width * scale));
    const int height = static_cast<int>(std::lround(original.height * scale));
    eng::RefPtr<eng::RenderTarget> target = eng::RenderTarget::create(width, height);
    if (!target) return {};

    const eng::Rect& rect = frame->getRect();
    // Half the trimmed margin plus the offset places the picture: 100 wide, trimmed to 60 with an
    // offset of 5, it runs from 25 to 85.
    const float x0 = (original.width - rect.size.width) / 2 + frame->getOffset().x;
    const float y0 = (original.height - rect.size.height) / 2 + frame->getOffset().y;
    const float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    const eng::SpriteFrame::Corners uv = frame->textureCorners();
    const eng::Color4B white{255, 255, 255, 255};
    const eng::Quad quad{{{x0, y0}, white, uv.bl},
                         {{x1, y0}, white, uv.br},
                         {{x0, y1}, white, uv.tl},
                         {{x1, y1}, white, uv.tr}};
    eng::Material material;
    material.texture = frame->getTexture();
    const bool premultiplied = material.texture && material.texture->hasPremultipliedAlpha();
    material.blend = premultiplied ? eng::BlendFunc::alphaPremultiplied()
                                   : eng::BlendFunc::alphaNonPremultiplied();
    eng::AffineTransform toTarget;
    // The quad stays in unscaled frame units; this brings it to the size of the target, whose
    // sides used the same scale.
    toTarget.a = toTarget.d = scale;

    // Push and pop must stay paired: a return between them would leave later drawing going into
    // this target.
    renderer->pushRenderTarget(target.get(), eng::Color4F{0, 0, 0, 0});
    renderer->drawQuads(material, &quad, 1, toTarget);
    renderer->popRenderTarget();
    eng::Image image = renderer->readPixels(target.get(), true);
    image.setPremultipliedAlpha(premultiplied);
    return image;
}
