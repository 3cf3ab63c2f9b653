/*
 * Holds the rules of the board: which element sits in which cell, how a finger's path becomes a
 * chain, and what a finished chain sets off. startGame fills the grid from a map, then touchBegan,
 * touchMoved and touchEnded build the chain in selection and hand it back for scoring. Elements
 * and cell records are borrowed from the pools and must be returned once, while drawing, sounds
 * and delayed calls go through the view. The locked, tapMode and touchFinished flags decide which
 * touches may change the board.
 */
#include "QvGameLogic.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "PlatformWrapper.h"
#include "QvGameServiceIds.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/UserDefault.h"

namespace {
constexpr int kElementZOrder = 100;
constexpr int kSoundPackage = 0;
// Both ids are row numbers of the table in QvAppDelegate::registerSounds and must follow it when
// rows move.
constexpr int kSoundSelect = 2;
constexpr int kSoundRemove = 3;
}  // namespace

QvGameLogic::QvGameLogic(QvBoardView* view, QvBoardPools* pools, int mode)
    : gameMode(mode), view_(view), pools_(pools) {
    assert(view_ && pools_);
    idBoostsUsed_ = QvGameServiceIds::achievement("ACH_BOOSTS_USED");
    idBoosts5_ = QvGameServiceIds::achievement("ACH_BOOSTS_5");
    idBoosts10_ = QvGameServiceIds::achievement("ACH_BOOSTS_10");
    idBoosts20_ = QvGameServiceIds::achievement("ACH_BOOSTS_20");
    idStepPath_ = QvGameServiceIds::achievement("ACH_STEP_PATH");
    idWholeBoard_ = QvGameServiceIds::achievement("ACH_WHOLE_BOARD");
    // The achievement id doubles as the storage key of the running total;
    // initWithElementsAndMatrix writes the total back under the same key.
    boostCounter = eng::UserDefault::getInstance().getIntegerForKey(idBoostsUsed_, 0);
    // Every list of a move gets its room now, so play never grows them.
    selection.reserve(kMaxCells * 2);
    preview.reserve(kMaxCells * 2);
    moveList_.reserve(kMaxCells * 2);
    transitions.reserve(kMaxCells);
    moving_.reserve(kMaxCells * 2);
}

QvGameLogic::~QvGameLogic() {
    // Nothing may call back into a rules object that is gone.
    view_->cancelCallsFor(this);
    // The walk covers the full kMaxSide square rather than columns by rows, so it does not depend
    // on the size of the current board. An element leaves its parent before it enters the pool,
    // because the pool must not lend one that is still attached.
    for (int c = 0; c < kMaxSide; ++c) {
        for (int r = 0; r < kMaxSide; ++r) {
            QvBoardElement* e = grid_[c][r];
            if (!e) continue;
            e->releaseFromBoard();
            pools_->addElement(e);
            eng::log("retain = %d", static_cast<int>(e->retainCount()));
            grid_[c][r] = nullptr;
        }
    }
    emptyList(preview);
    emptyList(selection);
    emptyList(moveList_);
    // startGame made this object the owner of the matrix, so the last one is released here.
    if (dropMatrix_) dropMatrix_->release();
}

bool QvGameLogic::initWithGame(int type) {
    return init(type);
}

bool QvGameLogic::init(int type) {
    chainType = ELEMENT_ZOMBIE;
    gameType = type;
    return true;
}

// --- records --------------------------------------------------------------------

ElementData* QvGameLogic::takeRecord() {
    // A pooled record still carries the values of its previous use, so the caller has to set the
    // fields it relies on. The result may be null, and callers then go on without the record.
    ElementData* record = pools_->getElementData();
    if (!record) eng::log("OMG! что случилось!? пул элеменов закончился!");
    return record;
}

void QvGameLogic::emptyList(RecordList& list) {
    // Erasing from the back keeps the array's room for the next move.
    while (!list.empty()) list.erase(list.size() - 1);
}

// The records go back to the pool but stay in the list, so a caller can still read them for
// scoring. That works because the pool lends the most recently returned record last. Calling this
// twice for the same list would put its records into the pool twice.
void QvGameLogic::giveBackAll(RecordList& list) {
    for (ElementData* record : list) pools_->addElementData(record);
}

