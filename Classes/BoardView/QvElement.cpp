#include "QvElement.h"

#include <algorithm>
#include <cassert>

#include "QvComfort.h"
#include "QvConstants.h"
#include "QvPoolManager.h"
#include "QvSparkle.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Random.h"
#include "render/Texture2D.h"

namespace {

constexpr float kOffBoard = -200.0f;
// Entries fly in from this many cells away.
constexpr int kEntryDistance = 10;
// Action-time figures of the entry; the whole sequence runs at kDropSpeed.
constexpr float kDropBaseDelay = 0.2f;
constexpr float kDropCellStagger = 0.2f;
constexpr float kDropMoveTime = 5.0f;
constexpr float kAppearTime = 4.0f;
constexpr float kDeadTurnTime = 0.3f;
constexpr float kDeadTimer = 4.0f;
constexpr float kZombieTime = 5.0f;
constexpr std::uint8_t kZombieOpacity = 50;
constexpr float kBoostPopTime = 0.2f;
constexpr float kBoostPopScale = 3.0f;

bool isWhiteMode(int mode) {
    return mode == MODE_WHITE || mode == MODE_WHITE_STEP;
}
bool isHardcoreMode(int mode) {
    return mode == MODE_HARDCORE || mode == MODE_HARDCORE_STEP;
}
bool isPaletteColor(int c) {
    return c >= 0 && static_cast<std::size_t>(c) < kPaletteSize;
}

}  // namespace

QvElement* QvElement::create(QvPoolManager* pools, int elementSize) {
    auto* e = new QvElement(pools, elementSize);
    if (!e->init()) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}

QvElement::QvElement(QvPoolManager* pools, int size) : elementSize(size), pools_(pools) {}

QvElement::~QvElement() {
    // A sparkle still lent to us goes home; the pool outlives its elements.
    giveSparkleBack();
}

bool QvElement::init() {
    if (!Sprite::init()) return false;
    dead = zombie = false;
    chainIndex = 0;
    boostType = BOOST_NONE;
    setPosition(kOffBoard, kOffBoard);
    return true;
}

bool QvElement::getSideCheck(int side) const {
    assert(side >= 0 && side < ElementData::SIDE_COUNT);
    return side >= 0 && side < ElementData::SIDE_COUNT && sideChecks[side];
}

void QvElement::setSideCheck(int side, bool value) {
    assert(side >= 0 && side < ElementData::SIDE_COUNT);
    if (side >= 0 && side < ElementData::SIDE_COUNT) sideChecks[side] = value;
}

void QvElement::clearCheckSides() {
    std::fill(std::begin(sideChecks), std::end(sideChecks), true);
}

void QvElement::init(int c, int r, const ElementPref& pref, int gameMode,
                     const zelArray<ElementPref>& prefs, int count) {
    clearCheckSides();
    zombie = dead = selected = false;
    deadIndex = 0;

    stopAllActions();
    setScale(1.0f);
    setRotation(0.0f);

    elementType = pref.shape;
    row = r;
    column = c;

    colorType = pref.color;
    if (isWhiteMode(gameMode)) {
        colorType = COLOR_WHITE;
    } else if (isHardcoreMode(gameMode)) {
        // Drawn among the level's first `count` kinds; a count beyond the list
        // would read past it and a count of zero would divide by zero, so both
        // are held to what the list has.
        const int kinds = std::min(count, prefs.count());
        if (kinds > 0)
            colorType = prefs[static_cast<std::size_t>(eng::random48() % kinds)].color;
        else
            eng::log("QvElement: no colours to draw from, keeping the shape's own");
    }
    if (!isPaletteColor(colorType)) {
        eng::log("QvElement: colour %d is not in the palette, using white", colorType);
        colorType = COLOR_WHITE;
    }
    tint = palette[colorType].rgb;

    texture = pools_ ? pools_->getElementTexture(elementType, colorType) : nullptr;
    showTexture(texture);

    if (!boostSprite) {
        boostSprite = eng::Sprite::createWithTexture(pools_ ? pools_->getBoostTexture(0, colorType)
                                                            : nullptr);
        addChild(boostSprite);
    }
    boostSprite->setPosition(static_cast<float>(elementSize / 2),
                             static_cast<float>(elementSize / 2));
    boostSprite->setVisible(false);
    boostType = BOOST_NONE;

    boardPosition = getPosition();
}

