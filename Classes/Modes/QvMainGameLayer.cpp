/*
 * Runs the stage game around one value, progress: removed chains raise it, timer ticks lower it,
 * and the level bar follows. At 1 the timer stops and a chain of bar call-backs takes over:
 * onBarFulled banks the points, cleanLevel refreshes the field while the bar moves to half, and
 * onLevelReady starts the next level. Near 0 the game ends. Points gather in levelPoints and reach
 * the level manager's total only when a level is completed.
 */
#include "QvMainGameLayer.h"

#include <cmath>

#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvComfort.h"
#include "QvGame.h"
#include "QvGameProgressBar.h"
#include "QvGameServiceIds.h"
#include "QvGrid.h"
#include "QvLabelTTF.h"
#include "QvLevelManager.h"
#include "QvPlatformeManager.h"
#include "QvPoolManager.h"
#include "QvScoreWidget.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"

namespace {

constexpr const char* kQuickMasterKey = "qv_quick_master";
// The bar's fill and the hold are stepped by 0.1 s ticks in float; this much
// counts as zero, so a drain of 10 empties a full bar in exactly 100 ticks.
constexpr float kFillEpsilon = 1e-5f;
constexpr float kHoldEpsilon = 1e-3f;
// The kinds the sequence achievement asks for, in order.
constexpr int kKindSequence[5] = {3, 2, 0, 1, 5};

}  // namespace