// Copies what the element shows now, so the record outlives changes to the cell. The fields delay,
// byPlayer, byBoost and keep are not touched here; appendPlayerRecord and addElementDataToSelected
// set them.
void QvGameLogic::fillFromElement(ElementData* record, const QvBoardElement* e, int column,
                                  int row) const {
    record->column = column;
    record->row = row;
    // The stage layer reads the shape of removed records for its achievements.
    record->elementType = e->getElementType();
    record->color = e->getElementColor();
    record->colorType = e->getElementColorType();
    e->getSideChecks(record->sideChecks);
    record->boostType = e->getBoostType();
}

ElementData* QvGameLogic::addUserElementDataToSelected(RecordList& list, int column, int row) {
    // The cell is checked before a record is taken, so an empty cell costs the pool nothing.
    QvBoardElement* e = elementAt(column, row);
    if (!e) return nullptr;
    ElementData* record = takeRecord();
    if (!record) return nullptr;
    appendPlayerRecord(list, record, e, column, row);
    return record;
}

void QvGameLogic::appendPlayerRecord(RecordList& list, ElementData* record, const QvBoardElement* e,
                                     int column, int row) const {
    fillFromElement(record, e, column, row);
    record->delay = 0;
    record->byPlayer = true;
    record->byBoost = false;
    record->keep = false;
    list.pushBack(record);
}

ElementData* QvGameLogic::addElementDataToSelected(RecordList& list, int column, int row,
                                                   float delay) {
    QvBoardElement* e = elementAt(column, row);
    if (!e) return nullptr;
    ElementData* record = takeRecord();
    if (!record) return nullptr;
    fillFromElement(record, e, column, row);
    record->delay = delay;
    record->byBoost = true;
    record->byPlayer = false;
    record->keep = false;
    // Records added by boosts are scored in groups of five: counts 0 to 4 give group 1, 5 to 9
    // give group 2, so the eighth record, at count 7, gets 7 / 5 + 1 = 2. The count is raised only
    // afterwards.
    record->scoreGroup = boostAddedCount / 5 + 1;
    ++boostAddedCount;
    list.pushBack(record);
    return record;
}

bool QvGameLogic::checkContains(const RecordList& list, int column, int row) {
    for (const ElementData* record : list) {
        if (record->column == column && record->row == row) return true;
    }
    return false;
}

bool QvGameLogic::isContainsInSelectedAll(int column, int row) const {
    return checkContains(selection, column, row);
}

void QvGameLogic::submitAchievement(float value, const std::string& id) const {
    PlatformWrapper::submitAchievement(value, id);
}

// --- the grid ----------------------------------------------------------------------

int QvGameLogic::getDropType(int column, int row) const {
    if (!dropMatrix_) return DROP_NONE;
    return dropMatrix_->getDropType(column, row);
}

bool QvGameLogic::pointToCell(const eng::Vec2& point, int& column, int& row) const {
    if (elementSize <= 0) return false;
    // Truncation toward zero: a point less than a cell left of or below the
    // board still lands in column 0 or row 0.
    const float fc = point.x / static_cast<float>(elementSize);
    const float fr = point.y / static_cast<float>(elementSize);
    // With cells of 60, the point (130, -20) gives 2.17 and -0.33 and lands in column 2, row 0,
    // while x = -60 gives exactly -1 and is refused. The test is written as a negated condition so
    // that a NaN coordinate is refused too, before the conversion to int.
    if (!(fc > -1.0f && fr > -1.0f && fc < static_cast<float>(columns) &&
          fr < static_cast<float>(rows)))
        return false;
    column = static_cast<int>(fc);
    row = static_cast<int>(fr);
    return onBoard(column, row);
}

