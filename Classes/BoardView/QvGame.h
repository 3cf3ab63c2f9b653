#pragma once
// The board on screen: the node the elements live in and the bridge between
// the finger and the board rules. It owns the rules, lights the chain through
// the light trail, feeds the grid overlay's combo bar, and places the board in
// the free band between the play screen's panels, moving it the way the
// level asks (slides, tours, turns, pulses, or the device's tilt).
//
// Arrangement: the play-screen layer holds a board holder (anchor (0.5, 0.5))
// with this node in it; the light trail goes into the holder too, the grid
// overlay into the play-screen layer at z-order -2. All board motion is put on
// the holder.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ElementData.h"
#include "QvBoardView.h"
#include "QvBoardViewFactory.h"
#include "QvEnums.h"
#include "QvGameHost.h"
#include "QvGameSettings.h"
#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "scene/Layer.h"

class QvGameLogic;

// The board's travel speed in pixels per second.
extern int FIELD_MOVE_SPEED;

class QvGame : public eng::Layer, public QvBoardView {
public:
    using RecordList = eng::Vector<ElementData>;

    // `factory` must outlive the board view.
    static QvGame* create(QvBoardViewFactory* factory);
    bool init() override;
    ~QvGame() override;

    // Screen size and cell size; read from the device profile at creation,
    // set directly by a test.
    void setMetrics(int screenWidth, int screenHeight, int elementSize);
    void setHost(QvGameHost* host) { host_ = host; }

    // --- called by the play-screen layer ------------------------------------
    void initGameWithMode(GameMode mode);
    // The free band: screen y of its lower and upper edge.
    void setCorners(int bottom, int top);
    // Starts a board from `settings`, which the caller hands over
    // (std::move): the board consumes the map's records and the rules take
    // over the drop matrix, so the caller's settings keep neither.
    void start(QvGameSettings&& settings, bool withBackground);
    // `p` is the finger in this node's space, `finger` on the screen.
    void touchBegan(const eng::Vec2& p, const eng::Vec2& finger);
    // The chain under the finger, or null when the touch is ignored.
    const RecordList* touchMoved(const eng::Vec2& p, const eng::Vec2& finger);
    // The records removed, or null when the touch is ignored.
    const RecordList* touchEnded(const eng::Vec2& p);
    void showHint();
    void cleanWithAnimation(int animationCase, bool discardBoosts);
    void clearSelect();
    void cleanOffTheLighting(eng::Ref* sender);
    float getFieldWidth() const;
    float getFieldHegth() const;

    // --- state, for the play-screen layer and tests -------------------------
    QvGameLogic* getLogic() const { return logic; }
    QvGameOverlay* getGrid() const { return grid; }
    QvGameTrail* getLight() const { return light; }
    GameMode getGameMode() const { return gameMode; }
    eng::Vec2 getBasePosition() const { return basePosition; }
    int getBottomCorner() const { return bottomCorner; }
    int getTopCorner() const { return topCorner; }
    float getComboStatus() const { return comboStatus; }
    bool isTouchAccepted() const { return touchEnabled; }
    int getShineCount() const { return shineCount; }
    bool isTiltControlOn() const { return tiltControl_; }
    int getElementSize() const { return elementSize_; }
    // The holder this board moves in (its parent), or null.
    eng::Node* getHolder() const { return getParent(); }

    // --- QvBoardView ---------------------------------------------------------
    void applyShineToElement(ElementData* record) override;
    void removeShineFromElement(ElementData* record) override;
    void showScoreTip(const eng::Vector<ElementData>& records) override;
    void addElementToBoard(QvBoardElement* element, int zOrder) override;
    void addEmitterToBoard(QvBoardEmitter* emitter) override;
    void playSound(int package, int sound, bool loop) override;
    int getCurrentStage() const override;
    CallId runAfter(eng::Ref* target, float seconds, std::function<void()> call) override;
    void cancelCall(CallId id) override;
    void cancelCallsFor(eng::Ref* target) override;

    // --- engine --------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    void didAccelerate(const eng::Acceleration& acceleration) override;

private:
    explicit QvGame(QvBoardViewFactory* factory);
    void initBackgroundField(const QvGameSettings& settings);
    void generateMiniField(QvGameSettings& settings);
    void setShineToArray(const RecordList& chain);
    void enableTouch();
    eng::Vec2 cellCentre(int column, int row) const;

    struct PendingCall {
        CallId id;
        double due;
        eng::Ref* target;
        std::shared_ptr<bool> alive;  // the target's; null for no target
        std::function<void()> call;
    };

    QvGameLogic* logic = nullptr;
    std::int32_t shineCount = 0;
    QvGameTrail* light = nullptr;
    QvGameOverlay* grid = nullptr;
    GameMode gameMode = MODE_NONE;
    eng::Vec2 basePosition;
    std::int32_t bottomCorner = 0;
    std::int32_t topCorner = 0;
    float comboStatus = 1.0f;
    bool touchEnabled = true;

    QvBoardViewFactory* factory_;
    QvGameHost* host_ = nullptr;
    eng::RefPtr<eng::Node> lightNode_;
    eng::RefPtr<eng::Node> gridNode_;
    QvLevelDropMatrix* handedMatrix_ = nullptr;  // the last one the rules took over
    bool tiltControl_ = false;
    int screenWidth_ = 0, screenHeight_ = 0, elementSize_ = 0;

    std::vector<PendingCall> calls_;
    double clock_ = 0;
    CallId nextCallId_ = 1;
};
