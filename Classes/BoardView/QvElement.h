#pragma once
// The visible piece in one board cell: the shape in its colour, an optional
// boost overlay, a sparkle while it is in the chain under the finger, a fall-in
// when it enters a cell, a spin-and-shrink when it is removed and a slow fade
// when it turns into a zombie. The board rules decide; the element only shows.
//
// Elements are made once by the pool manager and lent to the board: never
// created during play.
#include <cstdint>

#include "ElementData.h"
#include "QvBoardElement.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "scene/Sprite.h"

class QvPoolManager;
class QvSparkle;

namespace eng {
class Texture2D;
}

class QvElement : public eng::Sprite, public QvBoardElement {
public:
    // Pool manager only. `pools` lends the textures and the sparkle; it
    // outlives every element it makes.
    static QvElement* create(QvPoolManager* pools, int elementSize);
    ~QvElement() override;

    // --- QvBoardElement -------------------------------------------------------
    int getElementType() const override { return elementType; }
    int getBoostType() const override { return boostType; }
    eng::Color3B getElementColor() const override { return tint; }
    int getElementColorType() const override { return colorType; }
    bool isDead() const override { return dead; }
    int getColumn() const override { return column; }
    int getRow() const override { return row; }
    void setColumn(int c) override { column = c; }
    void setRow(int r) override { row = r; }
    void setTargetDelay(float delay) override { targetDelay_ = delay; }
    bool getSideCheck(int side) const override;
    void setSideCheck(int side, bool value) override;
    void getSideChecks(bool (&out)[ElementData::SIDE_COUNT]) const override {
        for (int i = 0; i < ElementData::SIDE_COUNT; ++i) out[i] = sideChecks[i];
    }

    void init(int column, int row, const ElementPref& pref, int gameMode,
              const zelArray<ElementPref>& prefs, int count) override;
    void setSelected() override;
    void clearSelect() override;
    void increaseVibration(int index, int length) override;
    bool setBoost(int code, bool force, bool animate) override;
    void startDrop(int dropType, float order) override;
    void startDeadAnimation(float order) override;
    bool setZombie() override;
    void clearCheckSides() override;

    void setBoardPosition(const eng::Vec2& position) override { setPosition(position); }
    eng::Vec2 getBoardPosition() const override { return getPosition(); }
    void leaveBoard() override;
    void releaseFromBoard() override;
    unsigned retainCount() const override { return getReferenceCount(); }

    // --- for the view, the pools and tests -----------------------------------
    // The cell centre the element was last sent to (holds even while the move runs).
    eng::Vec2 getDropTarget() const { return boardPosition; }
    bool isSelected() const { return selected; }
    bool isZombie() const { return zombie; }
    float getDeadIndex() const { return deadIndex; }
    int getChainIndex() const { return chainIndex; }
    int getChainLength() const { return chainLength; }
    int getDropType() const { return dropType; }
    eng::Texture2D* getElementTexture() const { return texture; }
    eng::Sprite* getBoostSprite() const { return boostSprite; }
    eng::Texture2D* getBoostOverlayTexture() const {
        return boostSprite ? boostSprite->getTexture() : nullptr;
    }
    QvSparkle* getSelectParticle() const { return selectParticle; }
    // Called by a pool manager that goes away before its elements (tests).
    void forgetPools() {
        pools_ = nullptr;
        selectParticle = nullptr;
    }

    // The overlay row and rotation that show a boost; false for a code that
    // has no overlay (BOOST_NONE, BOOST_MONEY, anything unknown).
    static bool boostOverlayFor(int code, int* row, float* rotation);

    // Real time of the entry move: its stagger and its length, both at speed 9.
    static constexpr float kDropSpeed = 9.0f;
    // Removal waits this long per step of its order.
    static constexpr float kDeadStep = 0.07f;

private:
    QvElement(QvPoolManager* pools, int elementSize);
    bool init() override;
    void deadTick(float dt);
    void zombieTick(float dt);
    void giveSparkleBack();
    void showTexture(eng::Texture2D* t);
    void showBoostTexture(eng::Texture2D* t);

    // Members as the rules and the view know them.
    int elementType = 0;
    int boostType = BOOST_NONE;
    eng::Texture2D* texture = nullptr;   // from the pool's table, not owned
    eng::Sprite* boostSprite = nullptr;  // our child, made once
    float deadIndex = 0;
    bool dead = false;
    int row = 0;
    int column = 0;
    int chainLength = 0;
    int chainIndex = 0;
    int colorType = 0;
    eng::Vec2 boardPosition;
    eng::Color3B tint{0, 0, 0};
    QvSparkle* selectParticle = nullptr;  // lent by the pool while we hold it
    int elementSize = 0;
    bool selected = false;
    bool zombie = false;
    int dropType = 0;
    bool sideChecks[ElementData::SIDE_COUNT] = {};

    float targetDelay_ = 0;
    QvPoolManager* pools_;
};
