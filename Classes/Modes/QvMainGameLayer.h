#pragma once
// Stage mode: the levels of the chosen stage one after another. Removing
// elements fills the level bar, which drains by itself as time passes; a full
// bar completes the level (its points, with the stage bonus, go into the
// run's score, a burst of particles clears the board and the next level
// starts), an empty bar ends the game.
#include "QvBaseGameLayer.h"
#include "base/RefPtr.h"

class QvGameProgressBar;
class QvScoreWidget;

namespace eng {
class ParticleSystem;
}

class QvMainGameLayer : public QvBaseGameLayer {
public:
    static constexpr float kQuickMasterWindow = 5.0f;
    static constexpr float kLevelClear = 1.5f;

    static QvMainGameLayer* create();
    ~QvMainGameLayer() override;

    void onRemoveElements(const RecordList& records, bool apply) override;
    void resumeTapButton() override;
    void backToMenuWhithSave() override;
    void startLevel(bool fresh) override;
    void timerHandler(float dt) override;
    int getCurrentScore(int points, bool endless) override;

    void onBarFulled();
    void cleanLevel();
    void showParticle();
    void onLevelReady();
    void A_QuickMaster(float dt);

    void onEnter() override;

    // --- state, for the desktop's report and the tests -------------------------
    float getProgress() const { return progress; }
    int getLevelPoints() const { return levelPoints; }
    float getDrainRate() const { return drainRate; }
    QvGameProgressBar* getLevelBar() const { return levelBar.get(); }
    QvScoreWidget* getTotalWidget() const { return totalWidget.get(); }
    eng::ParticleSystem* getFirstEmitter() const { return firstEmitter.get(); }
    eng::ParticleSystem* getSecondEmitter() const { return secondEmitter.get(); }
    int getLevelsCompletedThisGame() const { return completedThisGame_; }
    bool isLevelComplete() const { return levelComplete_; }
    int getRunLength() const { return runLength; }
    int getRunKind() const { return runKind; }
    int getSequenceState() const { return sequenceState; }
    int getTriplesRun() const { return triplesRun; }
    int getPointsRun() const { return pointsRun; }
    bool getQuickFlag() const { return quickFlag; }

    // The kind a removed chain counts as for the same-kind run and the kind
    // sequence: the shape of the last element the finger took (every element
    // of a drawn chain has that shape), or of the last record when the finger
    // took none (a tapped group).
    static int chainKind(const RecordList& records);

protected:
    QvMainGameLayer();

private:
    void countAchievements(int plain, int points, const RecordList& records);

protected:
    eng::RefPtr<eng::ParticleSystem> firstEmitter;
    eng::RefPtr<eng::ParticleSystem> secondEmitter;
    float progress = 0;
    eng::RefPtr<QvGameProgressBar> levelBar;
    std::int32_t levelPoints = 0;
    eng::RefPtr<QvScoreWidget> totalWidget;
    float drainRate = 0;

private:
    // From a full bar until the next level starts: chains count nothing and a
    // refresh that ends meanwhile does not start a level of its own.
    bool levelComplete_ = false;
    int completedThisGame_ = 0;
};
