#include "QvStepGameLayer.h"

#include "QvGameProgressBar.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvMiniGameLayer.h"
#include "QvPlatformeManager.h"
#include "QvScoreWidget.h"
#include "base/Log.h"
#include "scene/Sprite.h"
#include "services/UserDefault.h"
#include "zelString.h"

QvStepGameLayer* QvStepGameLayer::create(GameMode mode) {
    if (!isMovesMode(mode)) {
        eng::log("QvStepGameLayer: mode %d is not a moves mode", static_cast<int>(mode));
        return nullptr;
    }
    auto* layer = new QvStepGameLayer(mode);
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

QvStepGameLayer::QvStepGameLayer(GameMode mode) : QvBaseGameLayer(mode) {}

bool QvStepGameLayer::isMovesMode(int mode) {
    return mode == MODE_WHITE_STEP || mode == MODE_HARDCORE_STEP || mode == MODE_CASUAL_STEP;
}

QvStepGameLayer::~QvStepGameLayer() {
    if (board) saveRecord();
}

void QvStepGameLayer::onEnter() {
    if (board) {
        QvBaseGameLayer::onEnter();
        return;
    }
    movesBar = QvGameProgressBar::create(static_cast<float>(kMoves));
    QvBaseGameLayer::onEnter();
    topPanel->addChild(movesBar.get(), 10);

    // The run is empty here, so this is the stored record, not a score.
    record = QvLevelManager::sharedLevelManager()->getRape(true);

    auto* manager = QvPlatformeManager::manager();
    const float E = static_cast<float>(manager->getElementSize());
    recordLabel = eng::RefPtr<QvLabelTTF>::adopt(
        QvLabelTTF::create(zelString("%1").arg(record).c_str(), hudFontSize(0.4f), {}));
    if (recordLabel) {
        recordLabel->setLableColor(LABEL_COLOR_YELLOW);
        topPanel->addChild(recordLabel.get(), 2);
    }

    const eng::Vec2 bar = addTopBarBacking(movesBar.get());
    const float side = bar.x, barY = bar.y;
    const float down = hudSpread();
    scoreWidget->setPosition(side, barY - 0.05f * E - down);
    scoreWidget->setScore(0, 0);
    if (recordLabel) {
        recordLabel->setPosition(-side, barY - 0.05f * E - down);
        recordLabel->fitWidth(sideDisplayWidth());
    }

    // Fixed words, the same in every language.
    addTitle("рекорд", -side, barY + 0.4f * E);
    addTitle("очки", side, barY + 0.4f * E);

    addScore(0, false, false);
}

void QvStepGameLayer::addTitle(const char* text, float x, float y) {
    QvLabelTTF* label = QvLabelTTF::create(text, hudFontSize(0.25f), {});
    if (!label) return;
    label->setLableColor(LABEL_COLOR_YELLOW);
    label->fitWidth(sideDisplayWidth());
    label->setPosition(x, y);
    topPanel->addChild(label, 3);
    label->release();  // the panel holds it now
}

void QvStepGameLayer::onRemoveElements(const RecordList& records, bool apply) {
    // After the last move nothing counts any more: a boost still firing, a
    // group tapped in the same frame.
    if (records.empty() || movesLeft <= 0) return;
    const RemovalTally tally = tallyRemoval(records);
    if (apply && tally.money > 0) addMoneyCount(tally.money);
    addScore(convertCountElementToScore(tally.plain) + tally.bonus, apply, false);
    if (!apply) return;
    ++chainsScored_;
    --movesLeft;
    if (movesLeft <= 0) showGameOverScreen();
    if (movesBar) movesBar->setProgress(static_cast<float>(movesLeft) / kMoves, kBarMove);
}

bool QvStepGameLayer::saveRecord() {
    if (currentScore <= record) return false;
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(QvMiniGameLayer::storeKey(mode), currentScore);
    store.flush();
    record = currentScore;
    return true;
}

void QvStepGameLayer::showGameOverScreen() {
    if (!stopForGameOver()) return;
    // The dialog measures the score against the record the game began with.
    // The score is the run's own sum: asked with restore, a run worth nothing
    // would answer the stored record in its place.
    const int previous = record;
    const int score = currentScore;
    saveRecord();
    openFinishScreen(static_cast<unsigned long>(score), previous);
}

void QvStepGameLayer::backToMenuWhithSave() {
    if (leaving_) return;
    // A moves score stays in the mode's own record: no stage high score, no
    // total points, whether the game is left early or ends.
    saveRecord();
    QvBaseGameLayer::backToMenuWhithSave();
}
