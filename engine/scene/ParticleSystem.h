#pragma once
// A particle emitter drawn as textured quads in one call. Configured by hand,
// from a particle-designer property list, or by the rain, flower and explosion
// presets. It advances itself every frame while it is in a running scene; a
// caller that draws it elsewhere (into a canvas) calls update(dt) itself.
// Every random draw goes through random48(), so a seeded run repeats.
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace eng {

class PlistValue;

enum class ParticlePositionType {
    Free,      // emitted particles stay where they were born in the world
    Relative,  // they follow the emitter's parent, not the emitter
    Grouped,   // they move with the emitter
};

enum class ParticleEmitterMode { Gravity, Radius };

// A size or spin end value equal to the start value.
constexpr float kParticleStartSizeEqualToEndSize = -1;
constexpr float kParticleStartRadiusEqualToEndRadius = -1;
constexpr float kParticleDurationInfinity = -1;

class ParticleSystem : public Node {
public:
    // Autoreleased; null (one log line) when the file is missing or no emitter.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);

    bool initWithFile(const std::string& plistFile);
    // `source` names the emitter in log lines (the file it came from).
    bool initWithDictionary(const PlistValue& dict, const std::string& dir,
                            const std::string& source = {});
    // The most particles one emitter keeps: what one batched draw can take.
    static constexpr int kMaxParticles = 16384;
    virtual bool initWithTotalParticles(int count);

    void onEnter() override;
    void onExit() override;
    // Advances the emitter by dt seconds: emits, moves, ages and removes particles.
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // Stops emitting; living particles run their course.
    void stopSystem();
    // Drops every particle and starts emitting again from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(count_) >= totalParticles_; }
    int getParticleCount() const { return static_cast<int>(count_); }
    // Removes the emitter from its parent once it has stopped and is empty.
    void setAutoRemoveOnFinish(bool value) { autoRemoveOnFinish_ = value; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setTotalParticles(int count);
    int getTotalParticles() const { return totalParticles_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    void setEmitterMode(ParticleEmitterMode mode) {
        catchUp();  // the steps waiting were taken in the old mode
        mode_ = mode;
    }
    ParticleEmitterMode getEmitterMode() const { return mode_; }
    void setPositionType(ParticlePositionType type) { positionType_ = type; }
    ParticlePositionType getPositionType() const { return positionType_; }

    // Where particles are born, in node space, and how far from it.
    void setSourcePosition(Vec2 p) { sourcePosition_ = p; }
    Vec2 getSourcePosition() const { return sourcePosition_; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }

    void setLife(float v) { life_ = v; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    // Degrees, counter-clockwise from the x axis.
    void setAngle(float v) { angle_ = v; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }

    // Gravity mode.
    void setGravity(Vec2 g) {
        catchUp();  // the steps waiting were taken under the old gravity
        gravity_ = g;
    }
    Vec2 getGravity() const { return gravity_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }

    // Radius mode.
    void setStartRadius(float v) { startRadius_ = v; }
    void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    void setEndRadius(float v) { endRadius_ = v; }
    void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartSpin(float v) { startSpin_ = v; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    void setEndSpin(float v) { endSpin_ = v; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }

    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }

    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return blend_.dst == BlendFactor::One; }

    struct Particle {
        Vec2 pos;       // from the emitter's origin, node space
        Vec2 startPos;  // where the emitter was when it was born (free / relative)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        // The steps of the emitter's pending motion this particle has taken.
        int stepsTaken = 0;
    };
    // The living particles as they are now (a copy made for the asker).
    const std::vector<Particle>& particles() const;

protected:
    void addParticle();
    // The emitter's reference point for free and relative particles.
    Vec2 currentOrigin() const;

    // Particles age every step, but move (position, colour, size, spin) only
    // when someone looks: the steps since then wait here and each particle
    // takes them in order, so it ends exactly where stepping every frame would
    // have left it, and one that dies unseen is never moved at all.
    void catchUp() const;
    mutable std::vector<float> pendingSteps_;

    // The particles, one array a field, so that stepping them all is a loop
    // over plain arrays, four at a time. The arrays hold room for the whole
    // pool rounded up to four; what lies past the living ones is ignored.
    enum Lane : int {
        kPosX,
        kPosY,
        kStartX,
        kStartY,
        kRed,
        kGreen,
        kBlue,
        kAlpha,
        kDeltaRed,
        kDeltaGreen,
        kDeltaBlue,
        kDeltaAlpha,
        kSize,
        kDeltaSize,
        kRotation,
        kDeltaRotation,
        kTimeToLive,
        kDirX,
        kDirY,
        kRadialAccel,
        kTangentialAccel,
        kAngle,
        kDegreesPerSecond,
        kRadius,
        kDeltaRadius,
        kLaneCount
    };
    mutable std::vector<float> lanes_[kLaneCount];
    mutable std::vector<int> stepsTaken_;
    std::size_t count_ = 0;
    mutable std::vector<Particle> seen_;  // what particles() last handed out
    // Room in the arrays for `count` particles.
    void makeRoom(std::size_t count);
    // Each field of a particle with the array it is kept in, for reading
    // and writing alike (`P` is a Particle, const or not).
    template <class P, class Visit>
    static void eachLane(P& p, Visit&& visit);
    Particle particleAt(std::size_t i) const;
    void append(const Particle& p);
    // The last particle takes the place of particle i, which is gone.
    void removeAt(std::size_t i);
    std::vector<Quad> quads_;
    int totalParticles_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float duration_ = kParticleDurationInfinity;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float emissionRate_ = 0;
    ParticleEmitterMode mode_ = ParticleEmitterMode::Gravity;
    ParticlePositionType positionType_ = ParticlePositionType::Free;

    Vec2 sourcePosition_, posVar_;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    float startSize_ = 1, startSizeVar_ = 0, endSize_ = kParticleStartSizeEqualToEndSize,
          endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 0},
        endColorVar_{0, 0, 0, 0};
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

// Drops falling from the top of the screen.
class ParticleRain : public ParticleSystem {
public:
    static ParticleRain* create() { return createWithTotalParticles(1000); }
    static ParticleRain* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;
};

// Petals circling out from the centre, forever.
class ParticleFlower : public ParticleSystem {
public:
    static ParticleFlower* create() { return createWithTotalParticles(250); }
    static ParticleFlower* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;
};

// One short burst in every direction.
class ParticleExplosion : public ParticleSystem {
public:
    static ParticleExplosion* create() { return createWithTotalParticles(700); }
    static ParticleExplosion* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;
};

}  // namespace eng
