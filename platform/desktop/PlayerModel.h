#pragma once
// Simulated players for the autoplay: how a person of a given skill picks a
// chain and how fast they play it, in game time. The pace is part of the
// model because the level bar drains in game time: a slow player loses
// levels a fast one wins with the same choices.
#include <string>
#include <utility>
#include <vector>

class QvGameLogic;

// A light copy of the board the players think with: shapes, boosts and drop
// directions, no sprites. Cells count as in the rules (column, row; row 0 at
// the bottom).
struct BoardCopy {
    int columns = 0, rows = 0;
    std::vector<int> shape;  // -1: empty, a zombie, or a cell the refill has not shown yet
    std::vector<int> boost;  // BOOST_NONE (-1) for none
    std::vector<int> drop;   // DropType of each cell

    static BoardCopy of(const QvGameLogic& logic);
    int at(int c, int r) const { return shape[static_cast<std::size_t>(c * rows + r)]; }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
    // Removes the cells and slides the others along the drop directions, as
    // the rules do after a clear; the cells the refill would fill stay empty
    // (a player cannot know what comes in).
    void remove(const std::vector<std::pair<int, int>>& cells);
};

using Chain = std::vector<std::pair<int, int>>;

struct PlayerModel {
    std::string name;
    // Time to find a move on a settled board: the mean and the spread (a
    // uniform draw of plus or minus this much), in game seconds.
    double thinkSeconds = 0, thinkSpread = 0;
    // The finger's speed: seconds from one cell of a chain to the next.
    double cellSeconds = 0;
    // The longest chain the player traces, and how many places of the board
    // they look at before they settle on one (the casual one stops early).
    int longest = 0;
    int looks = 0;
    // How a chain is chosen among those seen.
    enum class Choice { FirstSeen, Longest, LookAhead } choice = Choice::FirstSeen;
    // With a combo running, the expert hurries: the think time shrinks to this share.
    double comboHurry = 1.0;

    // The model of this name ("casual", "average", "expert"); null for none.
    static const PlayerModel* find(const std::string& name);
    static const std::vector<PlayerModel>& all();
    // "casual, average, expert".
    static std::string names();

    int thinkFrames(long draw, bool comboRunning) const;
    int cellFrames() const;
    // The chain this player plays on the board (empty when they see none of
    // three or more). `draw` gives the player's own random numbers.
    template <class Draw>
    Chain choose(const BoardCopy& board, Draw&& draw) const {
        std::vector<long> starts(static_cast<std::size_t>(looks > 0 ? looks : 1));
        for (long& s : starts) s = draw();
        return chooseFrom(board, starts);
    }
    Chain chooseFrom(const BoardCopy& board, const std::vector<long>& starts) const {
        return lookFrom(board, starts).chain;
    }

    // What a player saw and what it cost them: a player who looks at a few
    // places at a time (the casual one) and finds nothing there takes another
    // look at the next places, each look another think time of their own.
    struct Sight {
        Chain chain;
        int looks = 1;        // the first look is the think time already spent
        int extraFrames = 0;  // the think time of the looks after the first
    };
    template <class Draw>
    Sight look(const BoardCopy& board, bool comboRunning, Draw&& draw) const {
        std::vector<long> starts(static_cast<std::size_t>(looks > 0 ? looks : 1));
        for (long& s : starts) s = draw();
        Sight sight = lookFrom(board, starts);
        for (int i = 1; i < sight.looks; ++i)
            sight.extraFrames += thinkFrames(draw(), comboRunning);
        return sight;
    }
    // The chain and the number of looks; `extraFrames` is left at 0.
    Sight lookFrom(const BoardCopy& board, const std::vector<long>& starts) const;
};

// How a chain is worth to a player who knows the rules: its cells, the cells
// of the boosts it sets off (roughly), and the boosts its straight runs make.
double chainValue(const BoardCopy& board, const Chain& chain);
// The longest chain of one shape starting from (c, r), at most `longest` long.
Chain longestFrom(const BoardCopy& board, int c, int r, int longest);