eng::Color3B QvGameLogic::getColorForPoint(const eng::Vec2& point) const {
    if (elementSize <= 0) return {200, 200, 200};
    // Rounding down, unlike the truncation in pointToCell, puts a point just left of or below the
    // board at -1, so it gets the grey of the outside and not the colour of an edge cell.
    const float fc = std::floor(point.x / static_cast<float>(elementSize));
    const float fr = std::floor(point.y / static_cast<float>(elementSize));
    if (!(fc >= 0 && fr >= 0 && fc < static_cast<float>(columns) &&
          fr < static_cast<float>(rows))) {
        return {200, 200, 200};
    }
    const QvBoardElement* e = elementAt(static_cast<int>(fc), static_cast<int>(fr));
    if (!e) return {255, 255, 255};
    return e->getElementColor();
}

// --- building a board ------------------------------------------------------------

void QvGameLogic::startGame(QvGameSettings&& s) {
    // The rules own the drop matrix from here on.
    if (dropMatrix_ && dropMatrix_ != s.drop_matrix) dropMatrix_->release();
    // This has to come before the board is built: getDropType reads the matrix for each cell, and
    // the settings are moved away in the next call.
    dropMatrix_ = s.drop_matrix;
    initWithElementsAndMatrix(std::move(s));
    // Saved boosts need elements to sit on, so they are placed after the board is filled; the list
    // is then cleared so that the next board does not get them again. Touches are let in last,
    // when the board is complete.
    for (int boost : savedBoosts) placeBoostOnRandomCell(boost);
    savedBoosts.clear();
    locked = false;
}

void QvGameLogic::initWithElementsAndMatrix(QvGameSettings&& given) {
    auto& store = eng::UserDefault::getInstance();
    // The total is stored when a board is built, which keeps the flush to storage out of the moves
    // themselves.
    store.setIntegerForKey(idBoostsUsed_, boostCounter);
    store.flush();

    settings = std::move(given);
    const QvGameSettings& s = settings;
    chainType = ELEMENT_ZOMBIE;
    gameType = GAME_TYPE_SLIDE;
    // The records of a chain the finger never finished go back to the pool.
    if (!touchFinished && !tapMode) giveBackAll(selection);
    emptyList(selection);
    transitions.clear();

    for (int c = 0; c < kMaxSide; ++c) {
        for (int r = 0; r < kMaxSide; ++r) {
            QvBoardElement* e = grid_[c][r];
            if (!e) continue;
            // The element is detached first, then returned to the pool, then its cell is cleared,
            // so no element is both lendable and still on the board.
            e->leaveBoard();
            // Elements still on the old board go back to their pool, or the
            // pool would lose them for good.
            pools_->addElement(e);
            grid_[c][r] = nullptr;
        }
    }
    // This runs after the old board's elements have gone back, so it hides those as well as the
    // ones that were already free.
    pools_->hideAllElements();
    touchedSideCount_ = 0;
    sidesFresh_ = false;

    // The grid is a fixed array of kMaxSide by kMaxSide; these clamped sizes, not the ones in the
    // settings, bound the loops and cell checks that follow.
    columns = std::clamp(s.colums, 0, kMaxSide);
    rows = std::clamp(s.rows, 0, kMaxSide);
    if (columns != s.colums || rows != s.rows) {
        eng::log("board %d x %d does not fit %d x %d: cut to %d x %d", s.colums, s.rows, kMaxSide,
                 kMaxSide, columns, rows);
    }
    elementsTypeCount = s.elements_type_count;
    gameMode = s.game_type;
    // This is passed as the order of startDrop, which delays an appearance; elements in MODE_WHITE
    // and MODE_HARDCORE therefore appear later than in other modes.
    const float dropArg = (gameMode == MODE_WHITE || gameMode == MODE_HARDCORE) ? 12.0f : 0.0f;

    // Building a board consumes the map's records, cells off the board included.
    for (std::size_t c = 0; c < settings.level_map.size(); ++c) {
        auto& column = settings.level_map[c];
        for (std::size_t r = 0; r < column.size(); ++r) {
            ElementData* record = column[r];
            if (!record) continue;
            // The slot is cleared because settings lives on as a member, and the record behind the
            // pointer is released below.
            column[r] = nullptr;
            const int ci = static_cast<int>(c), ri = static_cast<int>(r);
            if (onBoard(ci, ri)) {
                QvBoardElement* e = pools_->getElement();
                if (!e) {
                    eng::log("element pool is empty: cell %d, %d stays empty", ci, ri);
                } else {
                    view_->addElementToBoard(e, kElementZOrder);
                    // The order matters: init takes away any boost and stops running actions, so
                    // the boost and the drop must follow it.
                    e->init(ci, ri, ElementPref{record->colorType, record->elementType}, gameMode,
                            settings.prefs, elementsTypeCount);
                    e->setBoost(record->boostType, false, true);
                    e->startDrop(getDropType(ci, ri), dropArg);
                    grid_[ci][ri] = e;
                }
            }
            // Released for cells off the board and for cells left empty by a drained pool too,
            // since the map's reference ends here in each case.
            record->release();
        }
    }

    // Close the gaps the map left, without refilling.
    moving_.clear();
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) closeGaps(moving_, c, r, getDropType(c, r), dropArg, false);
    }
    // The slides start only after the whole grid has been gone through, and they look their
    // element up by the entry's cell. An entry whose cell is empty starts nothing, but its record
    // still goes back to the pool.
    for (ElementData* entry : moving_) {
        if (QvBoardElement* e = elementAt(entry->column, entry->row))
            e->startDrop(entry->dropType, dropArg);
        pools_->addElementData(entry);
    }
    moving_.clear();

    // A call left from the previous board is cancelled before a new one is scheduled, so at most
    // one is pending after a rebuild.
    if (zombieScheduled_) {
        view_->cancelCall(zombieCall_);
        zombieScheduled_ = false;
    }
    if (gameMode == MODE_ZOMBIE) scheduleZombie();
}

