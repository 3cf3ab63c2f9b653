#pragma once
// Plays the sandbox's board by itself, through real touches on the touch
// dispatcher, as a finger would: it waits for the board to settle, finds a
// chain by the rules (same shape, each cell a neighbour of the last), presses
// on its first cell, slides along it one cell every few frames, and lifts.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QvGame;
struct PlayerModel;

class SandboxAutoplay {
public:
    // Frames between two cells of a slide, and the least a board is given to
    // settle after a lift.
    static constexpr int kStepFrames = 3;
    static constexpr int kSettleFrames = 20;
    // A board still busy after this long is played anyway.
    static constexpr int kSettleLimit = 240;
    // A settled board without a chain for this long is given up on.
    static constexpr int kStuckFrames = 120;

    // The autoplay is a player, not part of the game: its choices come from a
    // generator of its own, seeded with `seed`, so the game's own draws are
    // the same whether a finger or the autoplay plays (and in a replay).
    SandboxAutoplay(QvGame* game, long moves, long seed);
    // Plays as `model` does: it thinks for the model's time on each settled
    // board, picks the model's chain and slides at the model's speed.
    // `comboRunning` tells it whether a combo is being built.
    SandboxAutoplay(QvGame* game, long moves, long seed, const PlayerModel* model,
                    std::function<bool()> comboRunning);

    // One frame. True once every move has been played.
    bool step();
    // A settled board that has shown no chain for kStuckFrames (a tiny board,
    // a tutorial without refill) is given up on: the autoplay presses the menu
    // key, on which the sandbox builds a new board.
    long played() const { return played_; }
    // A finger is down on the board (a chain is being drawn).
    bool busy() const { return sliding_; }

    // A chain of the board's current elements (cells as column, row), at most
    // `longest` long; empty when none of three or more exists. The search
    // begins at the cell numbered `start` (modulo the board's cells).
    static std::vector<std::pair<int, int>> findChain(const QvGame* game, int longest, long start);

private:
    bool settled() const;
    void touch(int phase, std::pair<int, int> cell);
    long draw();

    QvGame* game_;
    long moves_;
    long played_ = 0;
    std::vector<std::pair<int, int>> chain_;
    std::size_t next_ = 0;
    bool sliding_ = false;
    int wait_ = kSettleFrames;
    int settling_ = 0;
    int chainless_ = 0;
    unsigned short rng_[3];
    const PlayerModel* model_ = nullptr;
    std::function<bool()> comboRunning_;
    bool thought_ = false;  // the model has thought about the settled board
    bool looking_ = false;  // the model is taking further looks before it plays chain_
};
