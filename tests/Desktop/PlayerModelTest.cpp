// The simulated players: the board copy they think with slides as the rules
// do, and each player's choice and pace are what the model says.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerModel.h"
#include "QvEnums.h"

namespace {

// A board from rows written top row first, one digit per cell (a shape; '.'
// empty); every cell gets `drop`.
BoardCopy board(std::vector<std::string> rows, int drop) {
    BoardCopy b;
    b.rows = static_cast<int>(rows.size());
    b.columns = static_cast<int>(rows[0].size());
    const std::size_t cells = static_cast<std::size_t>(b.columns * b.rows);
    b.shape.assign(cells, -1);
    b.boost.assign(cells, BOOST_NONE);
    b.drop.assign(cells, drop);
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c) {
            const char ch =
                rows[static_cast<std::size_t>(b.rows - 1 - r)][static_cast<std::size_t>(c)];
            if (ch != '.') b.shape[static_cast<std::size_t>(c * b.rows + r)] = ch - '0';
        }
    return b;
}

std::vector<std::string> text(const BoardCopy& b) {
    std::vector<std::string> out;
    for (int r = b.rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < b.columns; ++c)
            line += b.at(c, r) < 0 ? '.' : static_cast<char>('0' + b.at(c, r));
        out.push_back(line);
    }
    return out;
}

using Rows = std::vector<std::string>;

TEST(PlayerModel, TheBoardCopySlidesAlongTheDropLines) {
    const struct {
        const char* what;
        int drop;
        Rows before;
        Chain removed;
        Rows after;
    } cases[] = {
        {"falls toward row 0",
         DROP_DOWN,
         {"123", "456", "789"},
         {{1, 0}, {1, 1}},
         {"1.3", "4.6", "729"}},
        {"rises toward the top", DROP_UP, {"123", "456", "789"}, {{0, 2}}, {"423", "756", ".89"}},
        {"slides to column 0",
         DROP_LEFT,
         {"123", "456", "789"},
         {{0, 1}, {1, 1}},
         {"123", "6..", "789"}},
        {"slides to the last column",
         DROP_RIGHT,
         {"123", "456", "789"},
         {{2, 0}},
         {"123", "456", ".78"}},
        {"refills in place", DROP_NONE, {"123", "456", "789"}, {{1, 1}}, {"123", "4.6", "789"}},
    };
    for (const auto& c : cases) {
        BoardCopy b = board(c.before, c.drop);
        b.remove(c.removed);
        EXPECT_EQ(text(b), c.after) << c.what;
    }
}

TEST(PlayerModel, AnElementStopsWhereItsDropLineEnds) {
    // The top half falls, the bottom half rises (a line through the middle):
    // a hole in the bottom half is filled from below, never from the top half.
    BoardCopy b = board({"1", "2", "3", "4"}, DROP_DOWN);
    b.drop[0] = b.drop[1] = DROP_UP;  // rows 0 and 1
    b.remove({{0, 1}});
    EXPECT_EQ(text(b), (Rows{"1", "2", "4", "."}));
}

