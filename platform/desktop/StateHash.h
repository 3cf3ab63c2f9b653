#pragma once
// The state a game's outcome is judged by, reduced to a few 64-bit hashes:
// the board's cells, the chain under the finger, the score and counters, the
// level manager's progress and every stored setting but the comfort ones
// (reduced motion, larger text), which change how a game looks and not how it
// plays. Two runs that agree on all of them at every checkpoint have played
// the same game.
#include <cstdint>
#include <string>
#include <string_view>

class QvGameLogic;

// FNV-1a over the bytes fed, integers little-endian whatever the machine.
class StateHasher {
public:
    void bytes(const void* data, std::size_t size);
    void text(std::string_view s) {
        number(static_cast<std::int64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void number(std::int64_t v);
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

struct StateHash {
    static constexpr int kParts = 5;
    static constexpr const char* kPartNames[kParts] = {"board", "chain", "score", "levels",
                                                       "store"};
    std::uint64_t parts[kParts] = {};

    std::uint64_t combined() const;
    bool operator==(const StateHash& o) const;
    // "board chain" etc.: the names of the parts that differ from `o`.
    std::string differences(const StateHash& o) const;
};

// 16 lower-case hex digits.
std::string hashText(std::uint64_t value);
// False unless `text` is exactly such a hash.
bool parseHash(std::string_view text, std::uint64_t& value);

// The hash of the running game: the board of the screen's probe (if any),
// its report's counters, the level manager and the settings store.
StateHash computeStateHash();
// The board and chain parts for one set of rules (null: empty board).
std::uint64_t hashBoard(const QvGameLogic* logic);
std::uint64_t hashChain(const QvGameLogic* logic);
