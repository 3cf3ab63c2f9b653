// The pool manager: what it builds, how its pools hand objects out and take
// them back, and the per-frame reseed of the platform generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "BoardViewFixture.h"
#include "base/Log.h"
#include "base/Random.h"

namespace {

using qvtest::BoardViewFixture;

// Drives the fixture's pool manager through its pools of elements, records and glow sprites, its
// textures and its random seed. Gets take from the back of a queue and give-backs go to the front,
// which lets the tests predict exactly which pointer comes next. An element may be given back
// while still on a board, and getElement then sorts out whether to reclaim it or drop it. The
// exact counts hold because each test starts with full pools, and the seed test also counts on the
// one frame the fixture has run.
class QvPoolManagerTest : public BoardViewFixture {};

TEST_F(QvPoolManagerTest, BuildsEveryPoolAndEveryTexture) {
    EXPECT_EQ(pools->freeElements(), 160u);
    EXPECT_EQ(pools->freeRecords(), 320u);
    EXPECT_EQ(pools->freeSparkles(), 30u);
    std::set<const HSVTexture2D*> distinct;
    for (int shape = 0; shape < QvPoolManager::kShapeRows; ++shape) {
        for (int color = 0; color < QvPoolManager::kColors; ++color) {
            HSVTexture2D* t = pools->getElementTexture(shape, color);
            ASSERT_TRUE(t) << shape << "/" << color;
            EXPECT_EQ(t->pixelsWide(), qvtest::kElementSize) << "drawn at element size";
            EXPECT_EQ(t->getHSVColor().hue, hsvColorForColorType(color).hue);
            distinct.insert(t);
        }
    }
    for (int row = 0; row < QvPoolManager::kBoostRows; ++row)
        for (int color = 0; color < QvPoolManager::kColors; ++color) {
            ASSERT_TRUE(pools->getBoostTexture(row, color)) << row << "/" << color;
            distinct.insert(pools->getBoostTexture(row, color));
        }
    // The set holds pointers, so a texture shared by two slots would be counted once and bring the
    // total below 80.
    EXPECT_EQ(distinct.size(), 80u);
}

TEST_F(QvPoolManagerTest, MissingPictureGivesNoTextureAndOneLine) {
    eng::LogCapture log;
    // A missing picture is not fatal: the caller gets null and has to check for it.
    EXPECT_EQ(pools->createTexture("no_such_picture", COLOR_RED), nullptr);
    EXPECT_TRUE(log.contains("no_such_picture"));
}

TEST_F(QvPoolManagerTest, GetElementTakesFromTheBackAndReclaimsLeftovers) {
    QvElement* a = pools->getElement();
    QvElement* b = pools->getElement();
    pools->addElement(a);
    pools->addElement(b);
    // b went back last, so it is handed out last: 158 others come first.
    for (int i = 0; i < 158; ++i) {
        QvElement* e = pools->getElement();
        EXPECT_NE(e, a);
        EXPECT_NE(e, b);
    }
    EXPECT_EQ(pools->getElement(), a);
    EXPECT_EQ(pools->getElement(), b);
    // All 160 gets were served from the pool, so no element had to be made.
    EXPECT_EQ(pools->getExtraElements(), 0);
}

TEST_F(QvPoolManagerTest, GetElementNeverReturnsOneStillOnABoard) {
    // Three elements given back while still attached: one still living on the
    // board, one dying, one shrunk by a board that was cleared.
    QvElement* living = place(0, 0);
    QvElement* dying = place(1, 0);
    QvElement* shrunk = place(2, 0);
    dying->startDeadAnimation(0);
    shrunk->setScale(0.5f);
    pools->addElement(living);
    pools->addElement(dying);
    pools->addElement(shrunk);

    std::set<QvElement*> seen;
    // Placing three left 157, and giving them back makes 160. The first 157 gets return untouched
    // elements, the 158th meets the living one, drops it and returns the dying one, and the 159th
    // returns the shrunk one.
    for (int i = 0; i < 159; ++i) {
        QvElement* e = pools->getElement();
        EXPECT_EQ(e->getParent(), nullptr);
        seen.insert(e);
    }
    EXPECT_TRUE(seen.count(dying)) << "dead: reclaimed from its board";
    EXPECT_TRUE(seen.count(shrunk)) << "not at scale 1: reclaimed";
    EXPECT_FALSE(seen.count(living)) << "on a board: dropped from the pool";
    // Dropping takes the living element out of the queue only; its board keeps it.
    EXPECT_EQ(living->getParent(), board.get());
    EXPECT_EQ(pools->freeElements(), 0u);
    EXPECT_EQ(pools->getExtraElements(), 0);
}

TEST_F(QvPoolManagerTest, AnExhaustedElementPoolMakesOneMoreAndCountsIt) {
    for (int i = 0; i < QvPoolManager::kElementCount; ++i) board->addChild(pools->getElement());
    // Capturing starts after the pool has been emptied, so the single line expected below belongs
    // to the extra element.
    eng::LogCapture log;
    QvElement* extra = pools->getElement();
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(pools->getExtraElements(), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    pools->addElement(extra);
    // The queue held nothing else, so the extra element has to be the next one out.
    EXPECT_EQ(pools->getElement(), extra) << "the extra one stays in the pool";
}

TEST_F(QvPoolManagerTest, RecordsWarnBelowFiftyAndNeverRunOut) {
    eng::LogCapture log;
    std::vector<ElementData*> taken;
    for (int i = 0; i < 270; ++i) taken.push_back(pools->getElementData());
    EXPECT_TRUE(log.lines().empty()) << "50 left after the 270th";
    taken.push_back(pools->getElementData());
    ASSERT_TRUE(taken.back()) << "the 271st is still handed out";
    EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING!!!!"});

    // 271 and 49 make 320: the pool is now empty, yet no record has been made beyond it. The next
    // get is the first that has to make one.
    for (int i = 0; i < 49; ++i) taken.push_back(pools->getElementData());
    EXPECT_EQ(pools->getExtraRecords(), 0);
    log.clear();
    ElementData* extra = pools->getElementData();
    ASSERT_TRUE(extra);
    EXPECT_EQ(pools->getExtraRecords(), 1);
    EXPECT_TRUE(log.contains("record pool is empty"));

    // Give-backs go to the front: the one returned most recently comes out last.
    pools->addElementData(extra);
    pools->addElementData(taken[0]);
    EXPECT_EQ(pools->getElementData(), extra);
    EXPECT_EQ(pools->getElementData(), taken[0]);
}

// Giving a record back does not clear it, so whoever takes one has to set every field it relies
// on.
TEST_F(QvPoolManagerTest, RecordsKeepTheValuesOfTheirLastUse) {
    ElementData* r = pools->getElementData();
    EXPECT_EQ(r->boostType, BOOST_NONE);
    EXPECT_EQ(r->column, 0);
    r->column = 7;
    r->keep = true;
    pools->addElementData(r);
    ElementData* again = nullptr;
    // The returned record is at the front behind 319 others, so the last of the 320 gets brings it
    // out.
    for (int i = 0; i < QvPoolManager::kRecordCount; ++i) again = pools->getElementData();
    EXPECT_EQ(again, r);
    EXPECT_EQ(again->column, 7);
    EXPECT_TRUE(again->keep);
}

TEST_F(QvPoolManagerTest, HideAllElementsResetsWhatThePoolHolds) {
    QvElement* e = place(3, 3);
    e->startDrop(DROP_DOWN, 0);
    e->setZombie();
    pools->addElement(e);  // given back while still on the board
    pools->hideAllElements();
    EXPECT_EQ(e->getParent(), nullptr);
    // Scale 0 also differs from the scale 1 of a living element, the mark by which getElement
    // reclaims one left on a board.
    EXPECT_EQ(e->getScale(), 0.0f);
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    // Run on so that a zombie timer still alive would have time to change the element's type.
    frames(400);
    EXPECT_EQ(e->getElementType(), ELEMENT_STAR) << "the zombie timer went with the rest";
}

TEST_F(QvPoolManagerTest, ReseedsThePlatformGeneratorEveryFrame) {
    // The fixture has run one frame since the manager was built.
    std::uint32_t state = 1013904223u;
    // One step from a state of zero leaves just the increment, which is the value expected here.
    EXPECT_EQ(pools->getSeedState(), state);
    for (int frame = 1; frame <= 3; ++frame) {
        frames(1);
        // Unsigned 32-bit arithmetic wraps, and the manager's state has to wrap the same way to
        // stay equal.
        state = state * 1664525u + 1013904223u;
        EXPECT_EQ(pools->getSeedState(), state) << frame;
        // Drawn before the srand48 below, which overwrites the generator's state. Seeding with the
        // expected value and drawing again must then give the same number.
        const long drawn = eng::random48();
        // The seed keeps the low 23 bits of the state under fixed upper bits: state 0x3C6EF35F
        // gives 0x3FEEF35F.
        srand48(static_cast<long>((state & 0x7FFFFFu) | 0x3F800000u));
        EXPECT_EQ(drawn, lrand48()) << frame;
    }
}

}  // namespace

namespace {

TEST_F(QvPoolManagerTest, FieldSpritesRunOutQuietlyAndRaysFanOut) {
    ASSERT_EQ(pools->freeFieldSprites(), 320u);
    eng::Sprite* first = pools->getFieldSprite();
    for (int i = 1; i < 320; ++i) ASSERT_TRUE(pools->getFieldSprite());
    // Unlike elements and records, glows are not made on demand, so a caller has to cope with
    // null.
    EXPECT_EQ(pools->getFieldSprite(), nullptr) << "an empty glow pool yields none";
    pools->addFieldSprite(first);
    EXPECT_EQ(pools->getFieldSprite(), first);

    ASSERT_TRUE(pools->getRenderTexture());
    EXPECT_EQ(pools->getRenderTexture()->getTarget()->width(), 720);
    EXPECT_EQ(pools->getRenderTexture()->getTarget()->height(), 1280);

    eng::RefPtr<eng::Layer> rays = pools->creatRays();
    ASSERT_EQ(rays->getChildrenCount(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        eng::Node* ray = rays->getChildren().at(i);
        // Ten rays 36 degrees apart close the circle: the last stands at 324, one step short of
        // the first.
        EXPECT_EQ(ray->getRotation(), 36.0f * static_cast<float>(i));
        // The negative anchor puts the pivot below the ray's lower edge, by 18 for a ray 200 high,
        // so the rays leave a gap around the centre they turn about.
        EXPECT_EQ(ray->getAnchorPoint(), eng::Vec2(0.5f, -0.09f));
    }
    EXPECT_EQ(rays->getAnchorPoint(), eng::Vec2(0, 0));
}

}  // namespace
