#include "QvSparkle.h"

#include "render/TextureCache.h"

namespace {
// The preset is made with this many particles so that it keeps the preset's
// emission rate; only five of them live at once.
constexpr int kPresetParticles = 100;
constexpr int kLiveParticles = 5;
}  // namespace

QvSparkle* QvSparkle::create(int elementSize) {
    auto* s = new QvSparkle();
    if (!s->initWithTotalParticles(kPresetParticles)) {
        delete s;
        return nullptr;
    }
    s->setTexture(eng::TextureCache::getInstance().addImage("part.png"));  // logs a missing picture
    s->setEndColor({1, 1, 1, 0});
    s->setLife(1.0f);
    s->setTotalParticles(kLiveParticles);
    s->setSpeed(35.0f);
    s->setScale(static_cast<float>(elementSize) / 80.0f);
    s->setBlendAdditive(true);
    s->stopSystem();
    s->autorelease();
    return s;
}
