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
    int money = 0, bonus = 0, plain = 0;
    for (const ElementData* r : records) {
        if (!r) break;
        if (r->boostType == BOOST_MONEY) ++money;
        if (r->byBoost) {
            bonus += r->scoreGroup;
        } else {
            ++plain;
        }
    }
    if (apply && money > 0) addMoneyCount(money);
    addScore(convertCountElementToScore(plain) + bonus, apply, true);
    if (!apply) return;
    ++chainsScored_;
    storeScore();
}
