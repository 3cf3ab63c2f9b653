// A seeded game played through the rules' touches ends on one board, whatever
// the build type, compiler or processor: the hash of every record released and
// of the board after every move is pinned here. A change that moves a random
// draw, reorders a loop or lets the compiler fuse a multiply-add shows up as a
// new hash.
#include <bit>
#include <cstdint>
#include <vector>

#include "BoardFixture.h"

namespace {

using namespace boardtest;

// FNV-1a over whole values; floats by their bits.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            value ^= static_cast<std::uint8_t>(v >> (8 * i));
            value *= 1099511628211ull;
        }
    }
    void add(float f) { add(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f))); }
};

class BoardDeterminism : public BoardTest {
protected:
    // The longest chain (up to six) a player could draw, found in a fixed
    // order: columns, then rows, then the eight neighbours clockwise from up.
    std::vector<Cell> findChain() const {
        std::vector<Cell> best, path;
        std::vector<char> used(static_cast<std::size_t>(logic->columns * logic->rows), 0);
        auto live = [&](int c, int r) {
            const FakeElement* e = at(c, r);
            return e && !e->dead;
        };
        auto walk = [&](auto&& self, int c, int r, int type) -> void {
            path.push_back({c, r});
            used[static_cast<std::size_t>(c * logic->rows + r)] = 1;
            if (path.size() > best.size()) best = path;
            static const int dc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            static const int dr[8] = {1, 1, 0, -1, -1, -1, 0, 1};
            for (int k = 0; k < 8 && path.size() < 6; ++k) {
                const int nc = c + dc[k], nr = r + dr[k];
                if (!logic->onBoard(nc, nr) || !live(nc, nr)) continue;
                if (used[static_cast<std::size_t>(nc * logic->rows + nr)]) continue;
                if (at(nc, nr)->type != type) continue;
                self(self, nc, nr, type);
            }
            used[static_cast<std::size_t>(c * logic->rows + r)] = 0;
            path.pop_back();
        };
        for (int c = 0; c < logic->columns; ++c)
            for (int r = 0; r < logic->rows; ++r)
                if (live(c, r)) walk(walk, c, r, at(c, r)->type);
        if (best.size() < 3) best.clear();
        return best;
    }

    void hashBoard(Hash& h) const {
        for (int c = 0; c < logic->columns; ++c) {
            for (int r = 0; r < logic->rows; ++r) {
                const FakeElement* e = at(c, r);
                if (!e) {
                    h.add(std::int64_t{-1});
                    continue;
                }
                h.add(std::int64_t{e->type});
                h.add(std::int64_t{e->colorType});
                h.add(std::int64_t{e->boost});
                h.add(std::int64_t{e->dead});
                h.add(e->position.x);
                h.add(e->position.y);
                h.add(e->lastDropOrder);
                h.add(e->targetDelay);
            }
        }
        // The counter of boosts used goes on from what the player's store
        // holds; the game's own share of it is what must repeat.
        h.add(std::int64_t{logic->boostCounter - boostsBefore});
    }

    std::int32_t boostsBefore = 0;
};

TEST_F(BoardDeterminism, ASeededGameOfFortyMovesEndsOnThePinnedHash) {
    eng::seedRandom48(20261224);
    std::vector<std::string> map(9, std::string(7, '0'));
    for (auto& line : map)
        for (char& ch : line) ch = static_cast<char>('0' + eng::random48() % 4);
    QvGameSettings s = settingsFor(map);
    s.elements_type_count = 4;
    s.prefs.clear();
    for (int k = 0; k < 4; ++k) s.prefs.Add(defaultPrefs[k]);
    logic->startGame(std::move(s));
    boostsBefore = logic->boostCounter;

    Hash h;
    int moves = 0;
    for (; moves < 40; ++moves) {
        const std::vector<Cell> chain = findChain();
        if (chain.empty()) break;
        logic->touchBegan(point(chain[0].c, chain[0].r), false);
        for (std::size_t i = 1; i < chain.size(); ++i)
            logic->touchMoved(point(chain[i].c, chain[i].r));
        for (const ElementData* record : release()) {
            h.add(std::int64_t{record->column});
            h.add(std::int64_t{record->row});
            h.add(std::int64_t{record->elementType});
            h.add(std::int64_t{record->boostType});
            h.add(record->delay);
        }
        view.stepFrames(240);
        hashBoard(h);
    }
    EXPECT_EQ(moves, 40) << "the board ran out of chains";
    EXPECT_EQ(h.value, 131529364842661587ull) << "the seeded game played differently";
}

}  // namespace
