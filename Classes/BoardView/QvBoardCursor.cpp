#include "QvBoardCursor.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "QvGame.h"
#include "QvGameLogic.h"
#include "input/TouchDispatcher.h"
#include "scene/DrawNode.h"

namespace {

QvBoardCursor* g_current = nullptr;

const eng::Color4F kFree{0.85f, 0.95f, 1.0f, 0.95f};
const eng::Color4F kHolding{1.0f, 0.82f, 0.15f, 1.0f};

int sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

QvBoardCursor* QvBoardCursor::attachTo(QvGame* game) {
    if (!game) return nullptr;
    if (auto* there = dynamic_cast<QvBoardCursor*>(game->getChildByTag(kTag))) return there;
    auto* cursor = new QvBoardCursor(game);
    if (!cursor->init()) {
        delete cursor;
        return nullptr;
    }
    cursor->autorelease();
    game->addChild(cursor, kZOrder);
    return cursor;
}

QvBoardCursor* QvBoardCursor::current() {
    return g_current;
}

bool QvBoardCursor::init() {
    if (!eng::Layer::init()) return false;
    setContentSize({0, 0});
    setTag(kTag);
    frame_ = eng::DrawNode::create();
    addChild(frame_);
    setVisible(false);
    // Asked before every other handler, never claiming: it only notices a
    // finger of another kind to step out of its way.
    setTouchPriority(INT_MIN);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

namespace {
QvBoardCursor::FingerSink& fingerSink() {
    static QvBoardCursor::FingerSink sink;
    return sink;
}
}  // namespace

void QvBoardCursor::setFingerSink(FingerSink sink) {
    fingerSink() = std::move(sink);
}

void QvBoardCursor::sendFinger(FingerPhase phase, eng::Vec2 at) {
    if (fingerSink()) {
        fingerSink()(phase, at);
        return;
    }
    eng::TouchDispatcher::getInstance().touch(kFinger, phase, at);
}

QvBoardCursor::~QvBoardCursor() {
    if (g_current == this) g_current = nullptr;
}

void QvBoardCursor::syncHolding() {
    // Someone else may have ended the finger (all touches cancelled, a screen
    // going away): then the cursor holds nothing any more.
    if (holding_ && !eng::TouchDispatcher::getInstance().getTouch(kFinger)) {
        holding_ = false;
        redraw();
    }
}

void QvBoardCursor::onEnter() {
    eng::Layer::onEnter();
    g_current = this;
}

void QvBoardCursor::onExit() {
    if (holding_) {
        holding_ = false;
        sendFinger(FingerPhase::Cancelled, screenCentre());
    }
    if (g_current == this) g_current = nullptr;
    eng::Layer::onExit();
}

bool QvBoardCursor::onTouchBegan(eng::Touch* touch) {
    if (touch->getID() != kFinger && !holding_) setVisible(false);
    return false;
}

bool QvBoardCursor::placeOnBoard() {
    const QvGameLogic* logic = game_->getLogic();
    if (!logic || logic->columns <= 0 || logic->rows <= 0) return false;
    if (column_ < 0 || row_ < 0) {
        column_ = logic->columns / 2;
        row_ = logic->rows / 2;
    }
    column_ = std::clamp(column_, 0, logic->columns - 1);
    row_ = std::clamp(row_, 0, logic->rows - 1);
    redraw();
    return true;
}

void QvBoardCursor::redraw() {
    const float e = static_cast<float>(game_->getElementSize());
    setPosition(e * static_cast<float>(column_), e * static_cast<float>(row_));
    frame_->clear();
    const eng::Color4F& colour = holding_ ? kHolding : kFree;
    const float w = std::max(1.5f, e * (holding_ ? 0.05f : 0.035f));
    const float in = w + e * 0.04f;
    const eng::Vec2 corners[4] = {{in, in}, {e - in, in}, {e - in, e - in}, {in, e - in}};
    for (int i = 0; i < 4; ++i) frame_->drawSegment(corners[i], corners[(i + 1) % 4], w, colour);
}

void QvBoardCursor::show() {
    if (placeOnBoard()) setVisible(true);
}

eng::Vec2 QvBoardCursor::screenCentre() const {
    const float e = static_cast<float>(game_->getElementSize());
    return game_->convertToWorldSpace(
        {e * (static_cast<float>(column_) + 0.5f), e * (static_cast<float>(row_) + 0.5f)});
}

void QvBoardCursor::step(int dc, int dr) {
    show();
    const QvGameLogic* logic = game_->getLogic();
    if (!logic || column_ < 0) return;
    syncHolding();
    dc = sign(dc);
    dr = sign(dr);
    // A step off the board is no step: the cursor stays where the player can see it.
    if ((dc == 0 && dr == 0) || !logic->onBoard(column_ + dc, row_ + dr)) return;
    column_ += dc;
    row_ += dr;
    redraw();
    if (holding_) sendFinger(FingerPhase::Moved, screenCentre());
}

void QvBoardCursor::pressDirection(Direction d) {
    show();
    held_[d] = true;
    const int dc = d == DIR_RIGHT ? 1 : d == DIR_LEFT ? -1 : 0;
    const int dr = d == DIR_UP ? 1 : d == DIR_DOWN ? -1 : 0;
    if (chordFrames_ > 0) {
        // A second direction in time: across the first one it makes a
        // diagonal at once; along it, it replaces it.
        if (dc != 0) pendingDc_ = dc;
        if (dr != 0) pendingDr_ = dr;
        if (pendingDc_ != 0 && pendingDr_ != 0) {
            chordFrames_ = 0;
            step(pendingDc_, pendingDr_);
            repeatIn_ = kRepeatDelay;
        }
        return;
    }
    pendingDc_ = dc;
    pendingDr_ = dr;
    chordFrames_ = kChordFrames;
}

void QvBoardCursor::releaseDirection(Direction d) {
    held_[d] = false;
}

void QvBoardCursor::stepHeld(int extraDc, int extraDr) {
    int dc = (held_[DIR_RIGHT] ? 1 : 0) - (held_[DIR_LEFT] ? 1 : 0);
    int dr = (held_[DIR_UP] ? 1 : 0) - (held_[DIR_DOWN] ? 1 : 0);
    if (extraDc != 0) dc = extraDc;
    if (extraDr != 0) dr = extraDr;
    step(dc, dr);
}

void QvBoardCursor::update(float dt) {
    if (chordFrames_ > 0) {
        if (--chordFrames_ > 0) return;
        // The pressed direction, with whatever is still held across it: a
        // quick tap moves too, though its key is already up.
        stepHeld(pendingDc_, pendingDr_);
        repeatIn_ = kRepeatDelay;
        return;
    }
    if (!held_[DIR_LEFT] && !held_[DIR_RIGHT] && !held_[DIR_UP] && !held_[DIR_DOWN]) return;
    repeatIn_ -= dt;
    if (repeatIn_ > 1e-4f) return;
    stepHeld(0, 0);
    repeatIn_ = kRepeatInterval;
}

void QvBoardCursor::press() {
    if (!placeOnBoard()) return;
    syncHolding();
    setVisible(true);
    if (holding_) {
        holding_ = false;
        sendFinger(FingerPhase::Ended, screenCentre());
    } else {
        sendFinger(FingerPhase::Began, screenCentre());
        // Nobody may have taken the finger (touches switched off): then nothing is held.
        holding_ = eng::TouchDispatcher::getInstance().getTouch(kFinger) != nullptr;
    }
    redraw();
}

bool QvBoardCursor::cancel() {
    syncHolding();
    if (!holding_) return false;
    // As a finger takes a chain back: onto each earlier cell in turn, then up
    // from the first one, where a chain of one removes nothing.
    std::vector<std::pair<int, int>> cells;
    if (const QvGameLogic* logic = game_->getLogic()) {
        for (const ElementData* record : logic->getSelection())
            cells.emplace_back(record->column, record->row);
    }
    for (int i = static_cast<int>(cells.size()) - 2; i >= 0; --i) {
        column_ = cells[static_cast<std::size_t>(i)].first;
        row_ = cells[static_cast<std::size_t>(i)].second;
        sendFinger(FingerPhase::Moved, screenCentre());
    }
    holding_ = false;
    sendFinger(FingerPhase::Ended, screenCentre());
    redraw();
    return true;
}