void QvElement::setSelected() {
    selected = true;
    if (!selectParticle) {
        selectParticle = pools_ ? pools_->getSelectParticle() : nullptr;
        if (!selectParticle) return;  // all thirty are busy: selected without a sparkle
        selectParticle->stopSystem();
    }
    if (selectParticle->getParent()) selectParticle->removeFromParentAndCleanup(false);
    addChild(selectParticle);
    selectParticle->setStartColor({tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1.0f});
    selectParticle->setStartColorVar({0, 0, 0, 0});
    selectParticle->setEndColor({0, 0, 0, 1});
    selectParticle->setEndColorVar({0, 0, 0, 1});
    selectParticle->setPosition(static_cast<float>(elementSize / 2),
                                static_cast<float>(elementSize / 2));
    selectParticle->resetSystem();
    selectParticle->setVisible(true);
}

void QvElement::clearSelect() {
    selected = false;
    if (selectParticle) selectParticle->stopSystem();
}

void QvElement::increaseVibration(int index, int length) {
    chainIndex = index;
    chainLength = length;
    if (!selectParticle) return;
    // Members further down a long chain sparkle faster and shorter; past the
    // thirtieth the life would go negative, so it stops at none.
    selectParticle->setLife(std::max(0.0f, 1.0f - static_cast<float>(index) / 30.0f));
    selectParticle->setSpeed(static_cast<float>(5 * index + 15));
}

bool QvElement::boostOverlayFor(int code, int* overlayRow, float* rotation) {
    struct Overlay {
        int row;
        float rotation;
    };
    // Only four pictures exist; the diagonal and column boosts show one turned.
    static constexpr Overlay kOverlays[] = {
        {0, 0.0f},    // BOOST_BOMB: "bomb"
        {1, 0.0f},    // BOOST_ROW: "horizontal_line"
        {2, 0.0f},    // BOOST_SAME_SHAPE: "vertical_line"
        {3, 0.0f},    // BOOST_CROSS: "cross_line"
        {3, 90.0f},   // BOOST_DIAGONAL_CROSS: the cross turned
        {1, 45.0f},   // BOOST_DIAGONAL_BACK
        {1, -45.0f},  // BOOST_DIAGONAL_FORWARD
        {1, 90.0f},   // BOOST_COLUMN: the line turned upright
    };
    if (code < 0 || code >= static_cast<int>(std::size(kOverlays))) return false;
    *overlayRow = kOverlays[code].row;
    *rotation = kOverlays[code].rotation;
    return true;
}

bool QvElement::setBoost(int code, bool force, bool animate) {
    if (boostType != BOOST_NONE && !force) return false;
    if (code == BOOST_NONE) {
        if (boostSprite) boostSprite->setVisible(false);
        boostType = BOOST_NONE;
        return true;
    }
    boostType = code;
    if (!boostSprite) return true;  // not yet prepared by init: nothing to show
    boostSprite->setRotation(0.0f);
    int overlayRow = 0;
    float rotation = 0.0f;
    if (!boostOverlayFor(code, &overlayRow, &rotation)) {
        // The money boost and unknown codes have no picture: carried, not shown.
        eng::log("QvElement: boost %d has no overlay", code);
        boostSprite->setVisible(false);
        return true;
    }
    boostSprite->setRotation(rotation);
    showBoostTexture(pools_ ? pools_->getBoostTexture(overlayRow, colorType) : nullptr);
    boostSprite->setVisible(true);
    if (animate && QvComfort::reducedMotion()) {
        boostSprite->stopAllActions();
        boostSprite->setScale(1.0f);
    } else if (animate) {
        boostSprite->stopAllActions();
        boostSprite->setScale(0.0f);
        boostSprite->runAction(
            eng::Sequence::create(eng::ScaleTo::create(kBoostPopTime, kBoostPopScale),
                                  eng::ScaleTo::create(kBoostPopTime, 1.0f)));
    }
    return true;
}

