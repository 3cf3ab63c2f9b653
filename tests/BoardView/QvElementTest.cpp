// The element sprite stepped frame by frame, as the board rules drive it.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardViewFixture.h"
#include "QvConstants.h"
#include "QvElement.h"
#include "QvSparkle.h"
#include "base/Random.h"

namespace {

using qvtest::BoardViewFixture;
using qvtest::kElementSize;

// Steps board elements through exact frame counts and checks what each call sets off: init on a
// reused sprite, drops and appearance, removal, the slow turn into a zombie, boost overlays, and
// the sparkle lent from the pool during selection. Tests place an element, start an action, then
// run frames to just before and just past the moment a change is due. Durations are worked out in
// seconds and turned into frames by framesFor, so a changed delay or speed shows up at one of
// these boundaries.
class QvElementTest : public BoardViewFixture {};

// The half cell is a whole-number division: with cells of 90, cell (2, 3) has its centre at (225,
// 315).
eng::Vec2 cellCentre(int column, int row) {
    return {static_cast<float>(kElementSize * column + kElementSize / 2),
            static_cast<float>(kElementSize * row + kElementSize / 2)};
}

// Frames until `seconds` of an action started now have passed; the frame an
// action starts on applies its start value and adds no time.
int framesFor(double seconds) {
    // A hair is taken off before rounding up, so a product that lands just above a whole number
    // costs no extra frame. 0.2 s is 12 frames and gives 13 with the starting one; 0 s gives 1.
    return 1 + static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

TEST_F(QvElementTest, InitTakesColourFromModeAndTextureFromTable) {
    zelArray<ElementPref> prefs;
    // Copied in table order, so an index drawn into prefs can be looked up in defaultPrefs below.
    for (const ElementPref& p : defaultPrefs) prefs.Add(p);
    const ElementPref green{COLOR_GREEN, ELEMENT_RHOMBUS};

    QvElement* e = place(0, 0);
    // The white modes override the colour but not the shape, so a rhombus must come out white and
    // still be a rhombus.
    for (int mode : {MODE_WHITE, MODE_WHITE_STEP}) {
        e->init(2, 3, green, mode, prefs, 6);
        EXPECT_EQ(e->getElementColorType(), COLOR_WHITE);
        EXPECT_EQ(e->getElementColor(), (eng::Color3B{220, 220, 220}));
        EXPECT_EQ(e->getElementType(), ELEMENT_RHOMBUS);
    }
    e->init(2, 3, green, MODE_STAGES, prefs, 6);
    EXPECT_EQ(e->getElementColorType(), COLOR_GREEN);
    EXPECT_EQ(e->getElementColor(), palette[COLOR_GREEN].rgb);
    EXPECT_EQ(e->getElementTexture(), pools->getElementTexture(ELEMENT_RHOMBUS, COLOR_GREEN));
    EXPECT_EQ(e->getColumn(), 2);
    EXPECT_EQ(e->getRow(), 3);

    // Hardcore: entry (draw mod count) of the list, from the platform generator.
    for (int mode : {MODE_HARDCORE, MODE_HARDCORE_STEP}) {
        // Seeding twice with the same value lets the test see the number init is about to draw:
        // the first draw is taken here, then the generator is rewound so that init gets the same
        // one.
        eng::seedRandom48(1234);
        const long draw = eng::random48();
        eng::seedRandom48(1234);
        e->init(2, 3, green, mode, prefs, 4);
        // The count passed to init is 4, not the length of the list, so the draw can pick just the
        // first four entries.
        const int expected = defaultPrefs[draw % 4].color;
        EXPECT_EQ(e->getElementColorType(), expected);
        EXPECT_EQ(e->getElementColor(), palette[expected].rgb);
        EXPECT_EQ(e->getElementType(), ELEMENT_RHOMBUS);  // the shape stays the pref's
    }
    // A count of zero would divide by zero: the pref's own colour is kept.
    e->init(2, 3, green, MODE_HARDCORE, prefs, 0);
    EXPECT_EQ(e->getElementColorType(), COLOR_GREEN);
}

TEST_F(QvElementTest, InitResetsAPooledElement) {
    QvElement* e = place(1, 1);
    e->setBoost(BOOST_BOMB, false, false);
    e->setSideCheck(ElementData::SIDE_TOP, false);
    ASSERT_TRUE(e->setZombie());
    // One second into the five-second fade: far enough for the opacity to have dropped, so the
    // check after init has something to restore.
    frames(60);
    ASSERT_LT(e->getOpacity(), 255);
    // Selection has to come after setZombie, because a selected element refuses to become one.
    e->setSelected();
    e->startDeadAnimation(0);
    frames(5);

    // An empty list and a count of 0 will do here, since MODE_STAGES takes the colour from the
    // pref itself.
    e->init(1, 1, {COLOR_RED, ELEMENT_RECT}, MODE_STAGES, {}, 0);
    EXPECT_FALSE(e->isDead());
    EXPECT_FALSE(e->isSelected());
    EXPECT_FALSE(e->isZombie());
    EXPECT_EQ(e->getOpacity(), 255) << "a former zombie comes back fully opaque";
    EXPECT_EQ(e->getDeadIndex(), 0.0f);
    EXPECT_EQ(e->getBoostType(), BOOST_NONE);
    EXPECT_FALSE(e->getBoostSprite()->isVisible());
    EXPECT_EQ(e->getBoostSprite()->getPosition(), eng::Vec2(45, 45));
    EXPECT_EQ(e->getScale(), 1.0f);
    EXPECT_EQ(e->getRotation(), 0.0f);
    // An action left over from the previous use, such as the fade or the removal timer, would
    // otherwise go on working on the reused element.
    EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    for (int side = 0; side < ElementData::SIDE_COUNT; ++side) EXPECT_TRUE(e->getSideCheck(side));
    EXPECT_EQ(e->getDropTarget(), e->getPosition());
}

TEST_F(QvElementTest, DropLandsOnTheCellCentreAfterItsStagger) {
    struct Case {
        int type;
        eng::Vec2 start;  // relative to nothing: absolute board coordinates
    };
    const int c = 2, r = 3;
    const eng::Vec2 t = cellCentre(c, r);
    // Ten cells from the board's origin, 900 with cells of 90; each drop changes one coordinate
    // and keeps the other on the target's.
    const float far = 10.0f * kElementSize;
    const Case cases[] = {
        {DROP_DOWN, {t.x, far}},
        {DROP_LEFT, {far, t.y}},
        {DROP_UP, {t.x, -far}},
        {DROP_RIGHT, {-far, t.y}},
    };
    // Action time: 0.2 + 0.2 c + 0.2 r of delay, then a 5 s move, all at speed 9.
    const double delay = (0.2 + 0.2 * c + 0.2 * r) / 9.0;
    // For cell (2, 3) the delay is 1.2 / 9 = 0.133 s, 9 frames by framesFor, and the landing is at
    // 6.2 / 9 = 0.689 s, 43 frames.
    const double landing = delay + 5.0 / 9.0;
    for (const Case& k : cases) {
        QvElement* e = place(c, r);
        e->startDrop(k.type, 0);
        EXPECT_EQ(e->getPosition(), k.start) << k.type;
        EXPECT_EQ(e->getDropTarget(), t) << "the target is known while the move runs";
        frames(framesFor(delay) - 1);
        EXPECT_EQ(e->getPosition(), k.start) << "still waiting out its stagger";
        // Eight frames have run, so these 34 make 42, one short of the landing; the single frame
        // further down is the one that must arrive.
        frames(framesFor(landing) - framesFor(delay) + 1 - 1);
        EXPECT_NE(e->getPosition(), t) << "not there before 5/9 s";
        frames(1);
        EXPECT_EQ(e->getPosition(), t) << "exactly on the centre";
        // Running on shows that the move does not overshoot and that no finished action stays
        // attached.
        frames(30);
        EXPECT_EQ(e->getPosition(), t);
        EXPECT_EQ(e->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(QvElementTest, ShiftedElementSlidesFromWhereItIs) {
    QvElement* e = place(1, 0);
    e->setBoardPosition({135, 400});
    e->startDrop(DROP_SHIFTED, 0);
    EXPECT_EQ(e->getPosition(), eng::Vec2(135, 400));
    // Column 1 and row 0 give 5.4 / 9 = 0.6 s, or 37 frames, and one more is run as slack. The
    // element starts at 400 rather than at a far edge, yet takes the same five units of time.
    frames(framesFor((0.2 + 0.2 * 1 + 5.0) / 9.0) + 1);
    EXPECT_EQ(e->getPosition(), cellCentre(1, 0));
}

TEST_F(QvElementTest, AppearanceGrowsAndTurnsInPlaceAfterItsOrder) {
    QvElement* e = place(0, 0);
    e->startDrop(DROP_NONE, 1.0f);
    EXPECT_EQ(e->getPosition(), cellCentre(0, 0));
    EXPECT_EQ(e->getScale(), 0.0f);
    // 1 + 0.2 of delay, then 4 of growth and one turn, at speed 9.
    const double delay = 1.2 / 9.0;
    frames(framesFor(delay) - 1);
    EXPECT_EQ(e->getScale(), 0.0f);
    // Eight frames have run and the growth ends on frame 36, so these 29 stop one frame past it.
    frames(framesFor(delay + 4.0 / 9.0) - framesFor(delay) + 2);
    EXPECT_FLOAT_EQ(e->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(std::fmod(e->getRotation(), 360.0f), 0.0f);
    EXPECT_FLOAT_EQ(e->getRotation(), 360.0f);
}

TEST_F(QvElementTest, RemovalStartsAfterItsOrderAndLeavesTheBoardAfterFourSeconds) {
    for (float order : {0.0f, 5.0f}) {
        QvElement* e = place(0, 0);
        e->startDrop(DROP_NONE, 0);
        // The appearance takes 4.2 / 9 = 0.47 s, so a second leaves the element at full size with
        // its own turn finished.
        frames(60);
        ASSERT_FLOAT_EQ(e->getScale(), 1.0f);
        // The appearance has already turned the sprite, so the removal's turn is measured from
        // here and not from zero.
        const float turned = e->getRotation();

        e->startDeadAnimation(order);
        EXPECT_TRUE(e->isDead());
        EXPECT_EQ(e->getDeadIndex(), order);
        // With the starting frame counted, framesFor gives 1 for order 0 and 22 for order 5.
        const int wait = framesFor(0.07 * order);  // 0 or 21 frames (0.35 s)
        frames(wait);
        EXPECT_FLOAT_EQ(e->getScale(), 1.0f) << "order " << order << ": not yet shrinking";
        frames(2);
        EXPECT_LT(e->getScale(), 1.0f) << "order " << order;
        frames(framesFor(0.3));
        EXPECT_FLOAT_EQ(e->getScale(), 0.0f);
        EXPECT_FLOAT_EQ(e->getRotation(), turned + 360.0f);

        // Still on the board, dead, until the 4 s timer fires.
        frames(framesFor(4.0) - wait - 2 - framesFor(0.3) - 2);
        EXPECT_EQ(e->getParent(), board.get());
        EXPECT_TRUE(e->isDead());
        frames(4);
        EXPECT_EQ(e->getParent(), nullptr);
        EXPECT_FALSE(e->isDead());
        EXPECT_GE(e->getReferenceCount(), 1u) << "the pool keeps it alive";
        // Handed back by the test once it has left the board and is no longer dead.
        pools->addElement(e);
    }
}

TEST_F(QvElementTest, FallingElementKeepsFallingWhileItDies) {
    QvElement* e = place(0, 2);
    e->startDrop(DROP_DOWN, 0);
    // The stagger for row 2 is 0.6 / 9 s, 4 frames, so after ten the fall is under way when the
    // removal begins.
    frames(10);
    e->startDeadAnimation(0);
    // Long enough for the whole fall of 0.62 s even without the ten frames already run, and for
    // the 0.3 s shrink as well. If the removal stopped the running move, the element would end
    // short of its cell.
    frames(framesFor(5.6 / 9.0) + 1);
    EXPECT_EQ(e->getPosition(), cellCentre(0, 2));
    EXPECT_FLOAT_EQ(e->getScale(), 0.0f);
}

TEST_F(QvElementTest, ZombieTypeTurnsNegativeOnlyAfterFiveSeconds) {
    QvElement* e = place(0, 0);
    ASSERT_TRUE(e->setZombie());
    EXPECT_TRUE(e->isZombie());
    EXPECT_FALSE(e->setZombie()) << "already a zombie";
    // 299 of the 301 frames: the element already answers as a zombie, but its type changes when
    // the fade reaches 50, not when setZombie is called.
    frames(framesFor(5.0) - 2);
    EXPECT_EQ(e->getElementType(), ELEMENT_STAR);
    EXPECT_GT(e->getOpacity(), 50);
    frames(4);
    EXPECT_EQ(e->getElementType(), ELEMENT_ZOMBIE);
    EXPECT_EQ(e->getOpacity(), 50);
    EXPECT_EQ(e->getElementColorType(), COLOR_BLUE) << "a zombie keeps its colour";

    QvElement* chosen = place(1, 0);
    chosen->setSelected();
    EXPECT_FALSE(chosen->setZombie()) << "a selected element refuses";
    EXPECT_FALSE(chosen->isZombie());
    chosen->clearSelect();
    EXPECT_TRUE(chosen->setZombie());
}

TEST_F(QvElementTest, BoostOverlayRowAndRotation) {
    struct Case {
        int code;
        int row;
        float rotation;
    };
    // Eight codes share four overlay rows and differ by rotation: the diagonal cross is the cross
    // of row 3 turned by 90, and the column is the row overlay turned by 90.
    const Case cases[] = {
        {BOOST_BOMB, 0, 0},
        {BOOST_ROW, 1, 0},
        {BOOST_SAME_SHAPE, 2, 0},
        {BOOST_CROSS, 3, 0},
        {BOOST_DIAGONAL_CROSS, 3, 90},
        {BOOST_DIAGONAL_BACK, 1, 45},
        {BOOST_DIAGONAL_FORWARD, 1, -45},
        {BOOST_COLUMN, 1, 90},
    };
    QvElement* e = place(0, 0, {COLOR_YELLOW, ELEMENT_HEXAGON});
    for (const Case& k : cases) {
        // Force is on because the element still carries the boost of the case before, which would
        // otherwise make setBoost refuse.
        ASSERT_TRUE(e->setBoost(k.code, true, false)) << k.code;
        EXPECT_EQ(e->getBoostType(), k.code);
        EXPECT_TRUE(e->getBoostSprite()->isVisible());
        EXPECT_EQ(e->getBoostSprite()->getRotation(), k.rotation) << k.code;
        int row = -1;
        float rotation = 0;
        ASSERT_TRUE(QvElement::boostOverlayFor(k.code, &row, &rotation));
        EXPECT_EQ(row, k.row) << k.code;
        // The overlay row comes from the boost and the variant from the element's own colour,
        // yellow here.
        EXPECT_EQ(e->getBoostOverlayTexture(), pools->getBoostTexture(k.row, COLOR_YELLOW))
            << k.code;
    }
}

TEST_F(QvElementTest, BoostIsRefusedWithoutForceAndPopsWhenAnimated) {
    QvElement* e = place(0, 0);
    ASSERT_TRUE(e->setBoost(BOOST_ROW, false, true));
    EXPECT_FALSE(e->setBoost(BOOST_BOMB, false, true)) << "already carries one";
    EXPECT_EQ(e->getBoostType(), BOOST_ROW);
    EXPECT_FALSE(e->setBoost(BOOST_NONE, false, false)) << "hiding needs force too";

    // The pop: 0 -> 3 in 0.2 s, then back to 1 in 0.2 s.
    eng::Sprite* overlay = e->getBoostSprite();
    EXPECT_EQ(overlay->getScale(), 0.0f);
    // Thirteen frames, the first adding no time, end exactly on the peak. The way back follows in
    // the same run, so 12 frames cover its 0.2 s.
    frames(framesFor(0.2));
    EXPECT_FLOAT_EQ(overlay->getScale(), 3.0f);
    frames(12);
    EXPECT_FLOAT_EQ(overlay->getScale(), 1.0f);

    EXPECT_TRUE(e->setBoost(BOOST_NONE, true, false));
    EXPECT_EQ(e->getBoostType(), BOOST_NONE);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(QvElementTest, SparkleFollowsTheChainAndGoesBackWhenTheElementDies) {
    QvElement* e = place(0, 0, {COLOR_RED, ELEMENT_RECT});
    // Counted before the selection, so that lending and giving back can be checked as a
    // difference, whatever the pool's size.
    const std::size_t free = pools->freeSparkles();
    e->setSelected();
    QvSparkle* sparkle = e->getSelectParticle();
    ASSERT_TRUE(sparkle);
    EXPECT_EQ(pools->freeSparkles(), free - 1);
    EXPECT_EQ(sparkle->getParent(), e);
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_TRUE(sparkle->isVisible());
    EXPECT_EQ(sparkle->getStartColor(), (eng::Color4F{254 / 255.f, 5 / 255.f, 53 / 255.f, 1}));
    EXPECT_EQ(sparkle->getEndColor(), (eng::Color4F{0, 0, 0, 1}));
    EXPECT_EQ(sparkle->getEndColorVar(), (eng::Color4F{0, 0, 0, 1}));
    EXPECT_EQ(sparkle->getPosition(), eng::Vec2(45, 45));

    struct Case {
        int index;
        float life, speed;
    };
    // Values run in a straight line over index / (length - 1). Index 15 of 31 is half way: life 1
    // - 0.5 = 0.5 and speed 15 + 0.5 × 150 = 90.
    for (const Case& k : {Case{0, 1.0f, 15}, Case{15, 0.5f, 90}, Case{30, 0.0f, 165}}) {
        e->increaseVibration(k.index, 31);
        EXPECT_FLOAT_EQ(sparkle->getLife(), k.life) << k.index;
        EXPECT_FLOAT_EQ(sparkle->getSpeed(), k.speed) << k.index;
    }
    EXPECT_EQ(e->getChainIndex(), 30);
    EXPECT_EQ(e->getChainLength(), 31);

    e->clearSelect();
    EXPECT_FALSE(sparkle->isActive());
    EXPECT_EQ(sparkle->getParent(), e) << "a stopped sparkle stays with its element";
    e->setSelected();
    EXPECT_EQ(e->getSelectParticle(), sparkle) << "and is reused";

    // The sparkle goes back as soon as the removal starts, without waiting for the element to
    // leave the board four seconds later.
    e->startDeadAnimation(0);
    EXPECT_EQ(e->getSelectParticle(), nullptr);
    EXPECT_EQ(sparkle->getParent(), nullptr);
    EXPECT_FALSE(sparkle->isVisible());
    EXPECT_EQ(pools->freeSparkles(), free);
}

TEST_F(QvElementTest, SelectedWithoutSparkleWhenAllAreLent) {
    std::vector<QvElement*> chain;
    // One element more than there are sparkles, laid out eight to a row, so that the last one
    // finds the pool empty.
    for (int i = 0; i < QvPoolManager::kSparkleCount + 1; ++i) {
        chain.push_back(place(i % 8, i / 8));
        chain.back()->setSelected();
    }
    EXPECT_TRUE(chain.back()->isSelected());
    EXPECT_EQ(chain.back()->getSelectParticle(), nullptr);
    chain.back()->increaseVibration(3, 31);  // no sparkle to tune: no harm
    EXPECT_EQ(pools->freeSparkles(), 0u);
}

}  // namespace
