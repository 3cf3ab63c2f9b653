// Slide and refill: after a move the remaining elements slide along the
// level's drop directions and new ones enter from the board's edges.
#include <algorithm>

#include "QvGameLogic.h"
#include "base/Log.h"
#include "base/Random.h"

namespace {
constexpr int kElementZOrder = 100;
constexpr int kEntryDistance = 10;  // new elements start ten cells out
}  // namespace

// Keeps one entry per cell, so a cell that several passes touch gets a single startDrop. The
// search is linear, over the cells moved so far. Callers put the element into the grid first,
// because the fallback below finds it there.
ElementData* QvGameLogic::addMovingElement(MovingList& list, int column, int row, int dropType) {
    // The first type recorded for a cell wins.
    for (ElementData* entry : list) {
        if (entry->column == column && entry->row == row) return entry;
    }
    ElementData* entry = takeRecord();
    // A null return means no entry was made and the drop has already been started here.
    if (!entry) {
        // Without a record the element still has to reach its cell.
        if (QvBoardElement* e = elementAt(column, row)) e->startDrop(dropType, 0);
        return nullptr;
    }
    entry->column = column;
    entry->row = row;
    entry->dropType = dropType;
    list.push_back(entry);
    return entry;
}

// Returns 1 when the source cell is a gap (off the board, empty or dead) and 0 when it holds a
// living element. closeGaps adds these up to learn how far the next element has to slide.
int QvGameLogic::swapAndMoveElement(MovingList& list, int fc, int fr, int tc, int tr, float delay) {
    QvBoardElement* e = elementAt(fc, fr);
    if (!e || e->isDead()) {
        if (onBoard(fc, fr)) grid_[fc][fr] = nullptr;
        return 1;
    }
    if (!onBoard(tc, tr)) return 0;
    const QvBoardElement* target = grid_[tc][tr];
    // Only a move onto its own cell finds a living element there.
    const bool targetLiving = target && !target->isDead();
    // The target was read before this write: on a move onto its own cell, clearing the source
    // afterwards would erase the element from the grid. Such a move still takes the new delay and
    // gets an entry in the list.
    grid_[tc][tr] = e;
    e->setTargetDelay(delay);
    e->setColumn(tc);
    e->setRow(tr);
    if (!targetLiving) grid_[fc][fr] = nullptr;
    addMovingElement(list, tc, tr, DROP_SHIFTED);
    return 0;
}

void QvGameLogic::addAndMoveElement(MovingList& list, int column, int row, int dropType,
                                    float delay) {
    if (!onBoard(column, row)) return;
    // The draw must stay inside the preference list: with 6 kinds asked for and 5 preferences,
    // kinds is 5 and the index runs from 0 to 4. The check below also prevents a modulo by zero.
    const int kinds = std::min(elementsTypeCount, settings.prefs.count());
    if (kinds <= 0) {
        eng::log("no element kinds in play: cell %d, %d stays empty", column, row);
        return;
    }
    const ElementPref pref = settings.prefs[static_cast<std::size_t>(eng::random48() % kinds)];
    QvBoardElement* e = pools_->getElement();
    // The cell stays null, so a later pass along the same line counts it as a gap and tries to
    // fill it again.
    if (!e) {
        eng::log("element pool is empty: cell %d, %d stays empty", column, row);
        return;
    }
    view_->addElementToBoard(e, kElementZOrder);
    e->init(column, row, pref, gameMode, settings.prefs, elementsTypeCount);
    grid_[column][row] = e;
    e->setColumn(column);
    e->setRow(row);
    e->setTargetDelay(delay);

    // With a cell size of 64, column 3 has its centre at 3 * 64 + 32 = 224. The entry distance is
    // measured from the board's origin, not from the target cell, so all elements entering one
    // column from the same side start at the same point, 640 or -640.
    const int s = elementSize;
    const float cx = static_cast<float>(column * s + s / 2);
    const float cy = static_cast<float>(row * s + s / 2);
    const float far = static_cast<float>(kEntryDistance * s);
    switch (dropType) {
        case DROP_NONE:
            e->setBoardPosition({cx, cy});
            break;
        case DROP_DOWN:
            e->setBoardPosition({cx, far});
            break;
        case DROP_LEFT:
            e->setBoardPosition({far, cy});
            break;
        case DROP_UP:
            e->setBoardPosition({cx, -far});
            break;
        case DROP_RIGHT:
            e->setBoardPosition({-far, cy});
            break;
        default:
            break;
    }
    addMovingElement(list, column, row, dropType);
}