// --- touches ----------------------------------------------------------------------

QvGameLogic::RecordList& QvGameLogic::touchBegan(const eng::Vec2& point, bool tap) {
    // A touch that never ended (a cancelled finger) still holds its records:
    // give them back, or the pool would lose them.
    if (!touchFinished && !tapMode) {
        for (ElementData* record : selection) {
            if (QvBoardElement* e = elementAt(record->column, record->row)) e->clearSelect();
        }
        giveBackAll(selection);
    }
    tapMode = tap;
    touchFinished = false;
    emptyList(selection);
    transitions.clear();

    int c = 0, r = 0;
    // Returning here leaves the selection empty and the touch open, so a finger that came down
    // beside the board can still start a chain through touchMoved.
    if (locked || !pointToCell(point, c, r)) return selection;
    QvBoardElement* e = elementAt(c, r);
    if (!e || e->getElementType() < 0) return selection;

    ElementData* record = nullptr;
    if (!tapMode) {
        // The record is taken before the element is marked, so a drained pool leaves no element
        // sparkling without a chain. Tap mode needs none here, because checkShot fills the list.
        record = takeRecord();
        if (!record) return selection;
    }
    e->setSelected();
    view_->playSound(kSoundPackage, kSoundSelect, false);
    checkBoostShineFromElement(c, r, false, 0);

    if (!tapMode) {
        chainType = e->getElementType();
        appendPlayerRecord(selection, record, e, c, r);
        return selection;
    }

    // Tap mode: the whole group goes at once, scored as boost-added records.
    checkShot(selection, c, r);
    dropElements();
    giveBackAll(selection);
    // The list is still full after giveBackAll, so its size tells how much was removed: on a board
    // of 6 x 7 it takes 42 records to earn this.
    if (static_cast<int>(selection.size()) == columns * rows) submitAchievement(100, idWholeBoard_);
    chainType = ELEMENT_ZOMBIE;
    touchFinished = true;
    view_->playSound(kSoundPackage, kSoundRemove, false);
    return selection;
}

