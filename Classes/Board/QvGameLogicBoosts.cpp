// Boosts: what a chain's shape creates, where it goes, what a boost removes
// when it fires, and the highlight of what it would remove.
#include <cmath>
#include <cstdlib>

#include "QvGameLogic.h"
#include "base/Log.h"
#include "base/Random.h"

namespace {
constexpr int kBonusStage = 20;
constexpr int kBoostDrawRange = 9;  // a draw mod 9, drawn again on BOOST_MONEY

double offsetLength(int dx, int dy) {
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}
}  // namespace

// Calls visit(column, row, length, extra) for every board cell boost `boost`
// fired at (c, r) reaches, in firing order. `length` feeds the running removal
// delay, `extra` the highlight's delay. `shape` is the firing element's shape.
template <class Visit>
void QvGameLogic::forEachBoostTarget(int boost, int c, int r, int shape, Visit&& visit) const {
    auto alongRow = [&] {
        for (int x = 0; x < columns; ++x)
            visit(x, r, offsetLength(std::abs(x - c), 0), std::abs(x - c));
    };
    auto alongColumn = [&] {
        for (int y = 0; y < rows; ++y)
            visit(c, y, offsetLength(0, std::abs(y - r)), std::abs(y - r));
    };
    auto ray = [&](int dx, int dy, int extraPerStep) {
        for (int k = 0; onBoard(c + dx * k, r + dy * k); ++k) {
            visit(c + dx * k, r + dy * k, offsetLength(k, k), extraPerStep * k);
        }
    };
    switch (boost) {
        case BOOST_BOMB:
            for (int x = c - 1; x <= c + 1; ++x) {
                for (int y = r - 1; y <= r + 1; ++y) {
                    if (!onBoard(x, y)) continue;
                    const int dx = std::abs(x - c), dy = std::abs(y - r);
                    visit(x, y, offsetLength(dx, dy), dx + dy);
                }
            }
            break;
        case BOOST_ROW:
            alongRow();
            break;
        case BOOST_SAME_SHAPE:
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < columns; ++x) {
                    const QvBoardElement* e = grid_[x][y];
                    if (!e || e->getElementType() != shape) continue;
                    const int dx = std::abs(x - c), dy = std::abs(y - r);
                    visit(x, y, offsetLength(dx, dy), dx + dy);
                }
            }
            break;
        case BOOST_CROSS:
            alongRow();
            alongColumn();
            break;
        case BOOST_DIAGONAL_CROSS:
            ray(-1, -1, 2);
            ray(-1, +1, 2);
            ray(+1, -1, 2);
            ray(+1, +1, 2);
            break;
        case BOOST_DIAGONAL_BACK:
            // The second ray's highlight runs half as fast.
            ray(-1, +1, 1);
            ray(+1, -1, 2);
            break;
        case BOOST_DIAGONAL_FORWARD:
            ray(-1, -1, 1);
            ray(+1, +1, 2);
            break;
        case BOOST_COLUMN:
            alongColumn();
            break;
        default:
            break;
    }
}

int QvGameLogic::isContainBoost(const zelArray<int>& list, int boost) {
    for (int i = 0; i < list.count(); ++i) {
        if (list[static_cast<std::size_t>(i)] == boost) return i;
    }
    return -1;
}

void QvGameLogic::saveBoosts() {
    savedBoosts.clear();
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QvBoardElement* e = grid_[c][r];
            if (e && e->getBoostType() != BOOST_NONE) savedBoosts.Add(e->getBoostType());
        }
    }
}

bool QvGameLogic::placeBoostOnRandomCell(int boost) {
    // A fresh random cell for every refusal, until one takes the boost (an
    // empty cell takes it and loses it). Only a board without a single cell
    // that could take it gives up instead of drawing for ever.
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            open += !grid_[c][r] || grid_[c][r]->getBoostType() == BOOST_NONE;
    }
    bool refused[kMaxSide][kMaxSide] = {};
    while (open > 0) {
        const int c = static_cast<int>(eng::random48() % columns);
        const int r = static_cast<int>(eng::random48() % rows);
        QvBoardElement* e = grid_[c][r];
        if (!e || e->setBoost(boost, false, true)) return true;
        // A cell that looked free and still refused no longer counts as open.
        if (e->getBoostType() == BOOST_NONE && !refused[c][r]) {
            refused[c][r] = true;
            --open;
        }
    }
    eng::log("boost %d dropped: no element on the board can take it", boost);
    return false;
}

