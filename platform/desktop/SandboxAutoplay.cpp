#include "SandboxAutoplay.h"

#include <algorithm>
#include <cstdlib>

#include "DesktopInput.h"
#include "PlayerModel.h"
#include "QvBoardElement.h"
#include "QvElement.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace {

constexpr int kFinger = 0;

const QvBoardElement* playable(const QvGameLogic* logic, int c, int r) {
    if (!logic->onBoard(c, r)) return nullptr;
    const QvBoardElement* e = logic->elementAt(c, r);
    if (!e || e->isDead() || e->getElementType() < 0) return nullptr;
    return e;
}

// Depth-first: the longest simple path of one shape from `path`'s last cell,
// stopping as soon as it is `longest` long.
void extend(const QvGameLogic* logic, int shape, int longest,
            std::vector<std::pair<int, int>>& path, std::vector<std::pair<int, int>>& best) {
    if (path.size() > best.size()) best = path;
    if (static_cast<int>(best.size()) >= longest) return;
    const auto [c, r] = path.back();
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            if (dc == 0 && dr == 0) continue;
            const std::pair<int, int> next{c + dc, r + dr};
            const QvBoardElement* e = playable(logic, next.first, next.second);
            if (!e || e->getElementType() != shape) continue;
            if (std::find(path.begin(), path.end(), next) != path.end()) continue;
            path.push_back(next);
            extend(logic, shape, longest, path, best);
            path.pop_back();
            if (static_cast<int>(best.size()) >= longest) return;
        }
    }
}

}  // namespace

SandboxAutoplay::SandboxAutoplay(QvGame* game, long moves, long seed) : game_(game), moves_(moves) {
    rng_[0] = 0x330e;
    rng_[1] = static_cast<unsigned short>(seed);
    rng_[2] = static_cast<unsigned short>(seed >> 16);
}

SandboxAutoplay::SandboxAutoplay(QvGame* game, long moves, long seed, const PlayerModel* model,
                                 std::function<bool()> comboRunning)
    : SandboxAutoplay(game, moves, seed) {
    model_ = model;
    comboRunning_ = std::move(comboRunning);
}

long SandboxAutoplay::draw() {
    return nrand48(rng_);
}

std::vector<std::pair<int, int>> SandboxAutoplay::findChain(const QvGame* game, int longest,
                                                            long start) {
    const QvGameLogic* logic = game ? game->getLogic() : nullptr;
    if (!logic || logic->columns <= 0 || logic->rows <= 0) return {};
    const int cells = logic->columns * logic->rows;
    const int first = static_cast<int>(start % cells);
    std::vector<std::pair<int, int>> best;
    for (int i = 0; i < cells; ++i) {
        const int cell = (first + i) % cells;
        const int c = cell % logic->columns, r = cell / logic->columns;
        const QvBoardElement* e = playable(logic, c, r);
        if (!e) continue;
        std::vector<std::pair<int, int>> path{{c, r}}, found;
        extend(logic, e->getElementType(), longest, path, found);
        if (found.size() >= 3) return found;
        if (found.size() > best.size()) best = found;
    }
    return {};
}

bool SandboxAutoplay::settled() const {
    const QvGameLogic* logic = game_->getLogic();
    // A locked board or one being cleared is not ready for a finger.
    if (!logic || logic->locked || logic->deadCount != QvGameLogic::kDeadCountIdle) return false;
    for (int c = 0; c < logic->columns; ++c) {
        for (int r = 0; r < logic->rows; ++r) {
            const QvBoardElement* e = logic->elementAt(c, r);
            if (!e) continue;
            if (e->isDead()) return false;
            // A zombie fades for seconds while the play goes on around it: a
            // person does not wait for it, nor does the finger here.
            const auto* element = dynamic_cast<const QvElement*>(e);
            if (element && element->isZombie()) continue;
            const auto* node = dynamic_cast<const eng::Node*>(e);
            if (node && node->getNumberOfRunningActions() > 0) return false;
        }
    }
    return true;
}

