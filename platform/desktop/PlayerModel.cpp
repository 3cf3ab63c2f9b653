#include "PlayerModel.h"

#include <algorithm>
#include <cmath>

#include "QvBoardElement.h"
#include "QvEnums.h"
#include "QvGameLogic.h"

namespace {

// A path search looks at no more than this many cells from one start: a
// large group of one shape has more paths than a player would ever try.
constexpr int kSearchBudget = 1500;
constexpr int kFollowUpBudget = 400;
// The expert weighs this many of its best chains by what they leave.
constexpr std::size_t kLookAheadCandidates = 8;
// What the best chain left behind is worth next to the one played now.
constexpr double kFollowUpWeight = 0.7;

struct Search {
    const BoardCopy& board;
    int shape, longest, budget;
    Chain path, best;

    void extend() {
        if (path.size() > best.size()) best = path;
        if (static_cast<int>(best.size()) >= longest || --budget <= 0) return;
        const auto [c, r] = path.back();
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (dc == 0 && dr == 0) continue;
                const std::pair<int, int> next{c + dc, r + dr};
                if (!board.inside(next.first, next.second) ||
                    board.at(next.first, next.second) != shape)
                    continue;
                if (std::find(path.begin(), path.end(), next) != path.end()) continue;
                path.push_back(next);
                extend();
                path.pop_back();
                if (static_cast<int>(best.size()) >= longest || budget <= 0) return;
            }
        }
    }
};

Chain longestWithin(const BoardCopy& board, int c, int r, int longest, int budget) {
    if (!board.inside(c, r) || board.at(c, r) < 0) return {};
    Search s{board, board.at(c, r), longest, budget, {{c, r}}, {}};
    s.extend();
    return s.best.size() >= 3 ? s.best : Chain{};
}

// The cells a boost sets off, roughly: the player counts, not simulates.
double boostReach(const BoardCopy& board, int boost) {
    const double diagonal = std::min(board.columns, board.rows);
    switch (boost) {
        case BOOST_BOMB:
            return 8;
        case BOOST_ROW:
            return board.columns - 1;
        case BOOST_COLUMN:
            return board.rows - 1;
        case BOOST_CROSS:
            return board.columns + board.rows - 2;
        case BOOST_DIAGONAL_BACK:
        case BOOST_DIAGONAL_FORWARD:
            return diagonal - 1;
        case BOOST_DIAGONAL_CROSS:
            return 2 * diagonal - 2;
        case BOOST_SAME_SHAPE:
            return board.columns * board.rows / 5.0;
        default:
            return 0;
    }
}

// The best chain's value on a board (0 when it has none), looking from every cell.
double bestValue(const BoardCopy& board, int longest) {
    double best = 0;
    for (int c = 0; c < board.columns; ++c)
        for (int r = 0; r < board.rows; ++r) {
            const Chain chain = longestWithin(board, c, r, longest, kFollowUpBudget);
            if (!chain.empty()) best = std::max(best, chainValue(board, chain));
        }
    return best;
}

}  // namespace

BoardCopy BoardCopy::of(const QvGameLogic& logic) {
    BoardCopy b;
    b.columns = std::max(0, static_cast<int>(logic.columns));
    b.rows = std::max(0, static_cast<int>(logic.rows));
    const std::size_t cells = static_cast<std::size_t>(b.columns * b.rows);
    b.shape.assign(cells, -1);
    b.boost.assign(cells, BOOST_NONE);
    b.drop.assign(cells, DROP_NONE);
    for (int c = 0; c < b.columns; ++c)
        for (int r = 0; r < b.rows; ++r) {
            const std::size_t i = static_cast<std::size_t>(c * b.rows + r);
            b.drop[i] = logic.getDropType(c, r);
            const QvBoardElement* e = logic.elementAt(c, r);
            if (!e || e->isDead() || e->getElementType() < 0) continue;
            b.shape[i] = e->getElementType();
            b.boost[i] = e->getBoostType();
        }
    return b;
}

void BoardCopy::remove(const Chain& cells) {
    for (const auto& [c, r] : cells) {
        if (!inside(c, r)) continue;
        const std::size_t i = static_cast<std::size_t>(c * rows + r);
        shape[i] = -1;
        boost[i] = BOOST_NONE;
    }
    // Each hole takes the element behind it on its drop line, until nothing
    // moves; a cell that refills in place stays empty.
    for (int pass = 0, moved = 1; moved && pass < columns + rows; ++pass) {
        moved = 0;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const std::size_t i = static_cast<std::size_t>(c * rows + r);
                if (shape[i] >= 0) continue;
                int uc = c, ur = r;
                switch (drop[i]) {
                    case DROP_DOWN:
                        ++ur;
                        break;
                    case DROP_UP:
                        --ur;
                        break;
                    case DROP_LEFT:
                        ++uc;
                        break;
                    case DROP_RIGHT:
                        --uc;
                        break;
                    default:
                        continue;
                }
                if (!inside(uc, ur)) continue;
                const std::size_t u = static_cast<std::size_t>(uc * rows + ur);
                if (shape[u] < 0 || drop[u] != drop[i]) continue;
                std::swap(shape[i], shape[u]);
                std::swap(boost[i], boost[u]);
                moved = 1;
            }
    }
}