void QvElement::startDrop(int type, float order) {
    dropType = type;
    const eng::Vec2 target(static_cast<float>(elementSize * column + elementSize / 2),
                           static_cast<float>(elementSize * row + elementSize / 2));
    const float far = static_cast<float>(kEntryDistance * elementSize);
    stopAllActions();

    const float stagger = kDropBaseDelay + kDropCellStagger * static_cast<float>(column) +
                          kDropCellStagger * static_cast<float>(row);
    eng::ActionInterval* entry = nullptr;
    if (type == DROP_NONE) {
        setPosition(target);
        setScale(0.0f);
        entry =
            eng::Sequence::create(eng::DelayTime::create(order + stagger),
                                  eng::Spawn::create(eng::ScaleTo::create(kAppearTime, 1.0f),
                                                     eng::RotateBy::create(kAppearTime, 360.0f)));
    } else {
        switch (type) {
            case DROP_DOWN:
                setPosition(target.x, far);
                break;
            case DROP_LEFT:
                setPosition(far, target.y);
                break;
            case DROP_UP:
                setPosition(target.x, -far);
                break;
            case DROP_RIGHT:
                setPosition(-far, target.y);
                break;
            default:
                break;  // slides on from where it is
        }
        entry = eng::Sequence::create(
            eng::DelayTime::create(stagger),
            eng::EaseBounceOut::create(eng::MoveTo::create(kDropMoveTime, target)));
    }
    runAction(eng::Speed::create(entry, kDropSpeed));
    boardPosition = target;
}

void QvElement::startDeadAnimation(float order) {
    dead = true;
    deadIndex = order;
    giveSparkleBack();
    // An appearing element stops growing; a moving one keeps falling as it dies.
    if (dropType == DROP_NONE) stopAllActions();
    runAction(eng::Sequence::create(eng::DelayTime::create(kDeadStep * order),
                                    eng::Spawn::create(eng::RotateBy::create(kDeadTurnTime, 360.0f),
                                                       eng::ScaleTo::create(kDeadTurnTime, 0.0f))));
    unscheduleAllSelectors();
    schedule(eng::schedule_selector(&QvElement::deadTick), kDeadTimer);
}

void QvElement::deadTick(float) {
    if (!dead) return;
    clearSelect();
    setBoost(BOOST_NONE, false, true);
    // Off the board with its timers and actions; the pool keeps it alive.
    retain();
    removeFromParentAndCleanup(true);
    dead = false;
    release();
}

bool QvElement::setZombie() {
    if (zombie || selected) return false;
    zombie = true;
    runAction(eng::FadeTo::create(kZombieTime, kZombieOpacity));
    schedule(eng::schedule_selector(&QvElement::zombieTick), kZombieTime);
    return true;
}

void QvElement::zombieTick(float) {
    elementType = ELEMENT_ZOMBIE;
}

void QvElement::leaveBoard() {
    stopAllActions();
    setScale(0.0f);
    if (getParent()) removeFromParentAndCleanup(false);
}

void QvElement::releaseFromBoard() {
    giveSparkleBack();
    if (getParent()) removeFromParentAndCleanup(true);
}

void QvElement::giveSparkleBack() {
    if (!selectParticle) return;
    QvSparkle* sparkle = selectParticle;
    selectParticle = nullptr;
    sparkle->setVisible(false);
    if (sparkle->getParent()) sparkle->removeFromParentAndCleanup(false);
    if (pools_) pools_->addSelectedParticle(sparkle);
}

void QvElement::showTexture(eng::Texture2D* t) {
    // Re-initialised on the new picture, keeping children, place and timers.
    // A fresh sprite is fully opaque: an element that faded as a zombie must
    // not come back from the pool half see-through.
    initWithTexture(t);
    setOpacity(255);
    setBlendFunc(eng::BlendFunc::alphaPremultiplied());
}

void QvElement::showBoostTexture(eng::Texture2D* t) {
    if (!t) return;
    boostSprite->setTexture(t);
    boostSprite->setTextureRect(eng::Rect({0, 0}, t->getContentSize()));
}
