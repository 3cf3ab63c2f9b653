#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "render/PropertyList.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// A uniform draw in [-1, 1] from the platform generator.
float minus1To1() {
    return static_cast<float>(random48()) / 2147483647.f * 2.f - 1.f;
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

Color4F drawColor(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * minus1To1()), clamp01(base.g + var.g * minus1To1()),
            clamp01(base.b + var.b * minus1To1()), clamp01(base.a + var.a * minus1To1())};
}

// The picture every preset starts with, when the game ships it.
Texture2D* defaultTexture() {
    if (!FileUtils::getInstance().isFileExist("part.png")) return nullptr;
    return TextureCache::getInstance().addImage("part.png");
}

template <class T>
T* make(int count) {
    auto* p = new T();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return make<ParticleSystem>(count);
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    totalParticles_ = std::max(0, count);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(totalParticles_));
    active_ = true;
    elapsed_ = emitCounter_ = 0;
    positionType_ = ParticlePositionType::Free;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::optional<PlistValue> root =
        PropertyList::parseFile(plistFile);  // logs a missing or broken file
    if (!root) return false;
    if (!root->isDict()) {
        log("ParticleSystem: \"%s\" holds no emitter", plistFile.c_str());
        return false;
    }
    std::size_t slash = plistFile.rfind('/');
    return initWithDictionary(
        *root, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1), plistFile);
}

namespace {

bool isBlendFactor(double v) {
    for (BlendFactor f :
         {BlendFactor::Zero, BlendFactor::One, BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor,
          BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::DstAlpha,
          BlendFactor::OneMinusDstAlpha, BlendFactor::DstColor, BlendFactor::OneMinusDstColor})
        if (v == static_cast<double>(f)) return true;
    return false;
}

}  // namespace

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& dir,
                                        const std::string& source) {
    const std::string name =
        !source.empty() ? source
                        : (d.get("configName") ? d.get("configName")->asString() : std::string());
    // What the file holds that the emitter cannot take is replaced, and said
    // once for the whole file.
    std::string fixed;
    auto note = [&fixed](const std::string& what) { fixed += (fixed.empty() ? "" : ", ") + what; };
    auto raw = [&](const char* key, double fallback) {
        const PlistValue* v = d.get(key);
        double x = v ? v->asNumber(fallback) : fallback;
        if (std::isfinite(x)) return x;
        note(std::string(key) + " is not a finite number");
        return fallback;
    };
    auto num = [&](const char* key, double fallback = 0) {
        double x = raw(key, fallback);
        if (std::fabs(x) <= std::numeric_limits<float>::max()) return static_cast<float>(x);
        note(std::string(key) + " is out of range");
        return static_cast<float>(fallback);
    };
    const double wanted = raw("maxParticles", 0);
    if (!(wanted >= 1)) {
        log("ParticleSystem: emitter \"%s\" has no particles", name.c_str());
        return false;
    }
    int total = kMaxParticles;
    if (wanted > kMaxParticles)
        note("maxParticles " + std::to_string(static_cast<long long>(std::min(wanted, 1e18))) +
             " is more than the " + std::to_string(kMaxParticles) + " one draw can take");
    else
        total = static_cast<int>(wanted);
    if (!initWithTotalParticles(total)) return false;
    auto blendFactor = [&](const char* key, BlendFactor fallback) {
        double v = raw(key, static_cast<double>(fallback));
        if (isBlendFactor(v)) return static_cast<BlendFactor>(static_cast<std::uint32_t>(v));
        note(std::string(key) + " is not a blend factor");
        return fallback;
    };
    angle_ = num("angle");
    angleVar_ = num("angleVariance");
    duration_ = num("duration", -1);
    blend_ = {blendFactor("blendFuncSource", BlendFactor::One),
              blendFactor("blendFuncDestination", BlendFactor::OneMinusSrcAlpha)};
    startColor_ = {num("startColorRed"), num("startColorGreen"), num("startColorBlue"),
                   num("startColorAlpha")};
    startColorVar_ = {num("startColorVarianceRed"), num("startColorVarianceGreen"),
                      num("startColorVarianceBlue"), num("startColorVarianceAlpha")};
    endColor_ = {num("finishColorRed"), num("finishColorGreen"), num("finishColorBlue"),
                 num("finishColorAlpha")};
    endColorVar_ = {num("finishColorVarianceRed"), num("finishColorVarianceGreen"),
                    num("finishColorVarianceBlue"), num("finishColorVarianceAlpha")};
    startSize_ = num("startParticleSize");
    startSizeVar_ = num("startParticleSizeVariance");
    endSize_ = num("finishParticleSize");
    endSizeVar_ = num("finishParticleSizeVariance");
    setPosition(num("sourcePositionx"), num("sourcePositiony"));
    posVar_ = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    startSpin_ = num("rotationStart");
    startSpinVar_ = num("rotationStartVariance");
    endSpin_ = num("rotationEnd");
    endSpinVar_ = num("rotationEndVariance");
    mode_ = num("emitterType") == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    gravity_ = {num("gravityx"), num("gravityy")};
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    startRadius_ = num("maxRadius");
    startRadiusVar_ = num("maxRadiusVariance");
    endRadius_ = num("minRadius");
    endRadiusVar_ = num("minRadiusVariance");
    rotatePerSecond_ = num("rotatePerSecond");
    rotatePerSecondVar_ = num("rotatePerSecondVariance");
    life_ = num("particleLifespan");
    lifeVar_ = num("particleLifespanVariance");
    // A file with no lifespan would divide by zero: it then emits its whole
    // pool within one frame instead.
    emissionRate_ = static_cast<float>(totalParticles_) / std::max(life_, 1.0f / 60.0f);
    if (!fixed.empty())
        log("ParticleSystem: \"%s\": %s; used what the emitter can take", name.c_str(),
            fixed.c_str());

    if (const PlistValue* tex = d.get("textureFileName")) {
        std::string name = tex->asString();
        FileUtils& files = FileUtils::getInstance();
        std::string found = files.isFileExist(dir + name) ? dir + name : name;
        if (!name.empty())
            texture_ = TextureCache::getInstance().addImage(found);  // logs a missing picture
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setTotalParticles(int count) {
    totalParticles_ = std::max(0, count);
    if (static_cast<int>(particles_.size()) > totalParticles_)
        particles_.resize(static_cast<std::size_t>(totalParticles_));
}

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        blend_ = BlendFunc::additive();
    } else {
        blend_ = (!texture_ || texture_->hasPremultipliedAlpha())
                     ? BlendFunc::alphaPremultiplied()
                     : BlendFunc::alphaNonPremultiplied();
    }
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    pendingSteps_.clear();
}