double chainValue(const BoardCopy& board, const Chain& chain) {
    double value = static_cast<double>(chain.size());
    // Two links in one direction make a boost on the board.
    int run = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto [c, r] = chain[i];
        if (board.inside(c, r)) value += boostReach(board, board.boost[c * board.rows + r]);
        if (i < 2) continue;
        const int dc1 = chain[i].first - chain[i - 1].first;
        const int dr1 = chain[i].second - chain[i - 1].second;
        const int dc0 = chain[i - 1].first - chain[i - 2].first;
        const int dr0 = chain[i - 1].second - chain[i - 2].second;
        if (dc1 == dc0 && dr1 == dr0) {
            if (++run == 1) value += 2;  // one boost per straight stretch
        } else {
            run = 0;
        }
    }
    return value;
}

Chain longestFrom(const BoardCopy& board, int c, int r, int longest) {
    return longestWithin(board, c, r, longest, kSearchBudget);
}

const std::vector<PlayerModel>& PlayerModel::all() {
    using C = Choice;
    static const std::vector<PlayerModel> models = {
        // Looks at a few places, plays the first chain of three or more it
        // sees and rarely traces it far; slow to spot it, slow of finger.
        {.name = "casual",
         .thinkSeconds = 2.0,
         .thinkSpread = 0.8,
         .cellSeconds = 0.30,
         .longest = 5,
         .looks = 3,
         .choice = C::FirstSeen},
        // Scans much of the board and plays the longest chain it found,
        // boosts counted in.
        {.name = "average",
         .thinkSeconds = 1.2,
         .thinkSpread = 0.4,
         .cellSeconds = 0.18,
         .longest = 10,
         .looks = 16,
         .choice = C::Longest},
        // Every cell (no limit on the looks), the longest chains weighed by
        // what they leave for the next move; hurries while a combo runs.
        {.name = "expert",
         .thinkSeconds = 0.8,
         .thinkSpread = 0.25,
         .cellSeconds = 0.12,
         .longest = 14,
         .looks = 0,
         .choice = C::LookAhead,
         .comboHurry = 0.6},
    };
    return models;
}

const PlayerModel* PlayerModel::find(const std::string& name) {
    for (const PlayerModel& m : all())
        if (m.name == name) return &m;
    return nullptr;
}

std::string PlayerModel::names() {
    std::string out;
    for (const PlayerModel& m : all()) out += (out.empty() ? "" : ", ") + m.name;
    return out;
}

int PlayerModel::thinkFrames(long draw, bool comboRunning) const {
    const double u = static_cast<double>(draw % 1001) / 1000.0;  // 0..1
    double seconds = thinkSeconds + thinkSpread * (2 * u - 1);
    if (comboRunning) seconds *= comboHurry;
    return std::max(1, static_cast<int>(std::lround(seconds * 60)));
}

int PlayerModel::cellFrames() const {
    return std::max(1, static_cast<int>(std::lround(cellSeconds * 60)));
}

PlayerModel::Sight PlayerModel::lookFrom(const BoardCopy& board,
                                         const std::vector<long>& starts) const {
    const int cells = board.columns * board.rows;
    if (cells <= 0) return {};
    std::vector<int> order;
    if (looks <= 0 || starts.empty()) {
        // The whole board, from wherever the eye falls first.
        const int first = starts.empty() ? 0 : static_cast<int>(std::abs(starts[0]) % cells);
        for (int i = 0; i < cells; ++i) order.push_back((first + i) % cells);
    } else {
        for (long s : starts) order.push_back(static_cast<int>(std::abs(s) % cells));
    }

    if (choice == Choice::FirstSeen) {
        // The length the player traces: three up to their longest.
        const int span = std::max(1, longest - 2);
        const int traced =
            3 + static_cast<int>(std::abs(starts.empty() ? 0 : starts[0]) / 7 % span);
        // One look takes in the places of `order`; each look after it moves
        // one cell on from each of them, until a chain shows up. A board
        // without any chain is not searched look by look: the rules deal a
        // new one, and the player waits for it.
        bool any = false;
        for (int cell = 0; cell < cells && !any; ++cell)
            any = !longestWithin(board, cell / board.rows, cell % board.rows, 3, kFollowUpBudget)
                       .empty();
        if (!any) return {};
        const int per = static_cast<int>(order.size());
        for (int i = 0; i < cells * per; ++i) {
            const int cell = (order[static_cast<std::size_t>(i % per)] + i / per) % cells;
            Chain chain = longestFrom(board, cell / board.rows, cell % board.rows, traced);
            if (!chain.empty()) return {std::move(chain), 1 + i / per, 0};
        }
        return {};
    }

    std::vector<std::pair<double, Chain>> seen;
    for (int cell : order) {
        Chain chain = longestFrom(board, cell / board.rows, cell % board.rows, longest);
        if (!chain.empty()) seen.emplace_back(chainValue(board, chain), std::move(chain));
    }
    if (seen.empty() && looks > 0) {
        // Nothing where they looked: they look over the whole board.
        PlayerModel everywhere = *this;
        everywhere.looks = 0;
        return everywhere.lookFrom(board, {starts.front()});
    }
    if (seen.empty()) return {};
    // The stable sort keeps the first seen of equal worth: no bias to a corner
    // beyond where the player happened to look first.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (choice == Choice::Longest) return {seen.front().second, 1, 0};

    double bestScore = -1;
    Chain best;
    for (std::size_t i = 0; i < seen.size() && i < kLookAheadCandidates; ++i) {
        BoardCopy after = board;
        after.remove(seen[i].second);
        const double score = seen[i].first + kFollowUpWeight * bestValue(after, longest);
        if (score > bestScore) {
            bestScore = score;
            best = seen[i].second;
        }
    }
    return {best, 1, 0};
}
