/*
 * Covers the window with one sprite whose texture wraps, so a small picture tiles across it;
 * without the picture the layer stays empty but is still created.
 */
#include "QvBaseBackground.h"

#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/Texture2D.h"
#include "scene/Sprite.h"

namespace {

// Doubles from 1 until v is reached: 640 gives 1024, 512 stays 512, and 0 gives 1.
float nextPowerOfTwo(float v) {
    float p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

QvBaseBackground* QvBaseBackground::create() {
    auto* layer = new QvBaseBackground();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A failed init comes before autorelease, so the layer has no other owner yet and is deleted
    // by hand.
    delete layer;
    return nullptr;
}

bool QvBaseBackground::init() {
    if (!eng::Layer::init()) return false;
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance().getWinSize();
    // The tile is drawn into a texture of its own so that it can repeat; the
    // sprite sheet's frame cannot.
    eng::Texture2D* tile = QvPlatformeManager::manager()->getTexture("tile_background.png", 0);
    if (!tile) {
        eng::log("QvBaseBackground: no tile_background picture; the background stays plain");
        return true;
    }
    eng::TexParams params;
    params.minFilter = params.magFilter = eng::TextureFilter::Linear;
    params.wrapS = params.wrapT = eng::TextureWrap::Repeat;
    tile->setTexParameters(params);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(
        tile, {0, 0, nextPowerOfTwo(win.width), nextPowerOfTwo(win.height)});
    // Reached only with a texture; the early return above leaves the layer childless.
    addChild(sprite);
    return true;
}

void QvBaseBackground::keyBackClicked() {
    eng::log("keyBackClicked");
}
