#include "QvPoolGridBackend.h"

#include <cstdint>
#include <vector>

#include "QvLevelManager.h"
#include "QvPictureComposer.h"
#include "QvPoolManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/Renderer.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/LabelTTF.h"
#include "scene/ProgressTimer.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "zelSoundManager.h"

namespace {

constexpr int kBonusStage = 20;

// Whether frames drawn from now on are shown or read (not so in a headless
// run that keeps no picture).
bool drawingIsSeen() {
    const eng::Renderer* renderer = eng::Director::getInstance().getRenderer();
    return renderer && renderer->showsFrames();
}

// A picture drawn once into a canvas of its size and read back as a texture
// of its own (upright), so it can repeat or be swept on its own. When the CPU
// can make it from the sheet's pixels, the same as drawn, it is made so: no
// drawing context, no read-back. Where frames are seen it is made at once on
// another thread (the picture node is the bake's own and the sheet's pixels
// are in memory, so nothing changes what it reads), and is ready for the
// first frame that shows it; elsewhere only once it is first needed, which a
// run that never shows it never pays for.
eng::Texture2D* bake(eng::Node* picture, eng::Size size) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    bool premultiplied = false, sheetInMemory = false;
    if (w > 0 && h > 0 && canComposeNodePicture(*picture, &premultiplied, &sheetInMemory)) {
        auto* texture = new eng::Texture2D();
        const bool made = texture->initWithPixelSource(
            w, h, premultiplied, [kept = eng::RefPtr<eng::Node>(picture), w, h] {
                eng::Image image;
                if (!composeNodePicture(*kept, w, h, image)) return std::vector<std::uint8_t>();
                return image.releasePixels();
            });
        if (made) {
            if (sheetInMemory && drawingIsSeen()) texture->makePixelsAhead();
            texture->autorelease();
            return texture;
        }
        texture->release();
    }
    eng::RenderTexture* rt =
        eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!rt) return nullptr;
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(picture);
    rt->end();
    return eng::Texture2D::createWithImage(rt->newImage(true));
}

}  // namespace

QvPoolGridBackend::QvPoolGridBackend(QvPoolManager* pools)
    : pools_(pools), glows_(pools), canvas_(pools ? pools->getRenderTexture() : nullptr) {}

void QvPoolGridBackend::beginCanvas() {
    if (canvas_) canvas_->beginWithClear(0, 0, 0, 0);
}

void QvPoolGridBackend::drawIntoCanvas(eng::Node* node) {
    if (canvas_) canvas_->drawNode(node);
}

void QvPoolGridBackend::endCanvas() {
    if (canvas_) canvas_->end();
}

eng::Node* QvPoolGridBackend::createCanvasSprite() {
    if (!canvas_ || !canvas_->getTexture()) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithTexture(canvas_->getTexture());
    // A render target's first row is its bottom one.
    if (sprite) sprite->setFlipY(true);
    return sprite;
}

eng::Node* QvPoolGridBackend::rain() {
    return pools_ ? pools_->getRainEmitter() : nullptr;
}

eng::Node* QvPoolGridBackend::createGridTile(int elementSize, eng::Size screen) {
    eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName("grid_tile");
    if (!picture) return nullptr;
    const eng::Size tileSize = picture->getContentSize();
    if (!(tileSize.width > 0) || !(tileSize.height > 0)) return nullptr;
    picture->setAnchorPoint({0, 0});
    eng::Texture2D* texture = bake(picture, tileSize);
    if (!texture) return nullptr;
    texture->setTexParameters({eng::TextureFilter::Linear, eng::TextureFilter::Linear,
                               eng::TextureWrap::Repeat, eng::TextureWrap::Repeat});
    // One tile per board cell, repeated over the whole screen.
    const float scale = static_cast<float>(elementSize) / tileSize.width;
    eng::Sprite* tile = eng::Sprite::createWithTexture(
        texture, eng::Rect(0, 0, screen.width / scale, screen.height / scale));
    if (!tile) return nullptr;
    tile->setScale(scale);
    tile->setAnchorPoint({0, 0});
    tile->setPosition(0, 0);
    // Lit by what is already in the canvas: bright where the canvas is opaque.
    tile->setBlendFunc({eng::BlendFactor::DstAlpha, eng::BlendFactor::One});
    return tile;
}

eng::Node* QvPoolGridBackend::createSprite(const std::string& frame) {
    return eng::Sprite::createWithSpriteFrameName(frame);
}

eng::Node* QvPoolGridBackend::createLabel(const std::string& text, const std::string& font,
                                          float size) {
    return eng::LabelTTF::create(text, font, size);
}

void QvPoolGridBackend::setLabelText(eng::Node* label, const std::string& text) {
    if (auto* ttf = dynamic_cast<eng::LabelTTF*>(label)) ttf->setString(text);
}

eng::Node* QvPoolGridBackend::createRays() {
    return pools_ ? pools_->creatRays() : nullptr;
}

eng::Texture2D* QvPoolGridBackend::comboFramePicture(eng::Size size) {
    if (comboFrame_ && comboFrameSize_ == size) return comboFrame_.get();
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName("combo_frame");
    if (!frame) return nullptr;
    eng::Scale9Sprite* frameSprite = eng::Scale9Sprite::createWithSpriteFrame(frame);
    if (!frameSprite) return nullptr;
    const eng::Size original = frameSprite->getOriginalSize();
    const float inset = original.height / 3;
    frameSprite->setCapInsets(
        eng::Rect(inset, inset, original.width - 2 * inset, original.height - 2 * inset));
    frameSprite->setAnchorPoint({0, 0});
    frameSprite->setPreferredSize(size);
    comboFrame_ = bake(frameSprite, size);
    comboFrameSize_ = size;
    return comboFrame_.get();
}

eng::Node* QvPoolGridBackend::createComboBar(eng::Size size, bool reverse) {
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    // Both bars sweep the same frame: one picture, made and uploaded once.
    eng::Texture2D* texture = comboFramePicture(size);
    if (!texture) return nullptr;
    eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::createWithTexture(texture));
    if (!bar) return nullptr;
    bar->setType(eng::ProgressTimerType::Radial);
    // Both sweep from 12 o'clock: one clockwise over the right half, one
    // counter-clockwise over the left, meeting at the bottom at 50 % each.
    bar->setReverseDirection(reverse);
    return bar;
}

eng::Node* QvPoolGridBackend::comboBarPicture(eng::Node* bar) {
    auto* timer = dynamic_cast<eng::ProgressTimer*>(bar);
    return timer ? timer->getSprite() : nullptr;
}

eng::Node* QvPoolGridBackend::createTutorialArrow() {
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance().spriteFrameByName("tutorial_arrow");
    if (!frame) return nullptr;
    eng::Scale9Sprite* arrow = eng::Scale9Sprite::createWithSpriteFrame(frame);
    if (!arrow) return nullptr;
    const eng::Size original = arrow->getOriginalSize();
    // The head and the foot keep their size; the shaft stretches.
    arrow->setCapInsets(eng::Rect(0, 20, original.width, original.height - 30));
    arrow->setPreferredSize({original.width, original.height * 1.7f});
    return arrow;
}

void QvPoolGridBackend::playSound(int package, int sound) {
    zelSoundManager::sharedSoundManager()->playSound(package, sound, false);
}

bool QvPoolGridBackend::isBonusStage() {
    return QvLevelManager::sharedLevelManager()->currentStage == kBonusStage;
}
