#include "QvMiniGameLayer.h"

#include "QvScoreWidget.h"
#include "base/Log.h"
#include "services/UserDefault.h"
#include "zelString.h"

QvMiniGameLayer* QvMiniGameLayer::create(GameMode mode) {
    if (!isEndlessMode(mode)) {
        eng::log("QvMiniGameLayer: mode %d is not an endless mode", static_cast<int>(mode));
        return nullptr;
    }
    auto* layer = new QvMiniGameLayer(mode);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool QvMiniGameLayer::isEndlessMode(int mode) {
    return mode == MODE_WHITE || mode == MODE_HARDCORE || mode == MODE_CASUAL;
}

std::string QvMiniGameLayer::storeKey(GameMode mode) {
    return zelString("mini_%1").arg(static_cast<int>(mode)).getString();
}

QvMiniGameLayer::~QvMiniGameLayer() {
    // Only a layer that was played has a score of its own to keep.
    if (board) storeScore();
}

void QvMiniGameLayer::storeScore() {
    // The layer's own last score, not the level manager's: by the time the
    // layer goes, the manager may already be serving the next screen's game.
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(storeKey(mode), currentScore);
    store.flush();
}

void QvMiniGameLayer::onEnter() {
    if (board) {
        QvBaseGameLayer::onEnter();
        return;
    }
    QvBaseGameLayer::onEnter();
    // With the run still empty this brings the stored score back into it.
    addScore(0, true, true);
    // A game that goes on shows where it stands at once, not a count from 0.
    if (scoreWidget) scoreWidget->showScore(currentScore);
}

void QvMiniGameLayer::onRemoveElements(const RecordList& records, bool apply) {
    if (records.empty()) return;
    const RemovalTally tally = tallyRemoval(records);
    if (apply && tally.money > 0) addMoneyCount(tally.money);
    addScore(convertCountElementToScore(tally.plain) + tally.bonus, apply, true);
    if (apply) ++chainsScored_;
    // Not written here: a flush waits for the disk (a frame or more on a
    // busy one), which a chain's burst should not; see showPauseScreen.
}

void QvMiniGameLayer::showPauseScreen(eng::Ref* sender) {
    QvBaseGameLayer::showPauseScreen(sender);
    // The pause button and the trip to the background both come here, and a
    // phone ends a game's process mostly in the background: the score is on
    // the disk before that can happen, while the board stands still.
    if (paused) storeScore();
}

void QvMiniGameLayer::backToMenuWhithSave() {
    // Written now rather than only when the layer goes, after the panels' slide.
    if (!leaving_) storeScore();
    QvBaseGameLayer::backToMenuWhithSave();
}