void QvGameLogic::createBoostsFromChain() {
    // The links that count: those not taken back.
    int links[kMaxCells];
    int count = 0;
    for (int t : transitions) {
        if (t != TRANSITION_REMOVED && count < kMaxCells) links[count++] = t;
    }

    static constexpr int kStepPath[9] = {2, 2, 2, 0, 0, 0, 2, 2, 2};
    if (count == 9 && std::equal(links, links + 9, kStepPath)) submitAchievement(100, idStepPath_);

    zelArray<int>& boosts = createdBoosts_;
    boosts.clear();
    int prev = -1, run = 0, segments = 0;
    auto evaluate = [&](int next) {
        // Two links in one direction: three elements in a straight line.
        if (run >= 2) {
            int index = -1;
            switch (prev) {
                case TRANSITION_HORIZONTAL:
                    index = isContainBoost(boosts, BOOST_COLUMN);
                    if (index >= 0)
                        boosts[static_cast<std::size_t>(index)] = BOOST_CROSS;
                    else
                        boosts.Add(BOOST_ROW);
                    break;
                case TRANSITION_VERTICAL:
                    index = isContainBoost(boosts, BOOST_ROW);
                    if (index >= 0)
                        boosts[static_cast<std::size_t>(index)] = BOOST_CROSS;
                    else
                        boosts.Add(BOOST_COLUMN);
                    break;
                case TRANSITION_DIAGONAL_BACK:
                    index = isContainBoost(boosts, BOOST_DIAGONAL_FORWARD);
                    if (index >= 0)
                        boosts[static_cast<std::size_t>(index)] = BOOST_DIAGONAL_CROSS;
                    else
                        boosts.Add(BOOST_DIAGONAL_BACK);
                    break;
                case TRANSITION_DIAGONAL_FORWARD:
                    index = isContainBoost(boosts, BOOST_DIAGONAL_BACK);
                    if (index >= 0)
                        boosts[static_cast<std::size_t>(index)] = BOOST_DIAGONAL_CROSS;
                    else
                        boosts.Add(BOOST_DIAGONAL_FORWARD);
                    break;
                default:
                    break;
            }
        }
        prev = next;
        run = 1;
    };
    for (int i = 0; i < count; ++i) {
        const int link = links[i];
        if (link == prev) {
            ++run;
            if (i == count - 1) evaluate(link);
        } else {
            ++segments;
            evaluate(link);
        }
    }
    if (segments > 4) boosts.Add(BOOST_BOMB);
    if (boosts.count() >= 3) {
        boosts.clear();
        boosts.Add(BOOST_SAME_SHAPE);
    }

    if (gameMode != MODE_TUTORIAL && !boosts.empty()) {
        std::size_t next = 0;
        ElementData* last = selection.back();
        QvBoardElement* e = elementAt(last->column, last->row);
        if (e && e->getBoostType() == BOOST_NONE) {
            // The last element survives the move and carries the first boost.
            last->keep = true;
            e->setBoost(boosts[0], false, true);
            e->clearSelect();
            next = 1;
        }
        for (; next < boosts.size(); ++next) placeBoostOnRandomCell(boosts[next]);
    }

    // The bonus stage adds a random boost to every released chain.
    if (view_->getCurrentStage() == kBonusStage) {
        int boost = BOOST_MONEY;
        while (boost == BOOST_MONEY) boost = static_cast<int>(eng::random48() % kBoostDrawRange);
        placeBoostOnRandomCell(boost);
    }
}

void QvGameLogic::checkBoostAtElement(RecordList& list, int column, int row, int delay) {
    QvBoardElement* e = elementAt(column, row);
    if (!e || e->getBoostType() == BOOST_NONE) return;
    ++boostCounter;
    int running = delay;
    forEachBoostTarget(e->getBoostType(), column, row, e->getElementType(),
                       [&](int x, int y, double length, int) {
                           if (checkContains(list, x, y)) return;
                           // Truncated at every step: only offsets of 10 or more add to the delay.
                           running = static_cast<int>(running + length / 10.0);
                           if (grid_[x][y])
                               addElementDataToSelected(list, x, y, static_cast<float>(running));
                       });
}

void QvGameLogic::checkBoosts() {
    boostsInMove = 0;
    boostAddedCount = 0;
    // Records appended on the way are visited too: boosts hit by boosts fire
    // in turn, each once, since every cell enters the list once.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const ElementData* record = selection[i];
        if (record->keep) continue;
        QvBoardElement* e = elementAt(record->column, record->row);
        if (!e) return;
        if (e->getBoostType() != BOOST_NONE) {
            ++boostCounter;
            ++boostsInMove;
        }
        checkBoostAtElement(selection, record->column, record->row,
                            static_cast<int>(record->delay));
    }
    if (boostsInMove >= 5) submitAchievement(100, idBoosts5_);
    if (boostsInMove >= 10) submitAchievement(100, idBoosts10_);
    if (boostsInMove >= 20) submitAchievement(100, idBoosts20_);
    submitAchievement(static_cast<float>(boostCounter), idBoostsUsed_);
}

void QvGameLogic::checkBoostShineFromElement(int column, int row, bool remove, int delay) {
    QvBoardElement* e = elementAt(column, row);
    if (!e) return;
    const int boost = e->getBoostType();
    if (boost == BOOST_NONE) return;
    // Off while its targets light up, so a highlight running through other
    // boosts back to this one stops here instead of looping.
    e->setBoost(BOOST_NONE, true, true);
    if (remove) applyShipeToElement(column, row, 0, true);
    forEachBoostTarget(boost, column, row, e->getElementType(),
                       [&](int x, int y, double, int extra) {
                           if (isContainsInSelectedAll(x, y)) return;
                           applyShipeToElement(x, y, static_cast<float>(delay + extra), remove);
                       });
    e->setBoost(boost, false, false);
}

void QvGameLogic::applyShipeToElement(int column, int row, float delay, bool remove) {
    QvBoardElement* e = elementAt(column, row);
    if (!e) return;
    ElementData* record = takeRecord();
    if (!record) return;
    record->column = column;
    record->row = row;
    record->color = e->getElementColor();
    record->colorType = e->getElementColorType();
    record->delay = delay * 0.8f;
    record->byPlayer = true;
    record->byBoost = false;
    record->keep = false;
    const float scaled = record->delay;
    if (remove) {
        view_->runAfter(this, scaled * 0.07f, [this, record] { removeShine(record); });
    } else {
        view_->runAfter(this, scaled * 0.07f, [this, record] { applyShine(record); });
    }
    // Back at once: the pool hands it out again last, so the call finds it intact.
    pools_->addElementData(record);
    checkBoostShineFromElement(column, row, remove, static_cast<int>(scaled));
}

void QvGameLogic::applyShine(ElementData* record) {
    if (!touchFinished) view_->applyShineToElement(record);
}

void QvGameLogic::removeShine(ElementData* record) {
    if (!touchFinished) view_->removeShineFromElement(record);
}