void SandboxAutoplay::touch(int phase, std::pair<int, int> cell) {
    const float e = static_cast<float>(game_->getElementSize());
    const eng::Vec2 centre{e / 2 + e * static_cast<float>(cell.first),
                           e / 2 + e * static_cast<float>(cell.second)};
    const eng::Vec2 screen = game_->convertToWorldSpace(centre);
    ReplayEvent finger;
    finger.kind = phase == 0   ? ReplayEvent::Kind::TouchBegan
                  : phase == 1 ? ReplayEvent::Kind::TouchMoved
                               : ReplayEvent::Kind::TouchEnded;
    finger.finger = kFinger;
    finger.x = screen.x;
    finger.y = screen.y;
    DesktopInput::get().queue(finger);
}

bool SandboxAutoplay::step() {
    if (played_ >= moves_) return true;
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    if (sliding_) {
        if (next_ < chain_.size()) {
            touch(1, chain_[next_++]);
            wait_ = model_ ? model_->cellFrames() : kStepFrames;
            return false;
        }
        touch(2, chain_.back());
        sliding_ = false;
        ++played_;
        eng::log("autoplay: move %ld of %ld, a chain of %d", played_, moves_,
                 static_cast<int>(chain_.size()));
        wait_ = kSettleFrames;
        settling_ = 0;
        return played_ >= moves_;
    }
    if (!settled() && ++settling_ < kSettleLimit) return false;
    if (model_ && !thought_) {
        // A person needs a moment to find a move on the board now still.
        thought_ = true;
        wait_ = model_->thinkFrames(draw(), comboRunning_ && comboRunning_());
        return false;
    }
    if (looking_) {
        // The chain found after more looks: played if the board still holds it.
        looking_ = false;
        const BoardCopy board = BoardCopy::of(*game_->getLogic());
        const int shape = board.inside(chain_[0].first, chain_[0].second)
                              ? board.at(chain_[0].first, chain_[0].second)
                              : -1;
        const bool still = shape >= 0 && std::all_of(chain_.begin(), chain_.end(), [&](auto cell) {
                               return board.inside(cell.first, cell.second) &&
                                      board.at(cell.first, cell.second) == shape;
                           });
        if (!still) {
            thought_ = false;  // think again about the board as it is now
            return false;
        }
        thought_ = false;
        chainless_ = 0;
        touch(0, chain_.front());
        next_ = 1;
        sliding_ = true;
        wait_ = model_->cellFrames();
        return false;
    }
    thought_ = false;
    if (model_) {
        const PlayerModel::Sight sight =
            model_->look(BoardCopy::of(*game_->getLogic()), comboRunning_ && comboRunning_(),
                         [this] { return draw(); });
        chain_ = sight.chain;
        if (!chain_.empty() && sight.extraFrames > 0) {
            // Nothing where the player looked first: the further looks take
            // their own time before the finger goes down.
            looking_ = true;
            thought_ = true;
            wait_ = sight.extraFrames;
            return false;
        }
    } else {
        // Start from a random cell so that the game does not always play the
        // same corner.
        const long start = draw();
        chain_ = findChain(game_, 3 + static_cast<int>(draw() % 4), start);
    }
    if (chain_.empty()) {
        // No chain left: the rules usually refresh the board; look again
        // later, and give up on it if they do not. A finger's timing is never
        // exact: the odd frame more keeps a new board from being dealt at the
        // same point of the game's per-frame reseed every time.
        wait_ = kSettleFrames + static_cast<int>(draw() % 5);
        chainless_ += wait_ + 1;
        if (chainless_ >= kStuckFrames) {
            chainless_ = 0;
            eng::log("autoplay: no chain on the board; a new board");
            ReplayEvent key;
            key.kind = ReplayEvent::Kind::MenuKey;
            DesktopInput::get().queue(key);
        }
        return false;
    }
    chainless_ = 0;
    touch(0, chain_.front());
    next_ = 1;
    sliding_ = true;
    wait_ = model_ ? model_->cellFrames() : kStepFrames;
    return false;
}