// Walks from the removed cell to the edge where new elements enter; n counts the gaps met so far,
// and each living element moves back by n. The n cells left at that edge are then refilled.
// Without refill they stay empty.
void QvGameLogic::closeGaps(MovingList& list, int c, int r, int dropType, float delay,
                            bool refill) {
    int n = 0;
    switch (dropType) {
        case DROP_DOWN:
            // With 8 rows and gaps at rows 2 and 3, n is 2 when row 4 is reached: 4 goes to 2, 7
            // goes to 5, and rows 7 and 6 are refilled.
            for (int p = r; p < rows; ++p) n += swapAndMoveElement(list, c, p, c, p - n, delay);
            if (refill)
                for (int k = 0; k < n; ++k)
                    addAndMoveElement(list, c, rows - 1 - k, DROP_DOWN, delay);
            break;
        case DROP_LEFT:
            for (int p = c; p < columns; ++p) n += swapAndMoveElement(list, p, r, p - n, r, delay);
            if (refill)
                for (int k = 0; k < n; ++k)
                    addAndMoveElement(list, columns - 1 - k, r, DROP_LEFT, delay);
            break;
        case DROP_UP:
            // Mirrored, towards row 0: with gaps at rows 5 and 4, row 3 goes to 5, row 0 goes to
            // 2, and rows 0 and 1 are refilled.
            for (int p = r; p >= 0; --p) n += swapAndMoveElement(list, c, p, c, p + n, delay);
            if (refill)
                for (int k = 0; k < n; ++k) addAndMoveElement(list, c, k, DROP_UP, delay);
            break;
        case DROP_RIGHT:
            for (int p = c; p >= 0; --p) n += swapAndMoveElement(list, p, r, p + n, r, delay);
            if (refill)
                for (int k = 0; k < n; ++k) addAndMoveElement(list, k, r, DROP_RIGHT, delay);
            break;
        default:
            break;
    }
}

void QvGameLogic::dropElements() {
    // Must come first: it appends the cells hit by boosts to the selection, and the loops below
    // have to cover those too.
    checkBoosts();
    // Every removal precedes the first slide, since a slide recognises a gap only by a null or
    // dead element.
    for (ElementData* record : selection) {
        if (!record->keep) killElement(record, true);
    }

    const bool refill = gameMode != MODE_TUTORIAL;
    moving_.clear();
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const ElementData* record = selection[i];
        if (record->keep) continue;
        const int c = record->column, r = record->row;
        const float d = static_cast<float>(static_cast<int>(record->delay));
        int type = getDropType(c, r);
        // A cell two drop lines fight over refills in place, like DROP_NONE,
        // so its removed element never stays on the board.
        if (type == DROP_CONFLICT) type = DROP_NONE;
        if (type == DROP_NONE) {
            // A cell an earlier pass has refilled already keeps its new element.
            const QvBoardElement* e = elementAt(c, r);
            if (e && !e->isDead()) continue;
            if (onBoard(c, r)) grid_[c][r] = nullptr;
            if (refill) addAndMoveElement(moving_, c, r, DROP_NONE, d);
        } else {
            // Several removed cells on one line each run a pass. A later pass may find no gap
            // left, but it still overwrites the delay of the elements it walks over, while their
            // cells keep the first drop type.
            closeGaps(moving_, c, r, type, d, refill);
        }
    }
    // Drops start only after all passes, when each cell holds its final element; an element may
    // have been shifted more than once before.
    for (ElementData* entry : moving_) {
        if (QvBoardElement* e = elementAt(entry->column, entry->row))
            e->startDrop(entry->dropType, 0);
    }
    for (ElementData* entry : moving_) pools_->addElementData(entry);
    moving_.clear();

    // Runs last, on the settled and refilled grid.
    if (gameMode != MODE_TUTORIAL) checkAvailableMoves(false);
}

void QvGameLogic::scheduleZombie() {
    // Keeps at most one call pending, also when addZombie is called while one is still waiting.
    if (zombieScheduled_) view_->cancelCall(zombieCall_);
    zombieCall_ = view_->runAfter(this, static_cast<float>(zombieInterval), [this] {
        // Cleared before addZombie, which schedules again and would otherwise cancel the call that
        // is just running.
        zombieScheduled_ = false;
        addZombie();
    });
    zombieScheduled_ = true;
}

void QvGameLogic::addZombie() {
    if (columns > 0 && rows > 0) {
        // A refusal by setZombie leads to another draw, which may hit the same cell again. The
        // limit ends the search on a board where no cell accepts.
        for (int attempt = 0; attempt < 31; ++attempt) {
            const int c = static_cast<int>(eng::random48() % columns);
            const int r = static_cast<int>(eng::random48() % rows);
            QvBoardElement* e = grid_[c][r];
            // An empty cell counts as a taken attempt.
            if (!e || e->setZombie()) break;
        }
    }
    // Reached whatever the outcome, even without a board, so the cycle goes on; the interval is
    // read anew each time.
    scheduleZombie();
}
