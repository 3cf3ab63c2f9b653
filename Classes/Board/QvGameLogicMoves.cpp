// Move availability, the hint, the animated clear and the removal of one
// element.
#include <cmath>
#include <cstdlib>

#include "QvGameLogic.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/NotificationCenter.h"

namespace {
constexpr float kDelayStep = 0.07f;  // removal delays count in these steps

// `opposite` is the neighbour's side that faces back: LEFT_TOP moves by (-1, 1), and from there
// RIGHT_BOTTOM, (1, -1), leads home again.
struct SideStep {
    int side, dx, dy, opposite;
};
// The order a group search looks around a cell.
constexpr SideStep kSearchOrder[ElementData::SIDE_COUNT] = {
    {ElementData::SIDE_LEFT, -1, 0, ElementData::SIDE_RIGHT},
    {ElementData::SIDE_TOP, 0, 1, ElementData::SIDE_BOTTOM},
    {ElementData::SIDE_RIGHT, 1, 0, ElementData::SIDE_LEFT},
    {ElementData::SIDE_BOTTOM, 0, -1, ElementData::SIDE_TOP},
    {ElementData::SIDE_LEFT_TOP, -1, 1, ElementData::SIDE_RIGHT_BOTTOM},
    {ElementData::SIDE_RIGHT_TOP, 1, 1, ElementData::SIDE_LEFT_BOTTOM},
    {ElementData::SIDE_RIGHT_BOTTOM, 1, -1, ElementData::SIDE_LEFT_TOP},
    {ElementData::SIDE_LEFT_BOTTOM, -1, -1, ElementData::SIDE_RIGHT_TOP},
};

float distance(int x0, int y0, int x1, int y1) {
    const double dx = x0 - x1, dy = y0 - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

void QvGameLogic::noteSideCheckTouched(QvBoardElement* element) {
    // A full array drops the element, so sidesFresh_ goes false and the next refreshSideChecks()
    // walks the whole board; otherwise the dropped element would carry a switched-off side into
    // later searches.
    if (touchedSideCount_ < kMaxCells)
        touchedSides_[touchedSideCount_++] = element;
    else
        sidesFresh_ = false;
}

void QvGameLogic::refreshSideChecks() {
    // Every search starts from fresh side checks on the whole board. Only the
    // elements the last searches changed can be stale, so only they are reset
    // (the first search of a board resets them all).
    if (!sidesFresh_) {
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                if (grid_[c][r]) grid_[c][r]->clearCheckSides();
            }
        }
        sidesFresh_ = true;
    } else {
        for (int i = 0; i < touchedSideCount_; ++i) touchedSides_[i]->clearCheckSides();
    }
    touchedSideCount_ = 0;
}

// Grows the group of equal types around one cell by passes over the list, until a pass adds
// nothing. A record adds at most one neighbour per pass, but new records are visited in the same
// pass. Example: a lone row of three at columns 2, 3 and 4, searched from 3: the first pass adds
// 2, the second adds 4, the third adds none, and 3 is returned.
int QvGameLogic::checkShot(RecordList& list, int column, int row) {
    refreshSideChecks();
    const QvBoardElement* start = elementAt(column, row);
    if (!start) return 0;
    // The list may already hold records; the walk starts behind them and the result counts only
    // what this call added.
    const std::size_t begin = list.size();
    if (!addElementDataToSelected(list, column, row, 0)) return 0;
    const int shape = start->getElementType();

    bool added = true;
    while (added) {
        added = false;
        for (std::size_t i = begin; i < list.size(); ++i) {
            ElementData* record = list[i];
            for (const SideStep& step : kSearchOrder) {
                if (!record->sideChecks[step.side]) continue;
                const int x = record->column + step.dx, y = record->row + step.dy;
                QvBoardElement* next = elementAt(x, y);
                const int nextShape = next ? next->getElementType() : ELEMENT_ZOMBIE;
                // A negative type never joins a group, not even with its own kind, so a search
                // started on one ends with that single record.
                if (nextShape < 0 || nextShape != shape) {
                    record->sideChecks[step.side] = false;
                    continue;
                }
                if (checkContains(list, x, y)) continue;
                // Keeps the neighbour from searching back to this cell. The change is made on the
                // element itself and outlasts the search, hence the note for the next
                // refreshSideChecks().
                next->setSideCheck(step.opposite, false);
                noteSideCheckTouched(next);
                if (addElementDataToSelected(list, x, y, 0)) added = true;
                break;  // on with the next record
            }
        }
    }
    return static_cast<int>(list.size() - begin);
}

