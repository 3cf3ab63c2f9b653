#include "SandboxLayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ElementPref.h"
#include "PlayReport.h"
#include "QvBoardCursor.h"
#include "QvBoardViewFactory.h"
#include "QvConstants.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvJSONFileHelper.h"
#include "QvLevelManager.h"
#include "SandboxAutoplay.h"
#include "WindowNotices.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"
#include "services/NotificationCenter.h"

namespace {

constexpr const char* kRefreshTimer = "sandbox_refresh";

// Points for a chain of n plain elements: 0 + 2 + 4 + ... + 2(n - 1).
long chainPoints(int n) {
    return static_cast<long>(n) * (n - 1);
}

// The panels above and below the band: a tenth of the height, never thinner than 48.
float panelHeight(float height) {
    return std::max(48.0f, height * 0.1f);
}

}  // namespace

SandboxLayer* SandboxLayer::create(QvBoardViewFactory* parts, const std::string& level,
                                   GameMode mode, long autoplay, long seed) {
    auto* layer = new SandboxLayer(parts, level, mode, autoplay, seed);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

SandboxLayer::SandboxLayer(QvBoardViewFactory* parts, std::string level, GameMode mode,
                           long autoplay, long seed)
    : parts_(parts),
      level_(std::move(level)),
      mode_(mode),
      autoplayMoves_(autoplay),
      autoplaySeed_(seed) {}

SandboxLayer::~SandboxLayer() = default;

std::string SandboxLayer::levelFile(const std::string& level) {
    if (level == "mini") return "levels/level_mini.json";
    if (level.rfind("tutorial_", 0) == 0)
        return "levels/tutorial_level_" + level.substr(9) + ".json";
    return "levels/level_" + level + ".json";
}

QvGameSettings* SandboxLayer::loadLevel() const {
    QvGameSettings* s = QvJSONFileHelper::getMainLevelSettings(levelFile(level_));
    if (!s) {
        eng::log("sandbox: no board for level %s", level_.c_str());
        return nullptr;
    }
    // As the level manager does: the file gives size, kinds and drops, the
    // elements are drawn anew from the six default kinds.
    s->prefs.clear();
    for (const ElementPref& pref : defaultPrefs) s->prefs.Add(pref);
    s->prefs.Shuffle();
    for (auto& column : s->level_map) {
        for (ElementData*& record : column) {
            if (record) record->release();
            record = nullptr;
        }
    }
    const GameMode kind = mode_ == MODE_STAGES ? static_cast<GameMode>(s->game_type) : mode_;
    s->level_map = QvLevelManager::sharedLevelManager()->generateRandomField(
        s->drop_matrix, kind, s->colums, s->rows, s->elements_type_count, s->prefs);
    // A tutorial board is shown with its step; any other level counts from 1
    // (level 0 is the one the board is not resumed for).
    if (level_.rfind("tutorial_", 0) == 0) {
        s->level = std::max(0, std::atoi(level_.c_str() + 9) - 1);
    } else {
        s->level = 1;
    }
    return s;
}

bool SandboxLayer::init() {
    if (!eng::Layer::init()) return false;
    native_ = eng::Director::getInstance().getWinSize();
    const float panel = panelHeight(native_.height);
    for (auto*& p : panels_) {
        p = eng::LayerColor::create({28, 30, 46, 255}, native_.width, panel);
        addChild(p, 1);
    }
    nativeBottom_ = static_cast<int>(panel);
    nativeTop_ = static_cast<int>(native_.height - panel);
    frame_ = eng::Node::create();
    addChild(frame_, -1);
    relayout();

    holder_ = eng::LayerColor::create({0, 0, 0, 0});
    holder_->setAnchorPoint({0.5f, 0.5f});
    game_ = QvGame::create(parts_);
    if (!game_) return false;
    game_->setHost(this);
    holder_->addChild(game_, 1);
    game_->initGameWithMode(mode_);
    game_->setCorners(nativeBottom_, nativeTop_);
    frame_->addChild(holder_, -1);
    cursor_ = QvBoardCursor::attachTo(game_);

    if (autoplayMoves_ >= 0)
        autoplay_ = std::make_unique<SandboxAutoplay>(game_, autoplayMoves_, autoplaySeed_);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    scheduleUpdate();
    return true;
}

void SandboxLayer::onEnter() {
    eng::Layer::onEnter();
    eng::NotificationCenter::getInstance().addObserver(
        this, "FieldRefresh", [this](eng::Ref* sender) { fieldRefresh(sender); });
    setRunProbe(this);
    eng::NotificationCenter::getInstance().addObserver(this, WindowNotices::kResizedNotification,
                                                       [this](eng::Ref*) { relayout(); });
    // The grid overlay comes with the board's first entry: start after it.
    startBoard();
}

void SandboxLayer::onExit() {
    clearRunProbe(this);
    eng::NotificationCenter::getInstance().removeObserver(this, "FieldRefresh");
    eng::NotificationCenter::getInstance().removeObserver(this,
                                                          WindowNotices::kResizedNotification);
    eng::Layer::onExit();
}

void SandboxLayer::relayout() {
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const float W = win.width, H = win.height;
    // Play-screen layers sit at the screen centre.
    setPosition(W / 2, H / 2);
    const float panel = panelHeight(H);
    for (int i = 0; i < 2; ++i) {
        panels_[i]->setContentSize({W, panel});
        panels_[i]->setPosition(-W / 2, i == 0 ? -H / 2 : H / 2 - panel);
    }
    bandBottom_ = static_cast<int>(panel);
    bandTop_ = static_cast<int>(H - panel);

    // The board view's window, scaled evenly until its band fits the new band
    // and its width the new width, centred in the new band.
    const float nativeBand = static_cast<float>(nativeTop_ - nativeBottom_);
    const float band = static_cast<float>(bandTop_ - bandBottom_);
    float scale = 1.0f;
    if (nativeBand > 0 && native_.width > 0) scale = std::min(W / native_.width, band / nativeBand);
    const float nativeCentre =
        static_cast<float>(nativeBottom_ + nativeTop_) / 2 - native_.height / 2;
    const float centre = static_cast<float>(bandBottom_ + bandTop_) / 2 - H / 2;
    frame_->setScale(scale);
    frame_->setPosition(0, centre - nativeCentre * scale);
}

void SandboxLayer::startBoard() {
    QvGameSettings* s = loadLevel();
    if (!s) return;
    game_->start(std::move(*s), true);
    s->release();
    eng::log("sandbox: level %s, mode %d, board %d x %d", level_.c_str(), static_cast<int>(mode_),
             game_->getLogic()->columns, game_->getLogic()->rows);
}

// No move is left. The rules post this from inside a move, so the new board
// is built on the next frame, not under their feet.
void SandboxLayer::fieldRefresh(eng::Ref*) {
    if (refreshPending_) return;
    refreshPending_ = true;
    eng::log("sandbox: no move left, a new board");
    scheduleOnce(
        [this](float) {
            refreshPending_ = false;
            startBoard();
        },
        0, kRefreshTimer);
}

void SandboxLayer::onRemoveElements(const eng::Vector<ElementData>& records, bool final) {
    if (!final || records.empty()) return;
    ++chains_;
    const long points = chainPoints(static_cast<int>(records.size()));
    score_ += points;
    std::string cells;
    for (const ElementData* r : records) {
        char one[64];
        std::snprintf(one, sizeof one, " (%d,%d) shape %d colour %d boost %d", r->column, r->row,
                      r->elementType, r->colorType, r->boostType);
        cells += one;
    }
    eng::log("chain %d: %d records:%s", chains_, static_cast<int>(records.size()), cells.c_str());
    eng::log("score: +%ld = %ld", points, score_);
}

// The finger where the board view's own window has it: the grid overlay draws
// its glow there, and that window may be scaled into a resized one.
eng::Vec2 SandboxLayer::fingerInFrame(const eng::Touch* touch) const {
    const eng::Vec2 p = frame_->convertToNodeSpace(touch->getLocation());
    return {p.x + native_.width / 2, p.y + native_.height / 2};
}

bool SandboxLayer::onTouchBegan(eng::Touch* touch) {
    game_->touchBegan(game_->convertTouchToNodeSpace(touch), fingerInFrame(touch));
    return true;
}

void SandboxLayer::onTouchMoved(eng::Touch* touch) {
    game_->touchMoved(game_->convertTouchToNodeSpace(touch), fingerInFrame(touch));
}

void SandboxLayer::keyMenuClicked() {
    eng::log("sandbox: a new board on request");
    // The generator is reseeded every frame from a short sequence, and a
    // given number of draws after such a seed can keep repeating one pattern
    // (a 3 x 1 board of six shapes then never holds a chain). Each requested
    // board starts a few draws further on than the last one did.
    ++boardsRequested_;
    for (long skip = boardsRequested_ % 8; skip > 0; --skip) eng::random48();
    startBoard();
}

const QvGameLogic* SandboxLayer::probeBoard() const {
    return game_ ? game_->getLogic() : nullptr;
}

void SandboxLayer::onTouchEnded(eng::Touch*) {
    ++moves_;
    const QvGame::RecordList* removed = game_->touchEnded({0, 0});
    if (removed && removed->size() >= 3) onRemoveElements(*removed, true);
}

void SandboxLayer::update(float) {
    if (report_) {
        report_->mode = static_cast<int>(mode_);
        report_->stage = QvLevelManager::sharedLevelManager()->currentStage;
        report_->moves = moves_;
        report_->chains = chains_;
        report_->score = score_;
        report_->levelPoints = score_;
    }
    if (!autoplay_) return;
    // The last lift was delivered at this frame's input step: the game is over.
    if (autoplayDone_) {
        eng::log("autoplay: %ld moves played, %d chains scored, score %ld", autoplay_->played(),
                 chains_, score_);
        autoplay_.reset();
        eng::Director::getInstance().end();
        return;
    }
    autoplayDone_ = autoplay_->step();
}
