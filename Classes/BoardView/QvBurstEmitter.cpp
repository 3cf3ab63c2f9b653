#include "QvBurstEmitter.h"

#include "render/TextureCache.h"

namespace {
// Made with the preset's count so that it keeps the preset's emission rate;
// ten particles fly.
constexpr int kPresetParticles = 100;
constexpr int kLiveParticles = 10;
}  // namespace

QvBurstEmitter* QvBurstEmitter::create(int elementSize) {
    auto* b = new QvBurstEmitter();
    if (!b->initWithTotalParticles(kPresetParticles)) {
        delete b;
        return nullptr;
    }
    b->setTexture(eng::TextureCache::getInstance().addImage("part.png"));  // logs a missing picture
    b->setTotalParticles(kLiveParticles);
    b->setLife(2.0f);
    b->setSpeed(static_cast<float>((9 * elementSize) / 2));
    b->setScale(static_cast<float>(elementSize) / 80.0f);
    b->setBlendAdditive(true);
    b->stopSystem();
    b->autorelease();
    return b;
}

void QvBurstEmitter::detachFromParent() {
    // Kept alive by the pool; its update comes back when it enters a scene again.
    if (getParent()) removeFromParentAndCleanup(false);
}

void QvBurstEmitter::setBurstColor(const eng::Color4F& start) {
    setStartColor(start);
    setStartColorVar({0, 0, 0, 0});
    setEndColor({0, 0, 0, 0});
    setEndColorVar({0, 0, 0, 0});
}