// Tells whether a cell touches the last chain member, diagonals included, and leaves the direction
// in lastTransition for touchMoved to store. Note the argument order, row before column. With the
// last member at column 3, row 4, the cell at column 2, row 3 gives TRANSITION_DIAGONAL_FORWARD.
// The last member's own cell is no neighbour, and a false result leaves lastTransition as it was.
bool QvGameLogic::isNeighborToLast(int row, int column) {
    if (selection.empty()) return false;
    const int lc = selection.back()->column;
    const int lr = selection.back()->row;
    if (row == lr) {
        if (column == lc) return false;
        if (column == lc - 1 || column == lc + 1) {
            lastTransition = TRANSITION_HORIZONTAL;
            return true;
        }
        return false;
    }
    if (column == lc && (row == lr - 1 || row == lr + 1)) {
        lastTransition = TRANSITION_VERTICAL;
        return true;
    }
    if (row == lr - 1) {
        if (column == lc - 1) {
            lastTransition = TRANSITION_DIAGONAL_FORWARD;
            return true;
        }
        if (column == lc + 1) {
            lastTransition = TRANSITION_DIAGONAL_BACK;
            return true;
        }
    }
    if (row == lr + 1) {
        if (column == lc - 1) {
            lastTransition = TRANSITION_DIAGONAL_BACK;
            return true;
        }
        if (column == lc + 1) {
            lastTransition = TRANSITION_DIAGONAL_FORWARD;
            return true;
        }
    }
    return false;
}

void QvGameLogic::applyVibration() {
    // The whole chain is tuned again after a change, because the sparkle depends on the chain's
    // length as well as on the member's place in it.
    const int count = static_cast<int>(selection.size());
    for (int i = 0; i < count; ++i) {
        if (QvBoardElement* e = elementAt(selection[i]->column, selection[i]->row))
            e->increaseVibration(i, count);
    }
}

// Does more than ask: when the finger is back on the member before the last, the last member is
// taken out of the chain. In a chain A, B, C, moving back to B drops C and returns true; touching
// A or C changes nothing and returns false.
bool QvGameLogic::isContainsInSelected(int column, int row) {
    const std::size_t n = selection.size();
    if (n < 2) return false;
    const ElementData* before = selection[n - 2];
    if (before->column != column || before->row != row) return false;

    eng::log("element already contains ");
    ElementData* last = selection[n - 1];
    // The shine, the sparkle and the return to the pool all need the last record, so erasing it
    // from the list comes after them.
    checkBoostShineFromElement(last->column, last->row, true, 0);
    if (QvBoardElement* e = elementAt(last->column, last->row)) e->clearSelect();
    pools_->addElementData(last);
    selection.erase(n - 1);
    // The link that led to the member taken back is marked, never deleted.
    for (auto it = transitions.rbegin(); it != transitions.rend(); ++it) {
        // Links marked by earlier steps back are skipped: after horizontal, vertical, removed, the
        // next step back marks the vertical one. The list can therefore be longer than the chain
        // has links.
        if (*it != TRANSITION_REMOVED) {
            *it = TRANSITION_REMOVED;
            break;
        }
    }
    applyVibration();
    return true;
}

// Lights the cells of the remaining chain again, because the light taken away with a dropped
// member may have covered cells that other members still light.
void QvGameLogic::reapplyChainShine() {
    for (std::size_t i = 0; i < selection.size(); ++i) {
        checkBoostShineFromElement(selection[i]->column, selection[i]->row, false, 0);
    }
}

// Plays the boosts of the unfinished chain on a copy of the list, so the view can show what it
// would score while selection stays as it is.
void QvGameLogic::buildPreview() {
    emptyList(preview);
    for (ElementData* record : selection) preview.pushBack(record);
    const std::size_t chain = preview.size();
    // The size is read again on each pass because checkBoostAtElement can append records: a boost
    // reached by another boost gets its own turn later in the same loop.
    for (std::size_t i = 0; i < preview.size(); ++i) {
        const ElementData* record = preview[i];
        if (elementAt(record->column, record->row)) {
            checkBoostAtElement(preview, record->column, record->row,
                                static_cast<int>(record->delay));
        }
    }
    // Both counters were moved by the trial run; left as they are, they would shift the score
    // groups of the next records added by boosts.
    boostsInMove = 0;
    boostAddedCount = 0;
    // Only the records past the chain were taken for the preview. The first ones belong to
    // selection and go back when the touch ends, so returning them here would put them into the
    // pool twice.
    for (std::size_t i = chain; i < preview.size(); ++i) pools_->addElementData(preview[i]);
    // A chain of one or two removes nothing when the finger lifts, so the view gets an empty list,
    // even if a boost had added records.
    if (chain <= 2) emptyList(preview);
    view_->showScoreTip(preview);
    emptyList(preview);
}