// Tells whether the cell lies in a group of at least three, and on `hint` schedules a shine for
// its records. The list is scratch space: emptied on entry and again before each return.
bool QvGameLogic::checkMove(RecordList& list, int column, int row, bool hint) {
    emptyList(list);
    if (!elementAt(column, row)) return false;
    checkShot(list, column, row);
    giveBackAll(list);
    if (list.size() < 3) {
        emptyList(list);
        return false;
    }
    if (hint) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            ElementData* record = list[i];
            // The shine runs along the group in the order found: 0.5 s for the first record, 0.56
            // s for the second, 0.68 s for the fourth.
            view_->runAfter(this, 0.5f + 0.06f * static_cast<float>(i),
                            [this, record] { applyShineForTip(record); });
        }
    }
    emptyList(list);
    return true;
}

// Stops at the first cell that yields a group. The drawn order decides which group a hint shows,
// not the answer, since each order covers every cell; six of the ten draws start at the centre.
// When no group exists, FieldRefresh is posted even if `hint` is false.
bool QvGameLogic::checkAvailableMoves(bool hint) {
    RecordList& list = moveList_;
    emptyList(list);
    auto found = [&](int c, int r) { return checkMove(list, c, r, hint); };
    const int order = static_cast<int>(eng::random48() % 10);
    switch (order) {
        case 0:
            for (int c = 0; c < columns; ++c)
                for (int r = rows - 1; r >= 0; --r)
                    if (found(c, r)) return true;
            break;
        case 1:
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r)
                    if (found(c, r)) return true;
            break;
        case 2:
            for (int c = columns - 1; c >= 0; --c)
                for (int r = 0; r < rows; ++r)
                    if (found(c, r)) return true;
            break;
        case 3:
            for (int c = columns - 1; c >= 0; --c)
                for (int r = rows - 1; r >= 0; --r)
                    if (found(c, r)) return true;
            break;
        default: {
            // Outward from the centre: the lower-left quarter, the upper-right
            // quarter, then every cell left.
            const int mc = columns / 2, mr = rows / 2;
            for (int c = mc; c >= 0; --c)
                for (int r = mr; r >= 0; --r)
                    if (found(c, r)) return true;
            for (int c = mc; c < columns; ++c)
                for (int r = mr; r < rows; ++r)
                    if (found(c, r)) return true;
            for (int c = 0; c < columns; ++c) {
                for (int r = 0; r < rows; ++r) {
                    // Skips the cells of both quarters. On 8 by 8, mc and mr are 4: the quarters
                    // cover 25 and 16 cells with (4, 4) in both, which leaves 24 for this loop.
                    const bool tried = (c <= mc && r <= mr) || (c >= mc && r >= mr);
                    if (!tried && found(c, r)) return true;
                }
            }
            break;
        }
    }
    emptyList(list);
    eng::NotificationCenter::getInstance().postNotification("FieldRefresh");
    return false;
}