QvMainGameLayer* QvMainGameLayer::create() {
    auto* layer = new QvMainGameLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

QvMainGameLayer::QvMainGameLayer() : QvBaseGameLayer(MODE_STAGES) {
    QvPoolManager* pools = QvPoolManager::sharedPoolManager();
    firstEmitter = pools ? pools->getFirstLevelUpEmitter() : nullptr;
    secondEmitter = pools ? pools->getSecondLevelUpEmitter() : nullptr;
    for (eng::ParticleSystem* emitter : {firstEmitter.get(), secondEmitter.get()}) {
        if (!emitter) continue;
        // Emission stays off until showParticle calls resetSystem.
        emitter->stopSystem();
        // The emitters are shared by every stage screen: the screen being
        // replaced still holds them while this one is built, and gives them up.
        if (emitter->getParent()) emitter->removeFromParentAndCleanup(true);
        addChild(emitter, 0);
    }
}

QvMainGameLayer::~QvMainGameLayer() {
    submit(static_cast<float>(levelsCompleted), "ACH_LEVELS_COMPLETED");
    submit(static_cast<float>(elementsRemoved), "ACH_ELEMENTS_REMOVED");
}

void QvMainGameLayer::onEnter() {
    // A board that already exists means the screen was built earlier, so re-entry goes to the base
    // class alone and the bar, widgets and titles are not added twice.
    if (board) {
        QvBaseGameLayer::onEnter();
        return;
    }
    // Made before the base class enters, so that a startLevel reached from there already has a bar
    // to set.
    levelBar = QvGameProgressBar::create(100);
    QvBaseGameLayer::onEnter();
    topPanel->addChild(levelBar.get(), 10);

    auto* manager = QvPlatformeManager::manager();
    const float E = static_cast<float>(manager->getElementSize());
    totalWidget = QvScoreWidget::create(hudFontSize(0.5f), false);
    topPanel->addChild(totalWidget.get(), 2);

    const eng::Vec2 bar = addTopBarBacking(levelBar.get());
    const float side = bar.x, barY = bar.y;
    const float down = hudSpread();
    // The two displays mirror each other about the panel's centre line: this level's points at
    // +side, the run's total at -side.
    scoreWidget->setPosition(side, barY - 0.05f * E - down);
    totalWidget->setPosition(-side, barY - 0.05f * E - down);
    totalWidget->setMaxWidth(sideDisplayWidth());
    totalWidget->setScore(0, 0);

    const struct {
        const char* key;
        float x;
    } titles[] = {{"TOTAL_SCORE", -side}, {"CURRENT_SCORE", side}};
    for (const auto& title : titles) {
        QvLabelTTF* label = QvLabelTTF::create(LocalizedString(title.key), hudFontSize(0.25f), {});
        if (!label) continue;
        label->setLableColor(LABEL_COLOR_YELLOW);
        label->fitWidth(sideDisplayWidth());
        label->setPosition(title.x, barY + 0.4f * E);
        topPanel->addChild(label, 3);
        label->release();  // the panel holds it now
    }

    QvLevelManager::sharedLevelManager()->addRape(0, false);
}

// --- levels -------------------------------------------------------------------------

void QvMainGameLayer::startLevel(bool fresh) {
    if (levelComplete_ && !fresh) {
        // A refresh that ended while the completed level is being cleared:
        // the next level comes with onLevelReady, not from here.
        refreshing = false;
        return;
    }
    QvBaseGameLayer::startLevel(fresh);
    if (!level) return;
    // A progress strictly between 0 and 1 belongs to a level under way and is kept; 0 or a full
    // bar takes the level's own starting value.
    if (progress >= 1 || progress == 0) progress = level->progress;
    drainRate = level->time_factor;
    if (levelBar) levelBar->setPercentage(progress);
}

// Each call changes state: the points are added to levelPoints and the new sum is returned.
// onBarFulled sets the sum back to 0.
int QvMainGameLayer::getCurrentScore(int points, bool) {
    levelPoints += points;
    return levelPoints;
}

// Searches from the end, so the last element the finger took decides; an empty list gives -1.
// Testing i-- > 0 lets the unsigned index reach 0 without wrapping inside the loop.
int QvMainGameLayer::chainKind(const RecordList& records) {
    for (std::size_t i = records.size(); i-- > 0;) {
        const ElementData* r = records.at(i);
        if (r && r->byPlayer) return r->elementType;
    }
    return records.empty() ? -1 : records.at(records.size() - 1)->elementType;
}

// Turns one removal into money, points and bar fill. With apply false only addScore is called, and
// progress, counters and achievements stay as they are. A full bar turns chains away until
// startLevel gives progress a new value.
void QvMainGameLayer::onRemoveElements(const RecordList& records, bool apply) {
    if (records.empty() || progress >= 1) {
        pointsRun = 0;
        return;
    }
    const RemovalTally tally = tallyRemoval(records);
    if (apply && tally.money > 0) addMoneyCount(tally.money);

    const double f = convertCountElementToScore(tally.plain);
    // The part for plain elements grows by a tenth per levelStarts: a base of 20 with levelStarts
    // 2 gives 24. The boosts' bonus is added unscaled.
    const int points = tally.bonus + static_cast<int>(std::trunc(f + f * (levelStarts * 0.1)));
    addScore(points, apply, false);
    if (!apply) return;
    ++chainsScored_;

    double m = 1.0;
    if (QvGrid* grid = getGrid()) {
        const float coef = grid->getComboCoefStatus();
        // A coefficient of -1 stands for no combo, leaving the multiplier at 1.
        if (coef != -1.0f) m = coef;
    }
    const int need = level && level->need_elements > 0 ? level->need_elements : 1;
    // Every record counts here, boosts included. With need 50 and no combo, 5 records add 5 / 50 *
    // 0.5 = 0.05; a need of 0 or less was replaced by 1 to keep the division valid.
    progress = static_cast<float>(progress + static_cast<double>(records.size()) / need * 0.5 * m);
    if (progress >= 1) {
        levelComplete_ = true;
        QvLevelManager::sharedLevelManager()->levelUp(mode);
        // The timer has to stop before the bar's last move: a tick's setProgress would cancel that
        // action together with its call-back, and onBarFulled would not run.
        stopTimer();
        levelBar->setProgress(1, 0.5f, [this] { onBarFulled(); });
    } else {
        levelBar->setProgress(progress, 0.1f);
    }
    elementsRemoved += tally.plain;
    countAchievements(tally.plain, points, records);
}

void QvMainGameLayer::countAchievements(int plain, int points, const RecordList& records) {
    const int kind = chainKind(records);
    if (kind == runKind) {
        runLength += plain;
        if (runLength > 199) submit(100, "ACH_SAME_KIND_RUN");
    } else {
        runLength = 0;
        runKind = kind;
    }

    // A chain of 30 or more earns both length achievements. Only chains of exactly 3 extend
    // triplesRun, and the fifth in a row submits; any other length starts the count again.
    if (plain >= 15) {
        submit(100, "ACH_CHAIN_15");
        if (plain >= 30) submit(100, "ACH_CHAIN_30");
        triplesRun = 0;
    } else if (plain == 3) {
        if (++triplesRun > 4) submit(100, "ACH_FIVE_TRIPLES");
    } else {
        triplesRun = 0;
    }

    if (++chainsInWindow > 4) submit(100, "ACH_FAST_CHAINS");

    // sequenceState is the index of the next kind expected. The bound is tested first because a
    // finished sequence leaves it at 5, past the array's end; the next chain then takes the else
    // branch and returns it to 0.
    if (sequenceState <= 4 && kind == kKindSequence[sequenceState]) {
        if (++sequenceState == 5) submit(100, "ACH_KIND_SEQUENCE");
    } else {
        sequenceState = 0;
    }

    // Sums points over successive chains; onRemoveElements clears it when called with no records
    // or with a full bar.
    pointsRun += points;
    if (pointsRun >= 1000) submit(100, "ACH_POINTS_RUN");
}

void QvMainGameLayer::onBarFulled() {
    if (QvGrid* grid = getGrid()) grid->showLevelEndLabel();
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    const int s = levels->currentStage;
    const int type = level ? level->game_type : 0;
    // Game types 1 and 2 serve directly as the bonus factor, and other types or a missing level
    // count as 1. For 100 points on stage 2, type 1 gives 100 + 2 * 100 * 2 * 1 = 500 and type 2
    // gives 900.
    const int t = type == 1 || type == 2 ? type : 1;
    const int e = levelPoints;
    levelPoints = e + 2 * e * s * t;

    levels->addRape(levelPoints, false);
    totalWidget->setScore(levels->getRape(false), 0);
    levelPoints = 0;
    scoreWidget->setScore(0, 0);

    zelSoundManager::sharedSoundManager()->playSound(0, 5, false);
    cleanLevel();

    ++levelsCompleted;
    ++completedThisGame_;
    storeCounter(QvGameServiceIds::achievement("ACH_LEVELS_COMPLETED"), levelsCompleted);

    // The flag is still set only if the previous level was completed within the window, so it is
    // tested before being raised for the next one.
    if (quickFlag) submit(100, "ACH_QUICK_MASTER");
    quickFlag = true;
    if (!paused) {
        scheduleOnce([this](float dt) { A_QuickMaster(dt); }, kQuickMasterWindow, kQuickMasterKey);
    }
}

void QvMainGameLayer::A_QuickMaster(float) {
    quickFlag = false;
}

// Uses the bar's move as the clock for the clearing: onLevelReady runs when it ends, after
// kLevelClear seconds.
void QvMainGameLayer::cleanLevel() {
    showParticle();
    levelBar->setProgress(0.5f, kLevelClear, [this] { onLevelReady(); });
    // Unsubscribed before the refresh, so that the field's ready notice does not reach
    // fieldIsReady during the clearing; onLevelReady subscribes again.
    eng::NotificationCenter::getInstance().removeObserver(this, "FieldIsReady");
    refreshField(nullptr);
}

void QvMainGameLayer::onLevelReady() {
    eng::NotificationCenter::getInstance().addObserver(
        this, "FieldIsReady", [this](eng::Ref* sender) { fieldIsReady(sender); });
    refreshing = false;
    levelComplete_ = false;
    // progress is still 1 or more here, which makes startLevel load the new level's own starting
    // value.
    startLevel(true);
}

// Sends two bursts across the board, one rising and one falling, each with a random element
// picture. Emitters that the pool did not supply are skipped.
void QvMainGameLayer::showParticle() {
    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float H = static_cast<float>(manager->getHeight());
    const float E = static_cast<float>(manager->getElementSize());
    QvPoolManager* pools = QvPoolManager::sharedPoolManager();
    const struct {
        eng::ParticleSystem* emitter;
        eng::Color4F start, end;
        eng::Vec2 from, to;
    } bursts[] = {
        {firstEmitter.get(),
         {250 / 255.f, 252 / 255.f, 36 / 255.f, 1},
         {252 / 255.f, 148 / 255.f, 36 / 255.f, 1},
         {0, -H / 2},
         {0, H}},
        {secondEmitter.get(),
         {153 / 255.f, 217 / 255.f, 47 / 255.f, 1},
         {36 / 255.f, 57 / 255.f, 0, 1},
         {0, H / 2},
         {0, -H}},
    };
    const bool firstLeft = levelStarts % 2 == 0;
    for (int i = 0; i < 2; ++i) {
        eng::ParticleSystem* emitter = bursts[i].emitter;
        if (!emitter) continue;
        emitter->setScale(E / 80);
        emitter->setBlendAdditive(true);
        emitter->setPositionType(eng::ParticlePositionType::Free);
        emitter->setVisible(true);
        if (pools) {
            const int shape = static_cast<int>(eng::random48() % 6);
            const int colour = static_cast<int>(eng::random48() % 8);
            emitter->setTexture(pools->getElementTexture(shape, colour));
        }
        emitter->setStartColor(bursts[i].start);
        emitter->setEndColor(bursts[i].end);
        emitter->resetSystem();
        emitter->setPosition(bursts[i].from);
        // The bursts bend to opposite sides, and the sides swap with the parity of levelStarts: on
        // an even count the first goes left. With W = 500 the control points lie at x = -200 and
        // 200.
        const bool left = (i == 0) == firstLeft;
        const eng::Vec2 control{(left ? -W : W) / 2.5f, 0};
        // Ends a flight left from an earlier level, which would otherwise move the emitter along
        // with the new one.
        emitter->stopAllActions();
        emitter->runAction(QvComfort::moveTo(
            eng::BezierTo::create(0.9f, {control, control, bursts[i].to}), 0.9f, bursts[i].to));
    }
}

// --- the stage timer ------------------------------------------------------------------

void QvMainGameLayer::timerHandler(float dt) {
    QvGrid* grid = getGrid();
    // While a hold lasts, ticks only use up timerHold: progress does not drain and the base
    // handler is not called, but the grid still hears the current fill.
    if (timerHold > kHoldEpsilon) {
        if (grid) grid->setTimerPercent(levelBar->getFill());
        timerHold -= dt;
        return;
    }
    // A drainRate of 10 takes 0.01 per tick.
    progress = static_cast<float>(static_cast<double>(progress) - drainRate * 0.001);
    if (progress <= kFillEpsilon) {
        stopTimer();
        showGameOverScreen();
        // Shows the bar as empty even when a remainder below the epsilon is left in progress.
        levelBar->setProgress(0, 0.01f);
        return;
    }
    levelBar->setProgress(progress, 0.1f);
    if (grid) grid->setTimerPercent(levelBar->getFill());
    QvBaseGameLayer::timerHandler(dt);
}

// Does nothing unless the game is paused and neither leaving nor over, so the timer cannot be
// started again on a finished game.
void QvMainGameLayer::resumeTapButton() {
    if (!paused || leaving_ || gameOver_) return;
    QvBaseGameLayer::resumeTapButton();
    startTimer(0.1f);
}

void QvMainGameLayer::backToMenuWhithSave() {
    // A repeated request while already leaving must not save the run's score again.
    if (leaving_) return;
    saveRunScore();
    QvBaseGameLayer::backToMenuWhithSave();
}