QvGameLogic::RecordList& QvGameLogic::touchMoved(const eng::Vec2& point) {
    int c = 0, r = 0;
    if (!pointToCell(point, c, r) || locked || tapMode) return selection;

    bool changed = false;
    if (gameType == GAME_TYPE_SLIDE) {
        // The step back is tested first, since the member before the last is also a neighbour and
        // already in the chain. Otherwise a cell joins only if the chain is empty, or if it
        // touches the last member and is not in the chain yet.
        if (isContainsInSelected(c, r)) {
            changed = true;
        } else if (selection.empty() ||
                   (isNeighborToLast(r, c) && !isContainsInSelectedAll(c, r))) {
            QvBoardElement* e = elementAt(c, r);
            // A negative type is a zombie and never fits. ELEMENT_ZOMBIE as chainType means that
            // no shape is chosen yet, so the first element to join decides it.
            const bool fits = e && e->getElementType() >= 0 &&
                              (chainType == ELEMENT_ZOMBIE || e->getElementType() == chainType);
            ElementData* record = fits ? takeRecord() : nullptr;
            if (record) {
                eng::log("adding new element ");
                chainType = e->getElementType();
                // The first member has no link leading to it, so this must run before its record
                // is appended: a chain of four stores three links.
                if (!selection.empty()) transitions.push_back(lastTransition);
                e->setSelected();
                view_->playSound(kSoundPackage, kSoundSelect, false);
                checkBoostShineFromElement(c, r, false, 0);
                appendPlayerRecord(selection, record, e, c, r);
                applyVibration();
                changed = true;
            }
        } else {
            eng::log("element is not Neighbor  ");
        }
    }
    eng::log("elements count = %d", static_cast<int>(selection.size()));

    // A finger resting inside one cell sends many moves; shine and preview are rebuilt only when
    // the chain has changed.
    if (changed) {
        reapplyChainShine();
        buildPreview();
    }
    return selection;
}

QvGameLogic::RecordList& QvGameLogic::touchEnded(const eng::Vec2&) {
    // In tap mode touchBegan has already removed the group and returned its records, so the end of
    // the touch only hands the list over.
    if (tapMode) return selection;
    // Both the play screen and the board view may end the same touch: a
    // second end hands back the same records and changes nothing, so a chain
    // is never removed, scored or given back to the pool twice.
    if (touchFinished) return selection;
    if (locked) {
        // The board is being cleared (or built) under the finger: no touch may
        // change it, so the chain is dropped and nothing is left to score.
        for (ElementData* record : selection) {
            if (QvBoardElement* e = elementAt(record->column, record->row)) e->clearSelect();
        }
        giveBackAll(selection);
        emptyList(selection);
        chainType = ELEMENT_ZOMBIE;
        touchFinished = true;
        return selection;
    }
    // Three is the shortest chain that counts: with two members the elements only lose their
    // sparkle and stay. Boosts are created before the drop, while the chain's elements are still
    // in their cells, and MODE_NONE creates none.
    if (selection.size() >= 3) {
        if (gameMode != MODE_NONE) createBoostsFromChain();
        eng::log("dropElements 11");
        dropElements();
        eng::log("dropElements 12");
    } else {
        for (ElementData* record : selection) {
            if (QvBoardElement* e = elementAt(record->column, record->row)) e->clearSelect();
        }
    }
    // The records go back only after the drop has used them. They stay in the returned list for
    // the caller to score, until the next touchBegan empties it.
    giveBackAll(selection);
    if (static_cast<int>(selection.size()) == columns * rows) submitAchievement(100, idWholeBoard_);
    // Clears the chosen shape, so the next chain may start with any element that is not a zombie.
    chainType = ELEMENT_ZOMBIE;
    touchFinished = true;
    if (selection.size() > 2) view_->playSound(kSoundPackage, kSoundRemove, false);
    return selection;
}