// Empties the board, with `animationCase` choosing the pattern of delays; an unlisted case keeps
// the delay the record came with. The board stays locked until applyShuffleShine() has run
// clearExpected_ times and calls finishClear().
void QvGameLogic::cleanWithAnimation(int animationCase, bool discardBoosts) {
    if (!discardBoosts) saveBoosts();
    locked = true;
    deadCount = 0;
    clearExpected_ = 0;
    const int C = columns, R = rows;
    int cx = 0, cy = 0;
    if (C > 0 && R > 0) {
        cx = static_cast<int>(eng::random48() % C);
        cy = static_cast<int>(eng::random48() % R);
    }
    for (int c = 0; c < C; ++c) {
        for (int r = 0; r < R; ++r) {
            QvBoardElement* e = grid_[c][r];
            if (!e) continue;
            ElementData* record = takeRecord();
            if (!record) {
                // No record for its call-back: the element goes at once and
                // the clear does not wait for it.
                e->startDeadAnimation(0);
                pools_->addElement(e);
                grid_[c][r] = nullptr;
                continue;
            }
            record->column = c;
            record->row = r;
            record->color = e->getElementColor();
            record->colorType = e->getElementColorType();
            record->byPlayer = false;
            float delay = record->delay;
            switch (animationCase) {
                case 1:
                    delay = static_cast<float>(c + r);
                    break;
                case 2:
                    delay = static_cast<float>((c + r) % C);
                    break;
                case 3:
                case 9:
                    delay = static_cast<float>((c * r) % R);
                    break;
                case 4:
                case 14:
                    delay = static_cast<float>(std::max(c, r));
                    break;
                case 5:
                    delay = static_cast<float>(c);
                    break;
                case 6:
                    delay = static_cast<float>(r);
                    break;
                case 7:
                case 10:
                case 11:
                case 12:
                    delay = static_cast<float>(std::abs(c - r));
                    break;
                case 8:
                    delay = static_cast<float>((c * r) % C);
                    break;
                case 13:
                    delay = static_cast<float>(std::min(c, r));
                    break;
                case 15:
                    delay = static_cast<float>((c * r) % 20);
                    break;
                case 16:
                    delay = static_cast<float>(C - c);
                    break;
                case 17:
                    delay = static_cast<float>(R - r);
                    break;
                case 18: {
                    const int rx = static_cast<int>(eng::random48() % C);
                    const int ry = static_cast<int>(eng::random48() % R);
                    delay = static_cast<float>(1.5 * static_cast<double>(distance(c, r, rx, ry)));
                    break;
                }
                case 19:
                    delay = distance(c, r, cx, cy);
                    break;
                case 20:
                    // Within ten steps the ring closes inwards: a cell at distance 3 waits 7
                    // steps, the centre itself 10, or 0.7 s.
                    delay = std::fabs(distance(c, r, cx, cy) - 10.0f);
                    break;
                default:
                    break;
            }
            record->delay = delay;
            eng::log("animationCase = %d", animationCase);
            // Matches the one applyShuffleShine() that killElement() schedules per record. The
            // total must be complete before any of those calls runs, or deadCount would reach it
            // early and unlock a half-cleared board.
            ++clearExpected_;
            killElement(record, false);
            pools_->addElementData(record);
            // Only now, since killElement() looks the element up by its cell.
            grid_[c][r] = nullptr;
        }
    }
    // The noted elements have left the board, so the list is dropped and the next search resets
    // whatever then fills the grid.
    touchedSideCount_ = 0;
    sidesFresh_ = false;
    // A clear that removed nothing has no call-back to wait for.
    if (clearExpected_ == 0) view_->runAfter(this, 0, [this] { finishClear(); });
}

// Hands the element to the pool but leaves emptying the grid cell to the caller. `withParticles`
// also picks the call-back: applyShine(), and only for a delay other than 0, or else
// applyShuffleShine() even for 0, because the clear counts those calls.
void QvGameLogic::killElement(ElementData* record, bool withParticles) {
    QvBoardElement* e = elementAt(record->column, record->row);
    if (!e) return;
    e->startDeadAnimation(record->delay);
    // Turns steps into seconds for the call-back: 5 steps make 0.35 s.
    const float after = record->delay * kDelayStep;
    if (withParticles) {
        if (QvBoardEmitter* burst = pools_->getDeadParticle()) {
            burst->detachFromParent();
            view_->addEmitterToBoard(burst);
            burst->setBurstColor({record->color.r / 255.0f, record->color.g / 255.0f,
                                  record->color.b / 255.0f, 1.0f});
            const int s = elementSize;
            burst->setBoardPosition({static_cast<float>(record->column * s + s / 2),
                                     static_cast<float>(record->row * s + s / 2)});
            burst->stopSystem();
            burst->resetSystem();
            pools_->addDeadParticle(burst);
            view_->runAfter(this, 2.0f, [this, burst] { restoreDeadToPool(burst); });
        }
        if (record->delay != 0)
            view_->runAfter(this, after, [this, record] { applyShine(record); });
    } else {
        view_->runAfter(this, after, [this, record] { applyShuffleShine(record); });
    }
    pools_->addElement(e);
}

void QvGameLogic::applyShineForTip(ElementData* record) {
    view_->applyShineToElement(record);
}

void QvGameLogic::applyShuffleShine(ElementData* record) {
    view_->applyShineToElement(record);
    ++deadCount;
    eng::log("dead = %d", deadCount);
    // Done when every element the clear removed has called back: on a full
    // board that is every cell, on a board with holes only the filled ones.
    if (deadCount == clearExpected_) finishClear();
}

// Reached from the last applyShuffleShine(), or through a zero-delay call when the clear counted
// nothing. The lock and counters are reset before the post, so an observer of FieldIsReady already
// finds the board unlocked.
void QvGameLogic::finishClear() {
    locked = false;
    eng::log("startNewGame = %d", deadCount);
    deadCount = kDeadCountIdle;
    clearExpected_ = 0;
    eng::NotificationCenter::getInstance().postNotification("FieldIsReady");
}

// Only detaches and stops the burst; killElement() had already handed it to the pool when it
// scheduled this call.
void QvGameLogic::restoreDeadToPool(QvBoardEmitter* emitter) {
    emitter->detachFromParent();
    emitter->stopSystem();
}
