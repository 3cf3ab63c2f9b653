#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/ParticleSystem.h"

using namespace nodestest;

using ParticleSystemTest = NullScene;

namespace {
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
    EXPECT_NEAR(p->getParticleCount(), 15, 1);
    frames(90);  // born as fast as they die
    EXPECT_NEAR(p->getParticleCount(), 30, 1);
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    // A pool smaller than the rate asks for stays full.
    ParticleSystem* full = steady(10, 1000, 5);
    scene->addChild(full);
    frames(5);
    EXPECT_EQ(full->getParticleCount(), 10);
    EXPECT_TRUE(full->isFull());

    // A timed emitter stops by itself and empties after its particles' life.
    ParticleSystem* timed = steady(100, 60, 0.5f);
    timed->setDuration(0.5f);
    scene->addChild(timed);
    frames(40);
    EXPECT_FALSE(timed->isActive());
    frames(31);
    EXPECT_EQ(timed->getParticleCount(), 0);
    timed->resetSystem();
    EXPECT_TRUE(timed->isActive());
    frames(10);
    EXPECT_GT(timed->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndAutoRemoveTakesTheEmitterAway) {
    ParticleSystem* p = steady(50, 60, 0.25f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    frames(10);
    int alive = p->getParticleCount();
    EXPECT_GT(alive, 0);
    p->stopSystem();
    frames(1);
    EXPECT_LE(p->getParticleCount(), alive);
    EXPECT_GT(p->getParticleCount(), 0);
    frames(20);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ManualAdvanceOutsideTheSceneAndSeededRunsRepeat) {
    auto run = [] {
        seedRandom48(42);
        RefPtr<ParticleSystem> rain = ParticleRain::createWithTotalParticles(500);
        for (int i = 0; i < 60; ++i) rain->update(kFrame);
        std::vector<Vec2> out;
        for (const auto& p : rain->particles()) out.push_back(p.pos);
        return out;
    };
    std::vector<Vec2> a = run(), b = run();
    EXPECT_NEAR(static_cast<double>(a.size()), 20, 1);  // 20 a second
    EXPECT_EQ(a, b);
}

TEST_F(ParticleSystemTest, ZeroLifeEmitsNothingLastingAndBreaksNothing) {
    ParticleSystem* p = steady(10, 60, 0);
    p->setLifeVar(0);
    p->setEndSize(20);
    scene->addChild(p);
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    for (const auto& q : p->particles()) EXPECT_FALSE(std::isnan(q.size));
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollowIt) {
    for (auto type : {ParticlePositionType::Free, ParticlePositionType::Grouped}) {
        SCOPED_TRACE(type == ParticlePositionType::Free ? "free" : "grouped");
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
        p->removeFromParent();
    }
}

// A scaled or turned emitter, or one inside a scaled parent, still leaves
// its free particles where they were born in the world, and its relative
// ones where they were born in the parent.
TEST_F(ParticleSystemTest, ParticlesLeftBehindStayPutWhateverTheEmitterIsScaledOrTurned) {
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
    EXPECT_NEAR(p->getEmissionRate(), 160 / p->getLife(), 0.01);

    qvtest::TempDir dir;
    auto write = [&](const char* name, const std::string& body) {
        qvtest::writeFile(dir.file(name), "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" +
                                              body + "</dict></plist>");
        return dir.file(name);
    };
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
    burst->setLifeVar(0);
    scene->addChild(burst);
    frames(1);
    EXPECT_EQ(burst->getParticleCount(), 10);  // the whole burst at once
    frames(10);
    EXPECT_FALSE(burst->isActive());
    frames(120);
    EXPECT_EQ(burst->getParticleCount(), 0);
}
