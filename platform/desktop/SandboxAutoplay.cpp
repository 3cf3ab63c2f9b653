#include "SandboxAutoplay.h"

#include <algorithm>

#include "QvBoardElement.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "base/Log.h"
#include "base/Random.h"
#include "input/TouchDispatcher.h"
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

std::vector<std::pair<int, int>> SandboxAutoplay::findChain(const QvGame* game, int longest) {
    const QvGameLogic* logic = game ? game->getLogic() : nullptr;
    if (!logic || logic->columns <= 0 || logic->rows <= 0) return {};
    // Start from a random cell so that the game does not always play the
    // same corner; the draw comes from the seeded generator.
    const int cells = logic->columns * logic->rows;
    const int first = static_cast<int>(eng::random48() % cells);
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
    auto& dispatcher = eng::TouchDispatcher::getInstance();
    if (phase == 0)
        dispatcher.beginTouch(kFinger, screen);
    else if (phase == 1)
        dispatcher.moveTouch(kFinger, screen);
    else
        dispatcher.endTouch(kFinger, screen);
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
            wait_ = kStepFrames;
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
    chain_ = findChain(game_, 3 + static_cast<int>(eng::random48() % 4));
    if (chain_.empty()) {
        // No chain left: the rules usually refresh the board; look again
        // later, and give up on it if they do not.
        wait_ = kSettleFrames;
        chainless_ += kSettleFrames + 1;
        if (chainless_ >= kStuckFrames) {
            chainless_ = 0;
            stuck_ = true;
        }
        return false;
    }
    chainless_ = 0;
    touch(0, chain_.front());
    next_ = 1;
    sliding_ = true;
    wait_ = kStepFrames;
    return false;
}
