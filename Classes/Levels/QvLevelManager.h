#pragma once
// The keeper of the player's progression for the whole run: the 21 stages and
// the order their levels are played in, the boards handed to the game-mode
// layers, the running score of the current game, the coins and the records.
//
// Everything that must outlive the process is written through to the settings
// store ("total_progress", "coins", "max_level", "record_%1", "IS_FIRST_START"),
// each write followed by a flush, so a crash never costs more than the change
// being made.
#include <array>
#include <cstdint>

#include "ElementPref.h"
#include "QvEnums.h"
#include "QvGameSettings.h"
#include "QvLevelDropMatrix.h"
#include "StageVO.h"
#include "base/Ref.h"
#include "base/Selectors.h"
#include "zelArray.h"

class QvLevelManager : public eng::Ref {
public:
    static constexpr int kTutorialSteps = 5;
    static constexpr int kMiniModeCount = 7;  // modes 1..6 at index mode - 1; the last stays 0

    // Built on first use from the stored progress; lives for the whole run.
    static QvLevelManager* sharedLevelManager();

    // The game uses the shared object; a test builds its own over its own store.
    QvLevelManager();
    ~QvLevelManager() override;

    // A new, complete record for the next board, with one reference for the
    // caller, who also takes over its drop matrix and its map's records.
    QvGameSettings* getCurrentLevel(GameMode mode);

    // columns arrays of rows new records (one reference each, for the caller),
    // every cell a pref drawn among the first typeCount of prefs. The drop
    // matrix and the mode do not matter to a random board.
    QvGameSettings::LevelMap generateRandomField(QvLevelDropMatrix* dropMatrix, GameMode mode,
                                                 int columns, int rows, int typeCount,
                                                 const zelArray<ElementPref>& prefs);

    // A level of the current stage was completed.
    void levelUp(GameMode mode);
    // A new game in `mode`, from the first level of the stage.
    void reset(GameMode mode, bool clearScore);
    void generateLevelSequence();
    // Opens the stages the total points reach and puts every stage's play
    // order back into table order.
    void updateStages();

    // Adds to the stored total points, reopens stages, returns the new total.
    int addGetTotalPoints(int points);
    static int getTotalPoints();

    // The running score of the current game, kept as a list of increments.
    void addRape(int points, bool flag);
    // The sum of the increments. With `restore` set and nothing scored yet, a
    // mini game's stored value is answered instead (and an endless game is
    // continued from it).
    int getRape(bool restore);

    int getMoney() const { return coins; }
    void addMoney(int amount);
    int getHighscore(int stage) const;
    // True (and stored) only when score beats the stage's record.
    bool setHighscore(unsigned long score, int stage);
    // True (and stored) only when level is higher than any given before.
    bool setMaximumAchievedLevel(int level);

    // Completion of a social post: one analytics event and "SOCIAL_POST".
    void receivePublishVK(eng::Node* node, void* data);
    void receivePublishFB(eng::Node* node, void* data);
    void receivePublishGP(eng::Node* node, void* data);
    void receivePublishTW(eng::Node* node, void* data);

    // How fast the stage-mode level bar drains after n levels passed: the pace
    // rises in steps, with a breather after the 4th, the 7th and the 10th level.
    static float timeFactorFor(int levelsPassed);

    const StageVO& getStage(int stage) const;
    int getLevelIndex() const { return levelIndex; }
    // The name of the stage level being played ("7_h"); "tutorial_N" on a
    // tutorial board.
    std::string currentLevelName();
    int getLevelsPassed() const { return levelsPassed; }
    GameMode getCurrentMode() const { return currentMode; }
    bool isFirstStart() const { return firstStart; }
    int getMaximumAchievedLevel() const { return maxLevel; }
    const zelArray<int>& getScoreParts() const { return scoreParts; }
    int getMiniRecord(GameMode mode) const;

    // Read and written by the menus and the finish screen.
    std::array<StageVO, StageVO::kStageCount> stages;
    int maxSelectableStage = 0;  // the bar's highest selectable stage when play began
    bool bonusStageOpen = false;
    int currentStage = 0;  // the stage to play, 0..20

private:
    // The stage to play, held to the table even if a caller wrote nonsense.
    StageVO& playedStage();
    void readMiniRecords();
    // The stage's first levelCount names, in table order.
    static void generateStageSequence(StageVO& stage);
    void putTutorialBoard(QvGameSettings& level, int step) const;

    int coins = 0;
    zelArray<int> scoreParts;
    int maxLevel = 0;
    zelArray<int> records;
    int levelIndex = 0;
    int levelsPassed = 0;
    GameMode currentMode = MODE_STAGES;
    zelArray<int> miniRecords;
    bool firstStart = true;
};