Vec2 ParticleSystem::currentOrigin() const {
    switch (positionType_) {
        case ParticlePositionType::Free:
            return convertToWorldSpace({0, 0});
        case ParticlePositionType::Relative:
            return position_;
        case ParticlePositionType::Grouped:
            break;
    }
    return {};
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * minus1To1());
    p.pos = sourcePosition_ + Vec2{posVar_.x * minus1To1(), posVar_.y * minus1To1()};
    Color4F start = drawColor(startColor_, startColorVar_);
    Color4F end = drawColor(endColor_, endColorVar_);
    p.color = start;
    // A particle born dead never changes: no division by its zero life.
    const float inv = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    float startSize = std::max(0.f, startSize_ + startSizeVar_ * minus1To1());
    p.size = startSize;
    if (endSize_ == kParticleStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.f, endSize_ + endSizeVar_ * minus1To1());
        p.deltaSize = (endSize - startSize) * inv;
    }
    float startSpin = startSpin_ + startSpinVar_ * minus1To1();
    float endSpin = endSpin_ + endSpinVar_ * minus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;
    p.startPos = currentOrigin();

    const float a = (angle_ + angleVar_ * minus1To1()) * kDegToRad;
    if (mode_ == ParticleEmitterMode::Gravity) {
        float s = speed_ + speedVar_ * minus1To1();
        p.dir = Vec2{std::cos(a), std::sin(a)} * s;
        p.radialAccel = radialAccel_ + radialAccelVar_ * minus1To1();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * minus1To1();
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * minus1To1();
        float endRadius = endRadius_ == kParticleStartRadiusEqualToEndRadius
                              ? startRadius
                              : endRadius_ + endRadiusVar_ * minus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * minus1To1()) * kDegToRad;
    }
    // It takes the step it is born in, as every particle alive then does.
    p.stepsTaken = static_cast<int>(pendingSteps_.size());
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        if (!isFull()) emitCounter_ += dt;
        while (!isFull() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kParticleDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    // Too long a wait costs memory: everyone catches up now and then.
    constexpr std::size_t kMaxPendingSteps = 1024;
    if (pendingSteps_.size() >= kMaxPendingSteps) catchUp();
    pendingSteps_.push_back(dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter: the last takes the dead one's place.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        ++i;
    }
    if (particles_.empty()) pendingSteps_.clear();

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && parent_) {
        // Removing ourselves may free us: nothing of ours is touched afterwards.
        unscheduleUpdate();
        parent_->removeChild(this, true);
    }
}

