/*
 * Emits, ages and draws particles stored as one float array per field, with the living ones packed
 * into the first count_ slots. Each update() emits, takes its dt off the lifetimes at once and
 * queues that dt in pendingSteps_. Motion, colour, size and spin wait until catchUp() replays the
 * queue, which draw() and particles() request before they read the fields. A particle's
 * stepsTaken_ counts the queued steps it was born too late for, so the queue and those counts have
 * to be reset together. Settings come from a property list or from the presets at the end, which
 * run the base init first and then overwrite its fields.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "render/PropertyList.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// A uniform draw in [-1, 1] from the platform generator.
float minus1To1() {
    // A draw of 0 gives -1 and a draw of 2147483647 gives 1.
    return static_cast<float>(random48()) / 2147483647.f * 2.f - 1.f;
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Each channel gets its own draw, so a variance shifts the hue as well as the brightness. With
// base 0.5 and variance 0.5 a channel covers 0 to 1; a wider variance piles up at the ends because
// of the clamp. The braces fix the order of the draws: red, green, blue, alpha.
Color4F drawColor(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * minus1To1()), clamp01(base.g + var.g * minus1To1()),
            clamp01(base.b + var.b * minus1To1()), clamp01(base.a + var.a * minus1To1())};
}

// The picture every preset starts with, when the game ships it.
Texture2D* defaultTexture() {
    // A null result is a valid texture_: draw() then picks the plain colour shader.
    if (!FileUtils::getInstance().isFileExist("part.png")) return nullptr;
    return TextureCache::getInstance().addImage("part.png");
}

// The counterpart of CREATE_FUNC for classes whose init takes a count. Until autorelease() the
// object belongs to this function alone, so a failed init deletes it directly.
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

// Returns null when the file cannot be parsed, is not a dictionary or asks for less than one
// particle.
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

// Sets up an empty, active emitter and leaves rate, lifespan, colours and motion to the caller. A
// negative count becomes 0. The presets call this before setting their own fields, since it sets
// the position type and the anchor.
bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    totalParticles_ = std::max(0, count);
    count_ = 0;
    makeRoom(static_cast<std::size_t>(totalParticles_));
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
    // The directory keeps its slash so a picture name can be appended directly: "fx/fire.plist"
    // gives "fx/", and a bare "fire.plist" gives an empty prefix.
    std::size_t slash = plistFile.rfind('/');
    return initWithDictionary(
        *root, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1), plistFile);
}

namespace {

// The comparison is made in double, so fractions, negatives and huge numbers are refused before
// blendFactor casts the value to an unsigned integer.
bool isBlendFactor(double v) {
    for (BlendFactor f :
         {BlendFactor::Zero, BlendFactor::One, BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor,
          BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::DstAlpha,
          BlendFactor::OneMinusDstAlpha, BlendFactor::DstColor, BlendFactor::OneMinusDstColor})
        if (v == static_cast<double>(f)) return true;
    return false;
}

}  // namespace

// Fails only when maxParticles is missing or below 1, or when the base init fails. Any other value
// that cannot be used is replaced by its fallback and named in one log line at the end.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& dir,
                                        const std::string& source) {
    const std::string name =
        !source.empty() ? source
                        : (d.get("configName") ? d.get("configName")->asString() : std::string());
    // What the file holds that the emitter cannot take is replaced, and said
    // once for the whole file.
    std::string fixed;
    auto note = [&fixed](const std::string& what) { fixed += (fixed.empty() ? "" : ", ") + what; };
    // A missing key takes the fallback without a note; only a value that is present but infinite
    // or NaN is reported.
    auto raw = [&](const char* key, double fallback) {
        const PlistValue* v = d.get(key);
        double x = v ? v->asNumber(fallback) : fallback;
        if (std::isfinite(x)) return x;
        note(std::string(key) + " is not a finite number");
        return fallback;
    };
    // Narrowing a double beyond float's range is undefined, so 1e39 is caught here and replaced,
    // while 1e38 still passes.
    auto num = [&](const char* key, double fallback = 0) {
        double x = raw(key, fallback);
        if (std::fabs(x) <= std::numeric_limits<float>::max()) return static_cast<float>(x);
        note(std::string(key) + " is out of range");
        return static_cast<float>(fallback);
    };
    const double wanted = raw("maxParticles", 0);
    // 0.5 is refused here, while 1.9 passes and is cut to 1 below.
    if (!(wanted >= 1)) {
        log("ParticleSystem: emitter \"%s\" has no particles", name.c_str());
        return false;
    }
    // Starting from the cap means a count too large for an int is never cast to one. The 1e18
    // limit in the note does the same for long long, which ends near 9.2e18.
    int total = kMaxParticles;
    if (wanted > kMaxParticles)
        note("maxParticles " + std::to_string(static_cast<long long>(std::min(wanted, 1e18))) +
             " is more than the " + std::to_string(kMaxParticles) + " one draw can take");
    else
        total = static_cast<int>(wanted);
    // Has to succeed before the emission rate is worked out, because it sets totalParticles_.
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
    // The default pair suits premultiplied colours: the source is added as it is, over a
    // background dimmed by the source's alpha.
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
    // Only exactly 1 selects radius mode; a missing key or any other number means gravity.
    mode_ = num("emitterType") == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    gravity_ = {num("gravityx"), num("gravityy")};
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    // The file's maxRadius is where a particle starts and minRadius where it ends. With 100 and 20
    // and a life of 2 seconds the radius changes by -40 a second, so the particle spirals inwards.
    startRadius_ = num("maxRadius");
    startRadiusVar_ = num("maxRadiusVariance");
    endRadius_ = num("minRadius");
    endRadiusVar_ = num("minRadiusVariance");
    rotatePerSecond_ = num("rotatePerSecond");
    rotatePerSecondVar_ = num("rotatePerSecondVariance");
    // The lifespan also sets the emission rate below: 100 particles living 2 seconds are emitted
    // at 50 a second, which replaces them about as fast as they die. The variance plays no part in
    // the rate.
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
        // A picture beside the property list wins; otherwise the bare name is handed on as it
        // stands.
        std::string found = files.isFileExist(dir + name) ? dir + name : name;
        if (!name.empty())
            texture_ = TextureCache::getInstance().addImage(found);  // logs a missing picture
    }
    return true;
}

// The update timer exists only between onEnter() and onExit(). While the node is off the stage its
// timer queues no steps and takes no lifetime, so the particles resume where they stopped.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Lowering the limit drops the particles in the highest slots, which are not necessarily the
// oldest, since removeAt() mixes the order. The arrays keep their size, and emissionRate_ is left
// as it was.
void ParticleSystem::setTotalParticles(int count) {
    totalParticles_ = std::max(0, count);
    count_ = std::min(count_, static_cast<std::size_t>(totalParticles_));
    makeRoom(static_cast<std::size_t>(totalParticles_));
}

// Turning additive blending off consults the texture, so texture_ has to be set first. No texture
// counts as premultiplied, the same choice draw() makes for its colours.
void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        blend_ = BlendFunc::additive();
    } else {
        blend_ = (!texture_ || texture_->hasPremultipliedAlpha())
                     ? BlendFunc::alphaPremultiplied()
                     : BlendFunc::alphaNonPremultiplied();
    }
}

// Ends emission only. Living particles go on ageing in update(), which may remove the node once
// the last one is gone.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Drops the living particles at once. The queued steps go with them, so that a newborn's
// stepsTaken counts from an empty queue.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    count_ = 0;
    pendingSteps_.clear();
}

// Rounds up to a multiple of four, 5 to 8 for instance, because catchUp() loads and stores whole
// groups: with 5 particles its second group touches slots 4 to 7. Room is never given back.
// stepsTaken_ grows last, so its size vouches for the lanes as well.
void ParticleSystem::makeRoom(std::size_t count) {
    const std::size_t room = (count + 3) / 4 * 4;
    if (stepsTaken_.size() >= room) return;
    for (std::vector<float>& lane : lanes_) lane.resize(room);
    stepsTaken_.resize(room);
}

// The one list that pairs lanes with particle fields, used for reading by particleAt() and for
// writing by append(). A field left out here would be lost in both directions. P may be const,
// which is how append() passes its particle. stepsTaken is an integer and is copied separately by
// both callers.
template <class P, class Visit>
void ParticleSystem::eachLane(P& p, Visit&& visit) {
    visit(kPosX, p.pos.x);
    visit(kPosY, p.pos.y);
    visit(kStartX, p.startPos.x);
    visit(kStartY, p.startPos.y);
    visit(kRed, p.color.r);
    visit(kGreen, p.color.g);
    visit(kBlue, p.color.b);
    visit(kAlpha, p.color.a);
    visit(kDeltaRed, p.deltaColor.r);
    visit(kDeltaGreen, p.deltaColor.g);
    visit(kDeltaBlue, p.deltaColor.b);
    visit(kDeltaAlpha, p.deltaColor.a);
    visit(kSize, p.size);
    visit(kDeltaSize, p.deltaSize);
    visit(kRotation, p.rotation);
    visit(kDeltaRotation, p.deltaRotation);
    visit(kTimeToLive, p.timeToLive);
    visit(kDirX, p.dir.x);
    visit(kDirY, p.dir.y);
    visit(kRadialAccel, p.radialAccel);
    visit(kTangentialAccel, p.tangentialAccel);
    visit(kAngle, p.angle);
    visit(kDegreesPerSecond, p.degreesPerSecond);
    visit(kRadius, p.radius);
    visit(kDeltaRadius, p.deltaRadius);
}

ParticleSystem::Particle ParticleSystem::particleAt(std::size_t i) const {
    Particle p;
    eachLane(p, [this, i](Lane lane, float& v) { v = lanes_[lane][i]; });
    p.stepsTaken = stepsTaken_[i];
    return p;
}

// Does not compare count_ with totalParticles_; update() checks isFull() before it adds.
void ParticleSystem::append(const Particle& p) {
    makeRoom(count_ + 1);
    const std::size_t i = count_++;
    eachLane(p, [this, i](Lane lane, float v) { lanes_[lane][i] = v; });
    stepsTaken_[i] = p.stepsTaken;
}

// Removing slot 1 of 5 copies slot 4 into slot 1 and leaves 4 living. If i is the last slot it is
// copied onto itself and only the count changes. Slot i must be living, and afterwards holds a
// particle that a forward walk has not seen yet.
void ParticleSystem::removeAt(std::size_t i) {
    const std::size_t last = --count_;
    for (std::vector<float>& lane : lanes_) lane[i] = lane[last];
    stepsTaken_[i] = stepsTaken_[last];
}

// Returns a copy that the next call overwrites, so changes to it do not reach the emitter and a
// kept reference changes its contents. The catch-up comes first because the lanes may lag behind
// the lifetimes.
const std::vector<ParticleSystem::Particle>& ParticleSystem::particles() const {
    catchUp();
    seen_.clear();
    for (std::size_t i = 0; i < count_; ++i) seen_.push_back(particleAt(i));
    return seen_;
}

// The emitter's place in the space its particles are left behind in: the world for free ones, the
// parent for relative ones. Grouped particles move with the emitter, so they get zero, and
// buildQuads() does not look at it. The value is stored at birth and compared with a new one at
// drawing time.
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

// Each change over a lifetime is stored as a rate per second, end minus start over life: a size
// going from 30 to 10 in 4 seconds gets a deltaSize of -5.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * minus1To1());
    // Relative to the emitter's origin, not to the world. In radius mode the first replayed step
    // replaces this point with one on the circle.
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
    // The marker value means the size stays as drawn; no random number is used for the end size
    // then.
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

    // In gravity mode this is the direction of flight, in radius mode the starting place on the
    // circle.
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
        // Holds radians per second in spite of its name, because catchUp() adds it to an angle
        // that goes straight to cos and sin.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * minus1To1()) * kDegToRad;
    }
    // It takes the step it is born in, as every particle alive then does.
    p.stepsTaken = static_cast<int>(pendingSteps_.size());
    // With 3 steps queued stepsTaken is 3, so catchUp() passes over steps 0 to 2 and begins with
    // step 3, the one update() pushes after emitting.
    append(p);
}

// The order matters: emit first, then queue the step, then take it off the lifetimes. Newborns
// thereby share the current step with the older particles.
void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    // Without an emission rate elapsed_ stands still too, so the duration does not run out.
    if (active_ && emissionRate_ > 0) {
        // Seconds per particle. At 20 a second this is 0.05, so a dt of 0.12 from an empty counter
        // emits two and carries about 0.02 into the next frame.
        const float rate = 1.0f / emissionRate_;
        // No time is added while the pool is full; otherwise a long full spell would be followed
        // by a burst as soon as slots came free.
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
    // Catching up before the push keeps the indices right: a particle born this frame with a count
    // of 1024 sits out the whole queue, is set back to 0, and then takes the new step at index 0.
    if (pendingSteps_.size() >= kMaxPendingSteps) catchUp();
    pendingSteps_.push_back(dt);
    // Lifetimes are kept current so that deaths are known without a replay, and a particle that
    // dies never costs its waiting steps. catchUp() must therefore leave this lane alone.
    std::vector<float>& life = lanes_[kTimeToLive];
    for (std::size_t i = 0; i < count_;) {
        life[i] -= dt;
        if (life[i] <= 0) {
            // Order does not matter: the last takes the dead one's place.
            removeAt(i);
            // The index stays put because slot i now holds the former last particle, which has not
            // been aged yet.
            continue;
        }
        ++i;
    }
    // Nobody is left to replay the steps for, and the next newborn then starts counting from 0.
    if (count_ == 0) pendingSteps_.clear();

    if (!active_ && count_ == 0 && autoRemoveOnFinish_ && parent_) {
        // Removing ourselves may free us: nothing of ours is touched afterwards.
        unscheduleUpdate();
        parent_->removeChild(this, true);
    }
}

namespace {

// Four particles' values of one field, worked on together. Each lane does the
// very operations the one-particle formula does, in the same order, so the
// results are the same to the bit.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

// The copy through memcpy works at any alignment, which matters because nothing here promises that
// a lane's storage starts on a 16-byte boundary.
inline F4 load4(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline I4 load4(const int* p) {
    I4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, F4 v) {
    std::memcpy(p, &v, sizeof v);
}
// Correctly rounded in every lane, as std::sqrt is.
inline F4 sqrt4(F4 v) {
#if defined(__SSE2__)
    return reinterpret_cast<F4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// v + d·dt into v for the lanes `take` selects (all when null).
inline void advance(float* v, const float* d, int i, F4 dt, const I4* take) {
    // The sum is made for the whole group, and lanes not selected get their old value back. Slots
    // past the last living particle are moved as well; append() writes a slot's fields when it
    // comes into use.
    const F4 old = load4(v + i);
    const F4 moved = old + load4(d + i) * dt;
    store4(v + i, take ? (*take ? moved : old) : moved);
}

}  // namespace

// Every particle takes the steps it has not taken yet, in order: step by
// step, four particles at a time (those born later sit out the steps before
// their birth). Where the particle goes depends on the mode; its colour, size
// and spin change the same way in both.
void ParticleSystem::catchUp() const {
    // An empty queue means the stepsTaken_ counts of the living are 0 already, so there is nothing
    // to reset either.
    if (pendingSteps_.empty()) return;
    const int steps = static_cast<int>(pendingSteps_.size());
    const int n = static_cast<int>(count_);
    const int* taken = stepsTaken_.data();
    bool uniform = true;
    // When nobody was born since the last catch-up the masks can be left out altogether.
    for (int i = 0; i < n; ++i) uniform &= taken[i] == 0;
    float* lane[kLaneCount];
    for (int l = 0; l < kLaneCount; ++l) lane[l] = lanes_[l].data();
    // Mode and gravity are read now and applied to all the waiting steps. A change that must not
    // reach back into them has to come after a catch-up.
    const bool gravityMode = mode_ == ParticleEmitterMode::Gravity;
    // Adding a scalar to a zero vector spreads it over the four lanes.
    const F4 gx = F4{} + gravity_.x, gy = F4{} + gravity_.y, zero{};
    for (int k = 0; k < steps; ++k) {
        const float dt = pendingSteps_[static_cast<std::size_t>(k)];
        const F4 dt4 = F4{} + dt;
        // Done one particle at a time because cos and sin are called per value. The angle and
        // radius move first, so the position belongs to the end of the step.
        if (!gravityMode) {
            for (int i = 0; i < n; ++i) {
                if (taken[i] > k) continue;
                lane[kAngle][i] += lane[kDegreesPerSecond][i] * dt;
                lane[kRadius][i] += lane[kDeltaRadius][i] * dt;
                // The point lies opposite the angle: angle 0 with radius 10 gives (-10, 0).
                const Vec2 pos =
                    Vec2{-std::cos(lane[kAngle][i]), -std::sin(lane[kAngle][i])} * lane[kRadius][i];
                lane[kPosX][i] = pos.x;
                lane[kPosY][i] = pos.y;
            }
        }
        for (int i = 0; i < n; i += 4) {
            I4 take;
            const I4* only = nullptr;
            if (!uniform) {
                // Each lane becomes all ones or all zeros. A particle with a count of 3 is masked
                // out at step 2 and takes part from step 3.
                take = load4(taken + i) <= k;
                only = &take;
            }
            if (gravityMode) {
                // Along the particle's line from the origin and across it.
                const F4 px = load4(lane[kPosX] + i), py = load4(lane[kPosY] + i);
                const F4 l = sqrt4(px * px + py * py);
                // A particle exactly on the origin has no outward direction. The division still
                // runs in that lane and yields NaN, but the selection discards it for zero,
                // leaving gravity as the only pull.
                const I4 away = l > zero;
                const F4 rx = away ? px / l : zero, ry = away ? py / l : zero;
                const F4 radial = load4(lane[kRadialAccel] + i);
                const F4 tangential = load4(lane[kTangentialAccel] + i);
                // (rx, ry) is the unit vector outwards and (-ry, rx) the same turned a quarter
                // counterclockwise. At (3, 4) they are (0.6, 0.8) and (-0.8, 0.6), so a radial
                // pull of -60 and a tangential one of 15 without gravity give (-48, -39).
                const F4 ax = rx * radial + -ry * tangential + gx;
                const F4 ay = ry * radial + rx * tangential + gy;
                const F4 dx0 = load4(lane[kDirX] + i), dy0 = load4(lane[kDirY] + i);
                // The velocity is updated first and the position then uses the new one: from rest,
                // an acceleration of 10 over 0.1 seconds gives a velocity of 1 and a move of 0.1
                // in the same step.
                const F4 dx = dx0 + ax * dt4, dy = dy0 + ay * dt4;
                const F4 nx = px + dx * dt4, ny = py + dy * dt4;
                if (only) {
                    store4(lane[kDirX] + i, take ? dx : dx0);
                    store4(lane[kDirY] + i, take ? dy : dy0);
                    store4(lane[kPosX] + i, take ? nx : px);
                    store4(lane[kPosY] + i, take ? ny : py);
                } else {
                    store4(lane[kDirX] + i, dx);
                    store4(lane[kDirY] + i, dy);
                    store4(lane[kPosX] + i, nx);
                    store4(lane[kPosY] + i, ny);
                }
            }
            // Colours may leave 0 to 1 here; they are clamped only when the quads are built, so
            // rounding in the lanes does not build up a bias.
            advance(lane[kRed], lane[kDeltaRed], i, dt4, only);
            advance(lane[kGreen], lane[kDeltaGreen], i, dt4, only);
            advance(lane[kBlue], lane[kDeltaBlue], i, dt4, only);
            advance(lane[kAlpha], lane[kDeltaAlpha], i, dt4, only);
            advance(lane[kRotation], lane[kDeltaRotation], i, dt4, only);
            // A size never shrinks below nothing: max(0, size + delta·dt).
            const F4 size0 = load4(lane[kSize] + i);
            // Size 5 shrinking by 60 a second reaches -1 after 0.1 seconds and is stored as 0, so
            // the next step starts from 0.
            const F4 grown = size0 + load4(lane[kDeltaSize] + i) * dt4;
            const F4 size = zero < grown ? grown : zero;
            store4(lane[kSize] + i, only ? (take ? size : size0) : size);
        }
    }
    // The counts refer to positions in the queue, so they are zeroed along with it; a count left
    // over would make its particle miss later steps.
    for (int i = 0; i < n; ++i) stepsTaken_[static_cast<std::size_t>(i)] = 0;
    pendingSteps_.clear();
}

namespace {

// What a particle's quad is worked out from that is the same for the whole
// emitter.
struct QuadFrame {
    float ox, oy;          // the emitter's origin (free and relative particles)
    float ba, bb, bc, bd;  // back into the emitter's space
    // The node's displayed opacity as 0 to 1, multiplied into each particle's alpha.
    float opacity;
    bool premultiply;
};

// A colour's four channels clamped to 0..1, times 255 and rounded half away
// from zero as lround does, all at once: the whole part, and one more where
// the fraction (exact in float) is at least a half. (For -0 or NaN, max gives
// 0 where std::max gives -0 or NaN: the byte is the same, or defined where
// the cast was not.)
inline Color4B colourBytes(F4 v) {
#if defined(__SSE2__)
    const __m128 f = _mm_mul_ps(
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(1.f)),
        _mm_set1_ps(255.f));
    // A channel of 0.5 becomes 127.5: the whole part is 127, the fraction reaches a half, and
    // subtracting the mask's -1 gives 128.
    const __m128i whole = _mm_cvttps_epi32(f);
    const __m128 half = _mm_cmpge_ps(_mm_sub_ps(f, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
    const __m128i rounded = _mm_sub_epi32(whole, _mm_castps_si128(half));  // a true mask is -1
    // The narrowing from 32 to 16 to 8 bits saturates, which changes nothing for values of 0 to
    // 255. The four bytes end up in the lowest word in channel order.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
    Color4B c;
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    static_assert(sizeof c == sizeof word, "four bytes");
    std::memcpy(static_cast<void*>(&c), &word, sizeof c);
    return c;
#else
    // v clamped to 0..1, times 255, rounded half away from zero as lround
    // does: the whole part and one more where the fraction (exact in float)
    // is at least a half.
    auto byte = [](float channel) {
        const float f = std::min(std::max(channel, 0.f), 1.f) * 255;
        const int whole = static_cast<int>(f);
        return static_cast<std::uint8_t>(whole + (f - static_cast<float>(whole) >= 0.5f ? 1 : 0));
    };
    return {byte(v[0]), byte(v[1]), byte(v[2]), byte(v[3])};
#endif
}

// The particles' fields the quads are made of.
struct QuadSource {
    // Borrowed pointers into the lanes, good only until a lane grows.
    const float *x, *y, *startX, *startY, *r, *g, *b, *a, *size, *rotation;
};

// The particles' quads written in place. Free and relative particles stay
// where they were born while the emitter moves on: its move since then is
// measured in the world (or the parent) and taken back into the emitter's own
// space, which may be scaled or turned.
template <bool kGrouped>
void buildQuads(const QuadSource s, std::size_t count, const QuadFrame f, Quad* out) {
    for (std::size_t i = 0; i < count; ++i, ++out) {
        float cx = s.x[i], cy = s.y[i];
        if constexpr (!kGrouped) {
            // An unscaled, unturned emitter born at x 100 and now at 130 gives dx 30. A particle
            // at 5 is then placed at -25 in the emitter's space, which comes out at 105 in the
            // world, where it was before the move. Only the matrix part of the transform is used,
            // because a difference of two points has no translation.
            const float dx = f.ox - s.startX[i], dy = f.oy - s.startY[i];
            cx = cx - (f.ba * dx + f.bc * dy);
            cy = cy - (f.bb * dx + f.bd * dy);
        }
        const float a = std::clamp(s.a[i], 0.f, 1.f) * f.opacity;
        const float m = f.premultiply ? a : 1.f;
        // The factor is 1 for alpha, so opacity is not applied to it twice. The clamp comes after
        // the product: a red of 1.6 at alpha 0.5 gives 0.8, or 204, when premultiplying.
        const Color4B col = colourBytes(F4{s.r[i], s.g[i], s.b[i], a} * F4{m, m, m, 1});
        const float h = s.size[i] * 0.5f;
        float cr = 1, sr = 0;
        // Unturned particles skip cos and sin and keep the identity values.
        if (s.rotation[i] != 0) {
            const float r = -s.rotation[i] * kDegToRad;  // positive rotation turns clockwise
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
        // Without rotation a size of 16 puts this corner at (cx - 8, cy - 8). The lower corners
        // take v = 1 and the upper ones v = 0, since v runs downwards through the picture.
        corner(out->bl, -hc, -hs, -hc, -hs, 0, 1);
        corner(out->br, hc, hs, -hc, -hs, 1, 1);
        corner(out->tl, -hc, -hs, hc, hs, 0, 0);
        corner(out->tr, hc, hs, hc, hs, 1, 0);
    }
}

}  // namespace

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || count_ == 0) return;
    const Material material{texture_.get(), blend_,
                            texture_ ? ShaderKind::TextureColor : ShaderKind::Color};
    // The queue is not replayed on this path. It keeps growing until update() reaches its limit or
    // the particles are gone.
    if (renderer->discardsVertices()) {
        // Only the count is seen: one quad a particle, corners left unworked.
        renderer->drawQuads(material, nullptr, static_cast<int>(count_), nodeToWorld);
        return;
    }
    // Must come before the lanes are read below, or the quads would show the particles as they
    // were at the last catch-up.
    catchUp();
    const std::size_t count = count_;
    // Only ever grown: the quads are written in place every frame.
    if (quads_.size() < count) quads_.resize(count);
    const Vec2 origin = currentOrigin();
    // Left at its default for grouped particles, whose quads do not use it.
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
    const QuadSource source{lanes_[kPosX].data(),    lanes_[kPosY].data(),  lanes_[kStartX].data(),
                            lanes_[kStartY].data(),  lanes_[kRed].data(),   lanes_[kGreen].data(),
                            lanes_[kBlue].data(),    lanes_[kAlpha].data(), lanes_[kSize].data(),
                            lanes_[kRotation].data()};
    if (positionType_ == ParticlePositionType::Grouped)
        buildQuads<true>(source, count, frame, quads_.data());
    else
        buildQuads<false>(source, count, frame, quads_.data());
    renderer->drawQuads(material, quads_.data(), static_cast<int>(count), nodeToWorld);
}

// ---- presets ----

ParticleRain* ParticleRain::createWithTotalParticles(int count) {
    return make<ParticleRain>(count);
}

// Emits downwards from the top edge. The position variance is half the window's width around its
// middle, so a 480 wide window gets drops from 0 to 480.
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
    // Each drop keeps the size it was born with, between 2 and 6.
    endSize_ = kParticleStartSizeEqualToEndSize;
    // With a fixed life of 4.5 seconds this settles at about 90 living drops, or at the pool's
    // size if that is smaller.
    emissionRate_ = 20;
    startColor_ = {0.7f, 0.8f, 1.0f, 1.0f};
    startColorVar_ = {0, 0, 0, 0};
    endColor_ = {0.7f, 0.8f, 1.0f, 0.5f};
    endColorVar_ = {0, 0, 0, 0};
    texture_ = defaultTexture();
    // Comes after the texture is set, because the non-additive blend depends on whether its alpha
    // is premultiplied.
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
    // Negative, so it pulls particles back towards the centre while the tangential part bends
    // their path sideways.
    radialAccel_ = -60;
    radialAccelVar_ = 0;
    tangentialAccel_ = 15;
    tangentialAccelVar_ = 0;
    angle_ = 90;
    // A variance of a full turn lets particles leave in any direction.
    angleVar_ = 360;
    setPosition(win.width / 2, win.height / 2);
    posVar_ = {0, 0};
    life_ = 4;
    lifeVar_ = 1;
    startSize_ = 30;
    startSizeVar_ = 10;
    endSize_ = kParticleStartSizeEqualToEndSize;
    // Uses the life_ set above: 250 particles over 4 seconds make 62.5 a second.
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
    // Emission lasts a tenth of a second while particles live 3 to 7 seconds, so the emitter goes
    // inactive long before its last particle fades.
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
    // Dividing by the duration instead of the life spreads the whole pool over the short burst:
    // 100 particles in 0.1 seconds are 1000 a second. The duration has to be set, and positive,
    // before this.
    emissionRate_ = static_cast<float>(totalParticles_) / duration_;
    startColor_ = {0.7f, 0.1f, 0.2f, 1.0f};
    startColorVar_ = {0.5f, 0.5f, 0.5f, 0};
    // Alpha ends at 0 with no variance, so particles have faded out by the time they are removed.
    endColor_ = {0.5f, 0.5f, 0.5f, 0};
    endColorVar_ = {0.5f, 0.5f, 0.5f, 0};
    texture_ = defaultTexture();
    setBlendAdditive(false);
    return true;
}

}  // namespace eng
