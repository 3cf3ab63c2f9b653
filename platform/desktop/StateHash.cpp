/*
 * Reduces the running game to five hashes, so that two runs can be compared part by part.
 * computeStateHash finds the board, then feeds the board, the chain, the play report, the level
 * manager and the settings text each to a StateHasher of its own. The numbers are fed without
 * names or separators, so their order and count are part of the result: adding, dropping or moving
 * one changes the hash and breaks comparison with values saved earlier.
 */
#include "StateHash.h"

#include <cstdio>

#include "PlayReport.h"
#include "QvBaseGameLayer.h"
#include "QvBoardElement.h"
#include "QvComfort.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvGameScene.h"
#include "QvLevelManager.h"
#include "RunProbe.h"
#include "core/Director.h"
#include "services/UserDefault.h"

void StateHasher::bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The xor comes before the multiplication, and the product wraps modulo 2^64, which is
        // well defined for unsigned integers.
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

// Shifts pick the bytes lowest first, so 258 is fed as 2, 1 and six zeros. The unsigned cast gives
// negative values their two's complement bytes.
void StateHasher::number(std::int64_t v) {
    unsigned char b[8];
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    bytes(b, sizeof b);
}

std::uint64_t StateHash::combined() const {
    StateHasher h;
    for (std::uint64_t p : parts) h.number(static_cast<std::int64_t>(p));
    return h.value();
}

bool StateHash::operator==(const StateHash& o) const {
    for (int i = 0; i < kParts; ++i)
        if (parts[i] != o.parts[i]) return false;
    return true;
}

std::string StateHash::differences(const StateHash& o) const {
    std::string out;
    for (int i = 0; i < kParts; ++i) {
        if (parts[i] == o.parts[i]) continue;
        if (!out.empty()) out += ' ';
        out += kPartNames[i];
    }
    return out;
}

// Sixteen digits and the closing null fill the buffer; leading zeros are kept because parseHash
// insists on the full length.
std::string hashText(std::uint64_t value) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

// Capital letters are refused, and value is left untouched on failure. Sixteen digits of four bits
// fill v exactly, so no digit is shifted out.
bool parseHash(std::string_view text, std::uint64_t& value) {
    if (text.size() != 16) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    value = v;
    return true;
}

// Null gives the hasher's start value. Cells go column by column, and the size is fed first.
std::uint64_t hashBoard(const QvGameLogic* logic) {
    StateHasher h;
    if (!logic) return h.value();
    h.number(logic->columns);
    h.number(logic->rows);
    h.number(logic->locked);
    h.number(logic->deadCount);
    h.number(logic->boostCounter);
    for (int c = 0; c < logic->columns; ++c) {
        for (int r = 0; r < logic->rows; ++r) {
            const QvBoardElement* e = logic->elementAt(c, r);
            if (!e) {
                // One marker replaces the five numbers of an occupied cell, so an empty cell still
                // counts in the sequence.
                h.number(-100);
                continue;
            }
            const eng::Color3B tint = e->getElementColor();
            h.number(e->getElementType());
            h.number(e->getElementColorType());
            // Packs the tint into one number: red 255, green 170, blue 0 become 0xffaa00.
            h.number(tint.r << 16 | tint.g << 8 | tint.b);
            h.number(e->getBoostType());
            h.number(e->isDead());
        }
    }
    return h.value();
}

// Follows the selection's order, so the same cells linked in another order give another hash.
std::uint64_t hashChain(const QvGameLogic* logic) {
    StateHasher h;
    if (!logic) return h.value();
    h.number(logic->chainType);
    for (const ElementData* r : logic->getSelection()) {
        h.number(r->column);
        h.number(r->row);
        h.number(r->elementType);
        h.number(r->boostType);
    }
    return h.value();
}

StateHash computeStateHash() {
    StateHash out;
    const QvGameLogic* board = nullptr;
    auto* scene = dynamic_cast<QvGameScene*>(eng::Director::getInstance().getRunningScene());
    // The probe is asked only when there is no game layer. A game layer without a board leaves
    // board null, and both board hashes then keep their start value.
    if (QvBaseGameLayer* layer = scene ? scene->getGameLayer() : nullptr) {
        if (QvGame* game = layer->getBoard()) board = game->getLogic();
    } else if (const RunProbe* probe = currentRunProbe()) {
        board = probe->probeBoard();
    }
    // The indices of parts must match kPartNames, from which differences() takes its words.
    out.parts[0] = hashBoard(board);
    out.parts[1] = hashChain(board);

    const PlayReport report = currentPlayReport();
    StateHasher score;
    for (long v : {long(report.mode), long(report.stage), report.moves, report.chains, report.score,
                   report.levelPoints, long(report.levelsCompleted), long(report.gameOver)})
        score.number(v);
    out.parts[2] = score.value();

    const QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    StateHasher lv;
    lv.number(levels->getCurrentMode());
    lv.number(levels->currentStage);
    lv.number(levels->getLevelIndex());
    lv.number(levels->getLevelsPassed());
    lv.number(levels->getMaximumAchievedLevel());
    lv.number(levels->getMoney());
    for (int part : levels->getScoreParts()) lv.number(part);
    out.parts[3] = lv.value();

    // The comfort settings change how the game looks, never what it does: a
    // game plays to the same hash with them on or off.
    StateHasher store;
    store.text(eng::UserDefault::getInstance().contentsWithout(
        {QvComfort::kReducedMotionKey, QvComfort::kLargeTextKey}));
    out.parts[4] = store.value();
    return out;
}