TEST(PlayerModel, EachPlayerChoosesAsItsModelSays) {
    // A plain chain of five 1s along the bottom; three 2s, one of them a row boost.
    BoardCopy b = board({"3434", "2223", "1111", "1333"}, DROP_DOWN);
    b.boost[static_cast<std::size_t>(1 * b.rows + 2)] = BOOST_CROSS;
    auto shapeOf = [&](const Chain& chain) { return b.at(chain[0].first, chain[0].second); };
    long n = 0;
    auto draw = [&] { return n += 7919; };
    for (const char* name : {"average", "expert"}) {
        const Chain chain = PlayerModel::find(name)->choose(b, draw);
        ASSERT_GE(chain.size(), 3u) << name;
        EXPECT_EQ(shapeOf(chain), 2) << name << " takes the chain that sets off the boost";
    }
    b.boost[static_cast<std::size_t>(1 * b.rows + 2)] = BOOST_NONE;
    for (const char* name : {"average", "expert"}) {
        const Chain chain = PlayerModel::find(name)->choose(b, draw);
        EXPECT_EQ(chain.size(), 5u) << name << " takes the longest";
    }
    const PlayerModel& casual = *PlayerModel::find("casual");
    for (int i = 0; i < 20; ++i) {
        const Chain chain = casual.choose(b, draw);
        ASSERT_GE(chain.size(), 3u);
        EXPECT_LE(static_cast<int>(chain.size()), casual.longest);
        // Each cell a neighbour of the last, all of one shape.
        for (std::size_t k = 1; k < chain.size(); ++k) {
            EXPECT_LE(std::abs(chain[k].first - chain[k - 1].first), 1);
            EXPECT_LE(std::abs(chain[k].second - chain[k - 1].second), 1);
            EXPECT_EQ(b.at(chain[k].first, chain[k].second), shapeOf(chain));
        }
    }
    const BoardCopy none = board({"12", "34"}, DROP_DOWN);
    for (const PlayerModel& m : PlayerModel::all()) EXPECT_TRUE(m.choose(none, draw).empty());
}

TEST(PlayerModel, TheCasualPlayerPaysForEveryFurtherLook) {
    // The only chain is the column of 1s (cells 0-2); cells 9, 10 and 11 (the
    // last column) show none, so the casual player needs a second look.
    const BoardCopy b = board({"1567", "1890", "1234"}, DROP_DOWN);
    auto drawing = [](std::vector<long> values) {
        return [values, i = std::size_t{0}]() mutable { return values[i++ % values.size()]; };
    };
    const PlayerModel& casual = *PlayerModel::find("casual");
    const PlayerModel::Sight missed = casual.look(b, false, drawing({11, 10, 9, 500}));
    EXPECT_EQ(missed.chain, (Chain{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(missed.looks, 2);
    EXPECT_EQ(missed.extraFrames, casual.thinkFrames(500, false));

    // Looking first where the chain is costs nothing more.
    const PlayerModel::Sight seen = casual.look(b, false, drawing({0, 10, 9, 500}));
    EXPECT_EQ(seen.chain.size(), 3u);
    EXPECT_EQ(seen.looks, 1);
    EXPECT_EQ(seen.extraFrames, 0);

    // Players who take in the board at once find it within their one think time.
    for (const char* name : {"average", "expert"}) {
        const PlayerModel::Sight sight = PlayerModel::find(name)->look(b, false, drawing({11}));
        EXPECT_EQ(sight.chain.size(), 3u) << name;
        EXPECT_EQ(sight.extraFrames, 0) << name;
    }
    // A board without a chain is not searched look after look: the rules deal a new one.
    const PlayerModel::Sight none =
        casual.look(board({"12", "34"}, DROP_DOWN), false, drawing({0}));
    EXPECT_TRUE(none.chain.empty());
    EXPECT_EQ(none.extraFrames, 0);
}

TEST(PlayerModel, PacesRankBySkillAndTheExpertHurriesInACombo) {
    const PlayerModel& casual = *PlayerModel::find("casual");
    const PlayerModel& average = *PlayerModel::find("average");
    const PlayerModel& expert = *PlayerModel::find("expert");
    EXPECT_EQ(PlayerModel::find("pro"), nullptr);
    EXPECT_GT(casual.cellFrames(), average.cellFrames());
    EXPECT_GT(average.cellFrames(), expert.cellFrames());
    EXPECT_EQ(expert.cellFrames(), 7);  // 0.12 s at 60 frames a second
    // The think time stays within its spread: 2.0 +- 0.8 s.
    for (long d : {0L, 500L, 1000L, 123456L}) {
        EXPECT_GE(casual.thinkFrames(d, false), 72);
        EXPECT_LE(casual.thinkFrames(d, false), 168);
    }
    EXPECT_EQ(casual.thinkFrames(500, true), casual.thinkFrames(500, false));
    EXPECT_LT(expert.thinkFrames(500, true), expert.thinkFrames(500, false));
}

}  // namespace
