/*
 * Checks particle emitters by their visible results: how many particles live, when emission stops,
 * where particles are drawn once the emitter has moved, and what a property list yields. Most
 * tests put an emitter in the shared scene, step it with frames(), then read its count or the
 * renderer's records; a few call update() by hand and need no scene. The last test steps copies of
 * the particles through plainStep, turns them into quads with plainQuad, and demands identical
 * floats, so the order of arithmetic in those two helpers matters.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "NodesTestSupport.h"
#include "QuietRenderer.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/ParticleSystem.h"

using namespace nodestest;

using ParticleSystemTest = NullScene;

namespace {
// An emitter whose count can be worked out by hand: rate times life once births match deaths,
// capped at total. For example, 30 a second living 1 s settles at 30, while 1000 a second living 5
// s would want 5000 and is held at a total of 10.
ParticleSystem* steady(int total, float rate, float life) {
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(total);
    p->setEmissionRate(rate);
    p->setLife(life);
    p->setStartSize(4);
    p->setSpeed(10);
    return p;
}
}  // namespace

TEST_F(ParticleSystemTest, CountsFollowRateLifeTotalAndDurationOverSteppedFrames) {
    ParticleSystem* p = steady(100, 30, 1);
    scene->addChild(p);
    frames(30);  // half a second at 30 a second
    // Half a second gives 0.5 * 30 = 15 births, and none is yet a second old. The tolerance of 1
    // allows for a birth or death landing on either side of a frame edge.
    EXPECT_NEAR(p->getParticleCount(), 15, 1);
    frames(90);  // born as fast as they die
    EXPECT_NEAR(p->getParticleCount(), 30, 1);
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    // A pool smaller than the rate asks for stays full.
    ParticleSystem* full = steady(10, 1000, 5);
    scene->addChild(full);
    // Five frames ask for about 83 births, far more than the 10 places.
    frames(5);
    EXPECT_EQ(full->getParticleCount(), 10);
    EXPECT_TRUE(full->isFull());

    // A timed emitter stops by itself and empties after its particles' life.
    ParticleSystem* timed = steady(100, 60, 0.5f);
    timed->setDuration(0.5f);
    scene->addChild(timed);
    // 40 frames are about 0.67 s, past the 0.5 s duration. The last particle is born by 0.5 s and
    // dead by 1 s, so the 31 frames that follow, 71 in all, outlast it.
    frames(40);
    EXPECT_FALSE(timed->isActive());
    frames(31);
    EXPECT_EQ(timed->getParticleCount(), 0);
    // A reset starts the same emitter again; it is still in the scene because it was not told to
    // remove itself.
    timed->resetSystem();
    EXPECT_TRUE(timed->isActive());
    frames(10);
    EXPECT_GT(timed->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndAutoRemoveTakesTheEmitterAway) {
    ParticleSystem* p = steady(50, 60, 0.25f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // Ten frames are shorter than the 0.25 s life (15 frames), so particles are still alive both
    // here and one frame after the stop.
    frames(10);
    int alive = p->getParticleCount();
    EXPECT_GT(alive, 0);
    p->stopSystem();
    frames(1);
    // With emission stopped the count can only hold or fall.
    EXPECT_LE(p->getParticleCount(), alive);
    EXPECT_GT(p->getParticleCount(), 0);
    // Now 21 frames after the stop, longer than the life. The scene has let go of the emitter, so
    // the test asks the scene for its children and no longer touches p.
    frames(20);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ManualAdvanceOutsideTheSceneAndSeededRunsRepeat) {
    // Each run seeds the generator afresh, so both draw the same random sequence. No scene holds
    // this emitter: the RefPtr keeps it alive, and the positions are copied out before it goes.
    auto run = [] {
        seedRandom48(42);
        RefPtr<ParticleSystem> rain = ParticleRain::createWithTotalParticles(500);
        for (int i = 0; i < 60; ++i) rain->update(kFrame);
        std::vector<Vec2> out;
        for (const auto& p : rain->particles()) out.push_back(p.pos);
        return out;
    };
    std::vector<Vec2> a = run(), b = run();
    // Sixty steps make one second. Checking the size also keeps two empty runs from passing as
    // equal.
    EXPECT_NEAR(static_cast<double>(a.size()), 20, 1);  // 20 a second
    EXPECT_EQ(a, b);
}

TEST_F(ParticleSystemTest, ZeroLifeEmitsNothingLastingAndBreaksNothing) {
    ParticleSystem* p = steady(10, 60, 0);
    p->setLifeVar(0);
    // The end size differs from the start size of 4, so a growth rate taken as 16 over a zero life
    // would be infinite.
    p->setEndSize(20);
    scene->addChild(p);
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    for (const auto& q : p->particles()) EXPECT_FALSE(std::isnan(q.size));
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollowIt) {
    for (auto type : {ParticlePositionType::Free, ParticlePositionType::Grouped}) {
        SCOPED_TRACE(type == ParticlePositionType::Free ? "free" : "grouped");
        // One place in the pool, a long life and no speed leave a single particle resting where it
        // was born, so the centre of the drawn bounds is the particle's own position.
        ParticleSystem* p = steady(1, 60, 10);
        p->setSpeed(0);
        p->setPositionType(type);
        p->setPosition(100, 100);
        scene->addChild(p);
        frames(2);
        ASSERT_EQ(p->getParticleCount(), 1);
        p->setPosition(300, 100);
        frames(1);
        ASSERT_EQ(renderer.records().size(), 1u);
        float x = renderer.records()[0].bounds.getMidX();
        EXPECT_FLOAT_EQ(x, type == ParticlePositionType::Free ? 100 : 300);
        // The next round expects exactly one record, so this emitter has to leave first.
        p->removeFromParent();
    }
}

// A scaled or turned emitter, or one inside a scaled parent, still leaves
// its free particles where they were born in the world, and its relative
// ones where they were born in the parent.
TEST_F(ParticleSystemTest, ParticlesLeftBehindStayPutWhateverTheEmitterIsScaledOrTurned) {
    // The expected centre is the parent's position plus parentScale times the birth point: at 1.5
    // that is 50 + 1.5 * 100 = 200 across and 1.5 * 100 = 150 up. The grouped case uses the
    // emitter's new position instead, 50 + 300 = 350.
    struct Case {
        const char* name;
        ParticlePositionType type;
        float scale, rotation, parentScale;
        Vec2 expected;  // the particle's centre in the world after the emitter moved
    };
    // The emitter starts at (100, 100) in its parent and moves to (300, 100);
    // the parent sits at (50, 0).
    const Case cases[] = {
        {"free, scaled", ParticlePositionType::Free, 2, 0, 1, {150, 100}},
        {"free, turned", ParticlePositionType::Free, 1, 90, 1, {150, 100}},
        {"free, in a scaled parent", ParticlePositionType::Free, 1, 0, 1.5f, {200, 150}},
        {"relative, scaled", ParticlePositionType::Relative, 2, 0, 1, {150, 100}},
        {"relative, in a scaled parent", ParticlePositionType::Relative, 0.5f, 0, 1.5f, {200, 150}},
        {"grouped, scaled", ParticlePositionType::Grouped, 2, 0, 1, {350, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Node* parent = Node::create();
        parent->setPosition(50, 0);
        parent->setScale(k.parentScale);
        scene->addChild(parent);
        ParticleSystem* p = steady(1, 60, 10);
        p->setSpeed(0);
        p->setPositionType(k.type);
        p->setScale(k.scale);
        p->setRotation(k.rotation);
        p->setPosition(100, 100);
        parent->addChild(p);
        frames(2);
        ASSERT_EQ(p->getParticleCount(), 1);
        p->setPosition(300, 100);
        frames(1);
        ASSERT_EQ(renderer.records().size(), 1u);
        const Rect& b = renderer.records()[0].bounds;
        // The position passes through several transforms, so a small rounding error is allowed
        // here.
        EXPECT_NEAR(b.getMidX(), k.expected.x, 1e-3f);
        EXPECT_NEAR(b.getMidY(), k.expected.y, 1e-3f);
        parent->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, PropertyListFileAndItsFaults) {
    ParticleSystem* p = ParticleSystem::create("level_up.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTotalParticles(), 160);
    EXPECT_TRUE(p->getTexture());
    EXPECT_EQ(p->getBlendFunc(), (BlendFunc{BlendFactor::SrcAlpha, BlendFactor::One}));
    // The rate comes out as total over life, which is just enough to keep all 160 places filled.
    EXPECT_NEAR(p->getEmissionRate(), 160 / p->getLife(), 0.01);

    qvtest::TempDir dir;
    // Wraps the given keys in a minimal property list and returns the path, so each case spells
    // out only what it is about.
    auto write = [&](const char* name, const std::string& body) {
        qvtest::writeFile(dir.file(name), "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" +
                                              body + "</dict></plist>");
        return dir.file(name);
    };
    // Capturing starts after the good file has loaded, and the lines are counted before the next
    // one is created, so the two lines belong to the two failed loads.
    LogCapture logs;
    EXPECT_EQ(ParticleSystem::create(dir.file("missing.plist")), nullptr);
    EXPECT_EQ(ParticleSystem::create(write("empty.plist", "")), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
    // No lifespan: the pool fills in one frame instead of dividing by zero.
    ParticleSystem* instant = ParticleSystem::create(
        write("nolife.plist", "<key>maxParticles</key><integer>8</integer>"));
    ASSERT_TRUE(instant);
    EXPECT_TRUE(std::isfinite(instant->getEmissionRate()));
    instant->update(kFrame);
    EXPECT_EQ(instant->particles().size(), 0u);  // born with no life, gone at once
}

TEST_F(ParticleSystemTest, PresetsAsThePoolsTuneThem) {
    ParticleFlower* sparkle = ParticleFlower::createWithTotalParticles(100);
    ASSERT_TRUE(sparkle);
    // The total is cut after creation, so the count has to follow the new 5 and not the original
    // 100.
    sparkle->setTotalParticles(5);
    sparkle->setLife(1);
    sparkle->setBlendAdditive(true);
    scene->addChild(sparkle);
    frames(120);
    EXPECT_EQ(sparkle->getParticleCount(), 5);
    EXPECT_TRUE(sparkle->isActive());

    ParticleExplosion* burst = ParticleExplosion::createWithTotalParticles(100);
    burst->setTotalParticles(10);
    burst->setLife(2);
    // Without variance each particle lives exactly 2 s, or 120 frames, so the 131 frames stepped
    // in all are sure to outlast the burst.
    burst->setLifeVar(0);
    scene->addChild(burst);
    frames(1);
    EXPECT_EQ(burst->getParticleCount(), 10);  // the whole burst at once
    frames(10);
    EXPECT_FALSE(burst->isActive());
    frames(120);
    EXPECT_EQ(burst->getParticleCount(), 0);
}

namespace {

// Keeps the quads of every draw, as they were handed over (node space).
class QuadSpy : public rendertest::QuietRenderer {
public:
    std::vector<Quad> quads;
    AffineTransform xf;

    void drawQuads(const Material&, const Quad* q, int count,
                   const AffineTransform& modelToWorld) override {
        // Copies the quads during the call and replaces those of an earlier one, so the test uses
        // a new spy for each draw.
        quads.assign(q, q + count);
        xf = modelToWorld;
    }
};

// One step of dt as the emitter's motion is defined, written plainly.
void plainStep(ParticleSystem::Particle& p, float dt, bool gravityMode, Vec2 gravity) {
    // Velocity changes first, and the position then moves by the new velocity. From rest, with an
    // acceleration of -30 and dt 0.5, the velocity becomes -15 and the particle moves -7.5, not 0.
    // Swapping the two lines would break the exact match.
    if (gravityMode) {
        Vec2 radial = p.pos.normalized();
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        // The angle goes straight into cos and sin, so it and its rate are in radians here,
        // whatever the field's name says. The position is rebuilt from angle and radius, and dir
        // and gravity play no part.
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
    }
    // Colours may run outside 0 to 1 while stepping and are clamped only when a quad is made; size
    // is held at zero or above at each step.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// A particle's quad written plainly: its centre (for free and relative
// particles, less the emitter's move since its birth taken back into the
// emitter's space), its colour rounded to bytes, premultiplied or not, and
// its corners turned by its spin.
Quad plainQuad(const ParticleSystem::Particle& p, ParticlePositionType type, Vec2 origin,
               const AffineTransform& back, float opacity, bool premultiply) {
    // Leaves out the translation, because it converts a displacement and not a point.
    auto intoNode = [&back](Vec2 v) {
        return Vec2{back.a * v.x + back.c * v.y, back.b * v.x + back.d * v.y};
    };
    // If the emitter moved from x = 100 to 300 unscaled, origin - startPos is 200, and taking it
    // off puts the particle back at 100 in the world. Grouped particles ignore origin and back.
    const Vec2 c =
        type == ParticlePositionType::Grouped ? p.pos : p.pos - intoNode(origin - p.startPos);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    // Opacity scales alpha, and the colour channels only when premultiplying. Alpha 0.5 at opacity
    // 180/255 gives an alpha byte of 90, and red 0.9 then becomes 81.
    const float a = std::clamp(p.color.a, 0.f, 1.f) * opacity;
    const float m = premultiply ? a : 1.f;
    const Color4B col{byte(p.color.r * m), byte(p.color.g * m), byte(p.color.b * m), byte(a)};
    const float h = p.size * 0.5f;
    float cr = 1, sr = 0;
    if (p.rotation != 0) {
        const float degToRad = std::numbers::pi_v<float> / 180.f;
        // Rotation is in degrees and positive is clockwise, hence the minus: 90 takes the offset
        // (h, 0) to (0, -h).
        const float r = -p.rotation * degToRad;
        cr = std::cos(r);
        sr = std::sin(r);
    }
    auto corner = [&](float x, float y) {
        return Vec2{c.x + x * cr - y * sr, c.y + x * sr + y * cr};
    };
    // Texture v runs down while y runs up, so the bottom corners take v = 1.
    return {{corner(-h, -h), col, {0, 1}},
            {corner(h, -h), col, {1, 1}},
            {corner(-h, h), col, {0, 0}},
            {corner(h, h), col, {1, 0}}};
}

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos == b.pos && a.color == b.color && a.uv == b.uv;
}

}  // namespace

// Whatever the emitter's mode, position type, spin, tint and picture, its
// particles move by the plain step formula however many steps they wait, and
// are drawn as the plain quad formula gives, to the last bit.
TEST_F(ParticleSystemTest, ParticlesMoveAndAreDrawnExactlyAsThePlainFormulas) {
    const struct {
        const char* name;
        ParticleEmitterMode mode;
        ParticlePositionType type;
        bool spin, premultiplied;
    } cases[] = {
        {"gravity, free", ParticleEmitterMode::Gravity, ParticlePositionType::Free, false, true},
        {"gravity, relative, spinning", ParticleEmitterMode::Gravity,
         ParticlePositionType::Relative, true, false},
        {"gravity, grouped", ParticleEmitterMode::Gravity, ParticlePositionType::Grouped, true,
         true},
        {"radius, free, spinning", ParticleEmitterMode::Radius, ParticlePositionType::Free, true,
         false},
        {"radius, grouped", ParticleEmitterMode::Radius, ParticlePositionType::Grouped, false,
         true},
    };
    const std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded for each case, so a case gets the same particles whichever cases ran before it.
        seedRandom48(7);
        Node* parent = Node::create();
        parent->setPosition(40, 30);
        parent->setScale(1.5f);
        parent->setRotation(20);
        scene->addChild(parent);
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(200);
        p->setTexture(Texture2D::createWithRawData(px.data(), 4, 4, c.premultiplied));
        p->setEmitterMode(c.mode);
        p->setPositionType(c.type);
        // Four births a frame: about 80 in the 20 warm-up steps and 116 by the last round, so the
        // pool of 200 never fills.
        p->setEmissionRate(240);
        p->setLife(100);  // none dies while it is watched: each keeps its place
        p->setPosVar({30, 20});
        p->setAngleVar(180);
        p->setSpeed(60);
        p->setSpeedVar(20);
        p->setGravity({5, -30});
        p->setRadialAccel(-10);
        p->setRadialAccelVar(8);
        p->setTangentialAccel(4);
        p->setTangentialAccelVar(6);
        p->setStartRadius(80);
        p->setStartRadiusVar(20);
        p->setEndRadius(10);
        p->setRotatePerSecond(90);
        p->setRotatePerSecondVar(40);
        p->setStartSize(6);
        p->setStartSizeVar(3);
        p->setEndSize(1);
        if (c.spin) {
            p->setStartSpinVar(90);
            p->setEndSpin(200);
        }
        p->setStartColor({0.9f, 0.5f, 0.2f, 1});
        p->setStartColorVar({0.1f, 0.3f, 0.2f, 0.2f});
        p->setEndColor({0.1f, 0.9f, 0.6f, 0.1f});
        // The expected quads below are given 180 / 255.f; change both together.
        p->setOpacity(180);
        p->setPosition(200, 300);
        p->setScale(1.25f);
        p->setRotation(-35);
        parent->addChild(p);
        for (int i = 0; i < 20; ++i) p->update(kFrame);
        // A frame; then several, some paused, with nobody looking; and the
        // emitter moved on before it is drawn.
        const std::vector<float> waits[] = {{kFrame}, {kFrame, 0, kFrame / 2, 2 * kFrame}};
        for (int round = 0; round < 4; ++round) {
            // A copy, since plainStep advances it while the emitter advances its own particles.
            std::vector<ParticleSystem::Particle> before = p->particles();
            const std::vector<float>& steps = waits[round % 2];
            for (float dt : steps) p->update(dt);
            // The reference takes the same steps singly and in the same order. Summing them into
            // one dt would round differently, and would also move the particles differently under
            // acceleration.
            for (auto& q : before)
                for (float dt : steps)
                    plainStep(q, dt, c.mode == ParticleEmitterMode::Gravity, p->getGravity());
            p->setPosition(200 + 7.f * static_cast<float>(round),
                           300 - 3.f * static_cast<float>(round));
            const std::vector<ParticleSystem::Particle>& after = p->particles();
            // Newly born particles come after the old ones, so index i names the same particle in
            // both lists. The newcomers' motion is not compared, but their quads are.
            ASSERT_GE(after.size(), before.size());
            ASSERT_GT(before.size(), 2u);
            for (std::size_t i = 0; i < before.size(); ++i) {
                const auto &got = after[i], &want = before[i];
                ASSERT_TRUE(got.pos == want.pos && got.dir == want.dir && got.color == want.color &&
                            got.size == want.size && got.rotation == want.rotation &&
                            got.angle == want.angle && got.radius == want.radius)
                    << "round " << round << ", particle " << i;
            }

            QuadSpy spy;
            // Taken after the move, as are origin and back below, so all three describe the
            // emitter where it is drawn.
            const AffineTransform world = p->getNodeToWorldTransform();
            p->draw(&spy, world);
            ASSERT_EQ(spy.quads.size(), after.size());
            EXPECT_EQ(spy.xf, world);
            Vec2 origin;
            AffineTransform back;
            // origin and back must be in the space startPos was recorded in: the world for free
            // particles, the parent for relative ones. Grouped ones leave both at their defaults,
            // unused.
            if (c.type == ParticlePositionType::Free) {
                origin = p->convertToWorldSpace({0, 0});
                back = p->getWorldToNodeTransform();
            } else if (c.type == ParticlePositionType::Relative) {
                origin = p->getPosition();
                back = p->getParentToNodeTransform();
            }
            for (std::size_t i = 0; i < after.size(); ++i) {
                const Quad want =
                    plainQuad(after[i], c.type, origin, back, 180 / 255.f, c.premultiplied);
                const Quad& got = spy.quads[i];
                ASSERT_TRUE(sameVertex(got.bl, want.bl) && sameVertex(got.br, want.br) &&
                            sameVertex(got.tl, want.tl) && sameVertex(got.tr, want.tr))
                    << "round " << round << ", quad " << i;
            }
        }
        parent->removeFromParent();
    }
}