namespace {

using Particle = ParticleSystem::Particle;

// One step of dt for a particle of an emitter in gravity mode (gx, gy its
// gravity) or in radius mode: where it goes, its colour, size and spin.
template <bool kGravity>
inline void stepParticle(Particle& p, float dt, float gx, float gy) {
    if constexpr (kGravity) {
        const float px = p.pos.x, py = p.pos.y;
        const float l = std::sqrt(px * px + py * py);
        float rx = 0, ry = 0;
        if (l > 0) {
            rx = px / l;
            ry = py / l;
        }
        // radial · its acceleration + tangential · its acceleration + gravity
        const float ax = rx * p.radialAccel + -ry * p.tangentialAccel + gx;
        const float ay = ry * p.radialAccel + rx * p.tangentialAccel + gy;
        p.dir.x += ax * dt;
        p.dir.y += ay * dt;
        p.pos.x += p.dir.x * dt;
        p.pos.y += p.dir.y * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Every particle takes the steps it has not taken yet, in order.
template <bool kGravity>
void catchUpAll(Particle* particles, std::size_t count, const float* steps, int stepCount, float gx,
                float gy) {
    for (std::size_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        for (int k = p.stepsTaken; k < stepCount; ++k) stepParticle<kGravity>(p, steps[k], gx, gy);
        p.stepsTaken = 0;
    }
}

}  // namespace

void ParticleSystem::catchUp() const {
    if (pendingSteps_.empty()) return;
    const int steps = static_cast<int>(pendingSteps_.size());
    if (mode_ == ParticleEmitterMode::Gravity)
        catchUpAll<true>(particles_.data(), particles_.size(), pendingSteps_.data(), steps,
                         gravity_.x, gravity_.y);
    else
        catchUpAll<false>(particles_.data(), particles_.size(), pendingSteps_.data(), steps, 0, 0);
    pendingSteps_.clear();
}

void ParticleSystem::moveParticle(Particle& p, float dt) const {
    if (mode_ == ParticleEmitterMode::Gravity)
        stepParticle<true>(p, dt, gravity_.x, gravity_.y);
    else
        stepParticle<false>(p, dt, 0, 0);
}

namespace {

// What a particle's quad is worked out from that is the same for the whole
// emitter.
struct QuadFrame {
    float ox, oy;          // the emitter's origin (free and relative particles)
    float ba, bb, bc, bd;  // back into the emitter's space
    float opacity;
    bool premultiply;
};

// v clamped to 0..1, times 255, rounded half away from zero as lround does:
// the whole part and one more where the fraction (exact in float) is at least
// a half, without branches or the library call.
inline std::uint8_t colourByte(float v) {
    const float f = std::min(std::max(v, 0.f), 1.f) * 255;
    const int whole = static_cast<int>(f);
    return static_cast<std::uint8_t>(whole + (f - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// The particles' quads written in place. Free and relative particles stay
// where they were born while the emitter moves on: its move since then is
// measured in the world (or the parent) and taken back into the emitter's own
// space, which may be scaled or turned.
template <bool kGrouped>
void buildQuads(const Particle* particles, std::size_t count, const QuadFrame f, Quad* out) {
    for (std::size_t i = 0; i < count; ++i, ++out) {
        const Particle& p = particles[i];
        float cx = p.pos.x, cy = p.pos.y;
        if constexpr (!kGrouped) {
            const float dx = f.ox - p.startPos.x, dy = f.oy - p.startPos.y;
            cx = cx - (f.ba * dx + f.bc * dy);
            cy = cy - (f.bb * dx + f.bd * dy);
        }
        const float a = std::clamp(p.color.a, 0.f, 1.f) * f.opacity;
        const float m = f.premultiply ? a : 1.f;
        const Color4B col{colourByte(p.color.r * m), colourByte(p.color.g * m),
                          colourByte(p.color.b * m), colourByte(a)};
        const float h = p.size * 0.5f;
        float cr = 1, sr = 0;
        if (p.rotation != 0) {
            const float r = -p.rotation * kDegToRad;  // positive rotation turns clockwise
            cr = std::cos(r);
            sr = std::sin(r);
        }
        const float hc = h * cr, hs = h * sr;
        // The corner (x, y) from the centre, turned: x·cr - y·sr, x·sr + y·cr,
        // with x and y each ±h.
        auto corner = [&](Vertex& v, float xc, float xs, float yc, float ys, float u, float w) {
            v.pos.x = cx + xc - ys;
            v.pos.y = cy + xs + yc;
            v.color = col;
            v.uv.x = u;
            v.uv.y = w;
        };
        corner(out->bl, -hc, -hs, -hc, -hs, 0, 1);
        corner(out->br, hc, hs, -hc, -hs, 1, 1);
        corner(out->tl, -hc, -hs, hc, hs, 0, 0);
        corner(out->tr, hc, hs, hc, hs, 1, 0);
    }
}

}  // namespace

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || particles_.empty()) return;
    const Material material{texture_.get(), blend_,
                            texture_ ? ShaderKind::TextureColor : ShaderKind::Color};
    if (renderer->discardsVertices()) {
        // Only the count is seen: one quad a particle, corners left unworked.
        renderer->drawQuads(material, nullptr, static_cast<int>(particles_.size()), nodeToWorld);
        return;
    }
    catchUp();
    const std::size_t count = particles_.size();
    // Only ever grown: the quads are written in place every frame.
    if (quads_.size() < count) quads_.resize(count);
    const Vec2 origin = currentOrigin();
    AffineTransform back;
    if (positionType_ == ParticlePositionType::Free)
        back = getWorldToNodeTransform();
    else if (positionType_ == ParticlePositionType::Relative)
        back = getParentToNodeTransform();
    const QuadFrame frame{origin.x,
                          origin.y,
                          back.a,
                          back.b,
                          back.c,
                          back.d,
                          displayedOpacity_ / 255.f,
                          !texture_ || texture_->hasPremultipliedAlpha()};
    if (positionType_ == ParticlePositionType::Grouped)
        buildQuads<true>(particles_.data(), count, frame, quads_.data());
    else
        buildQuads<false>(particles_.data(), count, frame, quads_.data());
    renderer->drawQuads(material, quads_.data(), static_cast<int>(count), nodeToWorld);
}

// ---- presets ----

ParticleRain* ParticleRain::createWithTotalParticles(int count) {
    return make<ParticleRain>(count);
}

bool ParticleRain::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    const Size win = Director::getInstance().getWinSize();
    duration_ = kParticleDurationInfinity;
    mode_ = ParticleEmitterMode::Gravity;
    gravity_ = {10, -10};
    radialAccel_ = 0;
    radialAccelVar_ = 1;
    tangentialAccel_ = 0;
    tangentialAccelVar_ = 1;
    speed_ = 130;
    speedVar_ = 30;
    angle_ = -90;
    angleVar_ = 5;
    setPosition(win.width / 2, win.height);
    posVar_ = {win.width / 2, 0};
    life_ = 4.5f;
    lifeVar_ = 0;
    startSize_ = 4;
    startSizeVar_ = 2;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = 20;
    startColor_ = {0.7f, 0.8f, 1.0f, 1.0f};
    startColorVar_ = {0, 0, 0, 0};
    endColor_ = {0.7f, 0.8f, 1.0f, 0.5f};
    endColorVar_ = {0, 0, 0, 0};
    texture_ = defaultTexture();
    setBlendAdditive(false);
    return true;
}

ParticleFlower* ParticleFlower::createWithTotalParticles(int count) {
    return make<ParticleFlower>(count);
}

bool ParticleFlower::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    const Size win = Director::getInstance().getWinSize();
    duration_ = kParticleDurationInfinity;
    mode_ = ParticleEmitterMode::Gravity;
    gravity_ = {0, 0};
    speed_ = 80;
    speedVar_ = 10;
    radialAccel_ = -60;
    radialAccelVar_ = 0;
    tangentialAccel_ = 15;
    tangentialAccelVar_ = 0;
    angle_ = 90;
    angleVar_ = 360;
    setPosition(win.width / 2, win.height / 2);
    posVar_ = {0, 0};
    life_ = 4;
    lifeVar_ = 1;
    startSize_ = 30;
    startSizeVar_ = 10;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = static_cast<float>(totalParticles_) / life_;
    startColor_ = {0.5f, 0.5f, 0.5f, 1.0f};
    startColorVar_ = {0.5f, 0.5f, 0.5f, 0.5f};
    endColor_ = {0, 0, 0, 1};
    endColorVar_ = {0, 0, 0, 0};
    texture_ = defaultTexture();
    setBlendAdditive(true);
    return true;
}

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int count) {
    return make<ParticleExplosion>(count);
}

bool ParticleExplosion::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    const Size win = Director::getInstance().getWinSize();
    duration_ = 0.1f;
    mode_ = ParticleEmitterMode::Gravity;
    gravity_ = {0, 0};
    speed_ = 70;
    speedVar_ = 40;
    radialAccel_ = 0;
    tangentialAccel_ = 0;
    angle_ = 90;
    angleVar_ = 360;
    setPosition(win.width / 2, win.height / 2);
    posVar_ = {0, 0};
    life_ = 5;
    lifeVar_ = 2;
    startSize_ = 15;
    startSizeVar_ = 10;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = static_cast<float>(totalParticles_) / duration_;
    startColor_ = {0.7f, 0.1f, 0.2f, 1.0f};
    startColorVar_ = {0.5f, 0.5f, 0.5f, 0};
    endColor_ = {0.5f, 0.5f, 0.5f, 0};
    endColorVar_ = {0.5f, 0.5f, 0.5f, 0};
    texture_ = defaultTexture();
    setBlendAdditive(false);
    return true;
}

}  // namespace eng
