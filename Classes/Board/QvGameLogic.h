#pragma once
// The rules of one board: the grid of cells, the chain under the finger,
// boosts, sliding and refilling, the search for a move left, and the animated
// clear. It draws nothing: every visible effect goes through the view, the
// element sprites and the pools it is given.
#include <cstdint>
#include <string>
#include <vector>

#include "ElementData.h"
#include "QvBoardElement.h"
#include "QvBoardPools.h"
#include "QvBoardView.h"
#include "QvEnums.h"
#include "QvGameSettings.h"
#include "QvLevelDropMatrix.h"
#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "zelArray.h"

class QvGameLogic : public eng::Ref {
public:
    static constexpr int kMaxSide = QvLevelDropMatrix::kMaxSide;
    static constexpr int kMaxCells = kMaxSide * kMaxSide;
    // deadCount outside a clear: far from any count a clear can reach.
    static constexpr std::int32_t kDeadCountIdle = -1410065407;

    using RecordList = eng::Vector<ElementData>;
    // Cells that moved or were refilled in one pass; records from the pool.
    using MovingList = std::vector<ElementData*>;

    // `view` and `pools` are not owned and must outlive the rules object.
    QvGameLogic(QvBoardView* view, QvBoardPools* pools, int gameMode);
    ~QvGameLogic() override;

    bool initWithGame(int gameType);
    bool init(int gameType);
    // The cell size in points (the device profile's element size); the view
    // sets it before the first board, the rules never ask the profile.
    void setElementSize(int size) { elementSize = size; }

    // --- building a board -----------------------------------------------------
    // Takes over the settings' drop matrix, builds the board, puts saved boosts
    // back and unlocks the board. The caller hands the settings over
    // (std::move): their matrix and records are the board's from now on.
    void startGame(QvGameSettings&& settings);
    // Consumes (releases) the records of the settings' map.
    void initWithElementsAndMatrix(QvGameSettings&& settings);

    // --- touches (points in board coordinates) --------------------------------
    RecordList& touchBegan(const eng::Vec2& point, bool tapMode);
    RecordList& touchMoved(const eng::Vec2& point);
    RecordList& touchEnded(const eng::Vec2& point);
    eng::Color3B getColorForPoint(const eng::Vec2& point) const;
    void clearSelect() {}

    bool isNeighborToLast(int row, int column);
    bool isContainsInSelected(int column, int row);
    bool isContainsInSelectedAll(int column, int row) const;
    static bool checkContains(const RecordList& list, int column, int row);
    ElementData* addUserElementDataToSelected(RecordList& list, int column, int row);
    ElementData* addElementDataToSelected(RecordList& list, int column, int row, float delay);

    // --- boosts ---------------------------------------------------------------
    void checkBoosts();
    void checkBoostAtElement(RecordList& list, int column, int row, int delay);
    void checkBoostShineFromElement(int column, int row, bool remove, int delay);
    void applyShipeToElement(int column, int row, float delay, bool remove);
    void applyShine(ElementData* record);
    void removeShine(ElementData* record);
    static int isContainBoost(const zelArray<int>& list, int boost);
    void saveBoosts();

    // --- slide and refill -----------------------------------------------------
    void dropElements();
    int swapAndMoveElement(MovingList& list, int fromColumn, int fromRow, int toColumn, int toRow,
                           float delay);
    ElementData* addMovingElement(MovingList& list, int column, int row, int dropType);
    void addAndMoveElement(MovingList& list, int column, int row, int dropType, float delay);
    void addZombie();

    // --- moves and clearing ---------------------------------------------------
    int checkShot(RecordList& list, int column, int row);
    bool checkMove(RecordList& list, int column, int row, bool hint);
    bool checkAvailableMoves(bool hint);
    void cleanWithAnimation(int animationCase, bool discardBoosts);
    void killElement(ElementData* record, bool withParticles);
    void applyShineForTip(ElementData* record);
    void applyShuffleShine(ElementData* record);
    void restoreDeadToPool(QvBoardEmitter* emitter);

    // --- reading the board ----------------------------------------------------
    QvBoardElement* elementAt(int column, int row) const {
        return onBoard(column, row) ? grid_[column][row] : nullptr;
    }
    int getDropType(int column, int row) const;
    bool onBoard(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    const RecordList& getSelection() const { return selection; }
    const std::vector<int>& getTransitions() const { return transitions; }

    // Members named as the rules name them; read by the view and by tests.
    zelArray<int> savedBoosts;
    std::int32_t boostCounter = 0;
    QvGameSettings settings;
    int lastTransition = TRANSITION_HORIZONTAL;
    int gameMode = MODE_NONE;
    int chainType = ELEMENT_ZOMBIE;
    int gameType = 0;
    bool tapMode = false;
    std::int32_t deadCount = kDeadCountIdle;
    std::int32_t zombieInterval = 10;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t elementSize = 0;
    std::int32_t elementsTypeCount = 0;
    bool locked = true;
    bool touchFinished = false;
    std::int32_t boostsInMove = 0;
    std::int32_t boostAddedCount = 0;

private:
    // One cell a boost reaches: the offset length that feeds the running delay
    // and the highlight's extra delay.
    struct BoostTarget;
    template <class Visit>
    void forEachBoostTarget(int boost, int column, int row, int shape, Visit&& visit) const;

    bool pointToCell(const eng::Vec2& point, int& column, int& row) const;
    ElementData* takeRecord();
    void giveBackAll(RecordList& list);
    static void emptyList(RecordList& list);
    void fillFromElement(ElementData* record, const QvBoardElement* element, int column,
                         int row) const;
    // Fills `record` from the element as a cell the finger took and appends it.
    void appendPlayerRecord(RecordList& list, ElementData* record, const QvBoardElement* element,
                            int column, int row) const;
    void applyVibration();
    void reapplyChainShine();
    void buildPreview();
    void createBoostsFromChain();
    bool placeBoostOnRandomCell(int boost);
    void submitAchievement(float value, const std::string& id) const;
    void refreshSideChecks();
    void noteSideCheckTouched(QvBoardElement* element);
    void scheduleZombie();
    void finishClear();
    void closeGaps(MovingList& list, int column, int row, int dropType, float delay, bool refill);

    QvBoardView* view_;
    QvBoardPools* pools_;
    QvLevelDropMatrix* dropMatrix_ = nullptr;
    QvBoardElement* grid_[kMaxSide][kMaxSide] = {};  // [column][row]

    RecordList selection;
    RecordList preview;
    RecordList moveList_;  // scratch of the availability check
    std::vector<int> transitions;
    zelArray<int> createdBoosts_;  // boosts one released chain created
    MovingList moving_;            // reused by every drop pass

    // Elements whose side checks a group search changed: only those need
    // resetting before the next search (all the others are still fresh).
    QvBoardElement* touchedSides_[kMaxCells] = {};
    int touchedSideCount_ = 0;
    bool sidesFresh_ = false;

    int clearExpected_ = 0;  // call-backs the running clear waits for
    QvBoardView::CallId zombieCall_ = 0;
    bool zombieScheduled_ = false;

    std::string idBoostsUsed_, idBoosts5_, idBoosts10_, idBoosts20_, idStepPath_, idWholeBoard_;
};
