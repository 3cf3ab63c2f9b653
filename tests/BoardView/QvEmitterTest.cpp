// The pool manager's emitters: what each is built with, the burst pool, and
// sparkles and bursts stepped frame by frame on a running board.
#include <gtest/gtest.h>

#include <set>

#include "BoardViewFixture.h"
#include "QvBurstEmitter.h"
#include "QvSparkle.h"
#include "base/Log.h"
#include "render/TextureCache.h"

namespace {

using eng::BlendFactor;
using qvtest::BoardViewFixture;

// Checks the emitters the pool manager hands out: the parameters they are built with, the order in
// which bursts are lent and taken back, and how particles live and die over real frames. Sparkles
// are reached through a selected element, while bursts are taken from the pool, put on the board
// by hand and given back at once, still flying. That early return is what makes the queue order
// matter, because the emitter returned longest ago is the next to be reused.
class QvEmitterTest : public BoardViewFixture {
protected:
    // Emitters are compared with this texture itself, so the checks hold if they use the cache's
    // texture for the file and not a copy of their own.
    eng::Texture2D* part() { return eng::TextureCache::getInstance().addImage("part.png"); }
};

TEST_F(QvEmitterTest, EveryEmitterIsBuiltWithItsParameters) {
    eng::ParticleSystem* rain = pools->getRainEmitter();
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->getTotalParticles(), 500);
    EXPECT_FLOAT_EQ(rain->getLife(), 3.0f);
    EXPECT_FLOAT_EQ(rain->getSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(rain->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(rain->getScaleY(), 2.0f);
    EXPECT_EQ(rain->getBlendFunc(), (eng::BlendFunc{BlendFactor::DstAlpha, BlendFactor::One}));
    // The rate is a set value and not total over life, which would be about 167. At 100 a second
    // and a life of 3 s, some 300 drops are alive, below the limit of 500.
    EXPECT_FLOAT_EQ(rain->getEmissionRate(), 100.0f);
    // With the emitter scaled by 2, this spread reaches 360 and 640 to either side of its
    // position, the half sizes of a 720 x 1280 screen.
    EXPECT_EQ(rain->getPosVar(), eng::Vec2(180, 320));
    EXPECT_EQ(rain->getPosition(), eng::Vec2(360, 640));
    EXPECT_EQ(rain->getTexture(), part());

    for (eng::ParticleSystem* levelUp :
         {pools->getFirstLevelUpEmitter(), pools->getSecondLevelUpEmitter()}) {
        ASSERT_TRUE(levelUp);
        EXPECT_EQ(levelUp->getTotalParticles(), 160) << "from level_up.plist";
    }
    // Both come from the same file but must be separate emitters, so that one can run without
    // disturbing the other.
    EXPECT_NE(pools->getFirstLevelUpEmitter(), pools->getSecondLevelUpEmitter());

    // Sparkles and bursts: 30 of each, stopped, scaled to the cell (90 / 80).
    ASSERT_EQ(pools->freeSparkles(), 30u);
    ASSERT_EQ(pools->freeBursts(), 30u);
    QvSparkle* sparkle = pools->getSelectParticle();
    EXPECT_EQ(sparkle->getTotalParticles(), 5);
    EXPECT_FLOAT_EQ(sparkle->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(sparkle->getSpeed(), 35.0f);
    EXPECT_EQ(sparkle->getEndColor(), (eng::Color4F{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(sparkle->getScale(), 1.125f);
    EXPECT_TRUE(sparkle->isBlendAdditive());
    EXPECT_FALSE(sparkle->isActive());
    EXPECT_EQ(sparkle->getTexture(), part());

    // The pool hands bursts out as QvBoardEmitter, so the cast is needed to reach the particle
    // settings.
    auto* burst = dynamic_cast<QvBurstEmitter*>(pools->getDeadParticle());
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(burst->getLife(), 2.0f);
    EXPECT_FLOAT_EQ(burst->getSpeed(), 405.0f);  // 9 × 90 / 2
    EXPECT_FLOAT_EQ(burst->getScale(), 1.125f);
    EXPECT_TRUE(burst->isBlendAdditive());
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getTexture(), part());
}

TEST_F(QvEmitterTest, BurstSpeedIsHalvedInWholeNumbers) {
    // It takes an odd cell size to see the truncation: 9 × 90 = 810 halves evenly, while 675 would
    // give 337.5 in floating point.
    eng::RefPtr<QvBurstEmitter> odd = QvBurstEmitter::create(75);
    EXPECT_FLOAT_EQ(odd->getSpeed(), 337.0f);  // 675 / 2, truncated
}

TEST_F(QvEmitterTest, TheBurstPoolIsAQueueThatNeverRunsDry) {
    // A set, so an emitter lent twice would leave fewer than 30 entries.
    std::set<QvBoardEmitter*> taken;
    for (int i = 0; i < QvPoolManager::kBurstCount; ++i) taken.insert(pools->getDeadParticle());
    EXPECT_EQ(taken.size(), 30u);
    EXPECT_EQ(pools->freeBursts(), 0u);

    // The capture must be in place before the pool is asked once more, since that call writes the
    // line.
    eng::LogCapture log;
    QvBoardEmitter* extra = pools->getDeadParticle();
    ASSERT_TRUE(extra);
    EXPECT_FALSE(taken.count(extra));
    EXPECT_EQ(pools->getExtraBursts(), 1);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"burst pool is empty: made burst 1 beyond the pool"});

    // Given back at the front, handed out from the back.
    QvBoardEmitter* first = *taken.begin();
    // The one returned first must come out first. Handing out the latest return instead would
    // restart a burst that may still be flying.
    pools->addDeadParticle(first);
    pools->addDeadParticle(extra);
    EXPECT_EQ(pools->getDeadParticle(), first);
    EXPECT_EQ(pools->getDeadParticle(), extra);
}

TEST_F(QvEmitterTest, ABurstFliesOnceFromItsCellInItsColour) {
    // As the rules place one when an element is killed.
    QvBoardEmitter* emitter = pools->getDeadParticle();
    auto* burst = dynamic_cast<QvBurstEmitter*>(emitter);
    ASSERT_TRUE(burst);
    // An emitter can come out of the pool still attached to the board from its last burst, because
    // it is given back while flying; it has to leave that parent before it is added again.
    emitter->detachFromParent();
    board->addChild(burst);
    emitter->setBurstColor({1.0f, 0.5f, 0.25f, 1.0f});
    emitter->setBoardPosition({135, 45});
    // Stopped and then reset, so that the burst starts afresh whatever state its last use left.
    emitter->stopSystem();
    emitter->resetSystem();
    pools->addDeadParticle(emitter);

    EXPECT_EQ(burst->getPosition(), eng::Vec2(135, 45));
    EXPECT_EQ(burst->getStartColor(), (eng::Color4F{1.0f, 0.5f, 0.25f, 1.0f}));
    // With no variance, particles start in exactly the given colour and fade to transparent black.
    for (const eng::Color4F& c :
         {burst->getStartColorVar(), burst->getEndColor(), burst->getEndColorVar()})
        EXPECT_EQ(c, (eng::Color4F{0, 0, 0, 0}));

    frames(2);
    EXPECT_EQ(burst->getParticleCount(), 10) << "the whole burst at once";
    frames(10);
    EXPECT_FALSE(burst->isActive()) << "a burst, not a stream";
    // The longest life is 2 + 2 = 4 s, or 240 frames; the 12 already run cover the moment of
    // emission.
    frames(4 * 60);
    EXPECT_EQ(burst->getParticleCount(), 0) << "every particle has lived out its 2 ± 2 s";

    // The rules take it off the board afterwards.
    emitter->detachFromParent();
    EXPECT_EQ(burst->getParent(), nullptr);
}

TEST_F(QvEmitterTest, ASparkleGlintsWhileItsElementIsSelected) {
    QvElement* e = place(1, 1, {COLOR_GREEN, ELEMENT_CIRCLE});
    e->setSelected();
    QvSparkle* sparkle = e->getSelectParticle();
    ASSERT_TRUE(sparkle);
    frames(60);
    EXPECT_GT(sparkle->getParticleCount(), 0);
    EXPECT_LE(sparkle->getParticleCount(), 5);

    e->clearSelect();
    // The longest life is 1 + 1 = 2 s, 120 frames, and one more lets the last glint be removed.
    frames(2 * 60 + 1);  // the flower's life of 1 s varies by up to a second
    EXPECT_EQ(sparkle->getParticleCount(), 0) << "stopped: the glints die out and none follow";
    EXPECT_EQ(sparkle->getParent(), e);
}

}  // namespace
