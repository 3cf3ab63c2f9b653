#pragma once
// The root layer of the play screen, shared by every game mode: the board
// between two panels that slide in and out, the score with its flying label,
// the automatic hint, the hint and shuffle bonuses, pause and resume through
// the modal popup, the back key, leaving to the menu and game over, and the
// achievement counters all modes share. The mode layers override the hooks
// that score a removed chain and run the 0.1-second tick.
//
// The game scene places the layer at the screen centre, so every position is
// relative to the centre of the screen.
#include <cstdint>
#include <string>

#include "ElementData.h"
#include "QvEnums.h"
#include "QvGameHost.h"
#include "QvGameSettings.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "scene/Layer.h"

class QvGame;
class QvGrid;
class QvBoardViewFactory;
class QvHintButton;
class QvLabelTTF;
class QvScoreWidget;
class QvToggleButton;

namespace eng {
class LayerColor;
}

class QvBaseGameLayer : public eng::Layer, public QvGameHost {
public:
    using RecordList = eng::Vector<ElementData>;

    // Seconds of the hint waits and of a bought hint's fast repeat.
    static constexpr float kHintWait = 7.0f;
    static constexpr float kBoostedHintWait = 1.4f;
    static constexpr float kHintBoost = 15.0f;
    static constexpr float kTimerHoldRunning = 0.2f;
    static constexpr float kTimerHoldStopped = 10000.0f;

    // Where the boards get their elements. Without one set, the pools of the
    // shared pool manager are used. `parts` must outlive every play layer.
    static void setBoardParts(QvBoardViewFactory* parts);

    ~QvBaseGameLayer() override;

    // --- hooks of the mode layers, in this order ------------------------------
    // A chain was removed (`apply`) or is being previewed (not `apply`).
    virtual void onRemoveElements(const RecordList& records, bool apply);
    virtual void resumeTapButton();
    virtual void backToMenuWhithSave();
    virtual void backToMenu();
    virtual void startLevel(bool fresh);
    virtual void timerHandler(float dt);
    virtual int convertCountElementToScore(int count);
    virtual void addScore(int points, bool apply, bool endless);
    virtual void addMoneyCount(int count);
    virtual void showPauseScreen(eng::Ref* sender);
    virtual void togglePauseScreen(eng::Ref* sender);
    virtual void startTimer(float delay);
    virtual void stopTimer();
    virtual void showGameOverScreen();
    virtual void useBonusHint(eng::Ref* sender);
    virtual void useBonusShuffle(eng::Ref* sender);
    virtual int getCurrentScore(int points, bool endless);

    // --- the rest of the play screen ------------------------------------------
    void createTopPanel();
    void createBottomPanel();
    // False when a refresh is already running.
    bool refreshField(eng::Ref* sender);
    void fieldIsReady(eng::Ref* sender);
    void checkAchieve();
    void backToMenuWithAnimation();
    void A_chainTimer(float dt);

    // --- QvGameHost ------------------------------------------------------------
    bool isGamePaused() const override { return paused; }

    // --- engine ----------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override { onTouchEnded(touch); }

    // --- state, for the desktop's report and the tests -------------------------
    GameMode getMode() const { return mode; }
    QvGame* getBoard() const { return board; }
    QvGrid* getGrid() const;
    const QvGameSettings* getLevel() const { return level.get(); }
    bool isPaused() const { return paused; }
    bool isRefreshing() const { return refreshing; }
    bool isGameOver() const { return gameOver_; }
    bool isLeaving() const { return leaving_; }
    // The game-over dialog once it is shown, else null.
    eng::Node* getFinishScreen() const { return finishScreen_; }
    int getScore() const { return currentScore; }
    float getHintCountdown() const { return hintCountdown; }
    float getHintBoost() const { return hintBoost; }
    float getTimerHold() const { return timerHold; }
    int getLevelStarts() const { return levelStarts; }
    int getChainsScored() const { return chainsScored_; }
    int getTipsUsed() const { return tipsUsed; }
    int getShufflesUsed() const { return shufflesUsed; }
    int getCoinsCollected() const { return coinsCollected; }
    int getElementsRemoved() const { return elementsRemoved; }
    int getLevelsCompleted() const { return levelsCompleted; }
    eng::Node* getBottomPanel() const { return bottomPanel; }
    eng::Node* getTopPanel() const { return topPanel; }
    QvToggleButton* getPauseButton() const { return pauseButton; }
    QvHintButton* getHintButton() const { return hintButton; }
    QvToggleButton* getShuffleButton() const { return shuffleButton; }
    QvScoreWidget* getScoreWidget() const { return scoreWidget.get(); }
    QvLabelTTF* getFlyingLabel() const { return flyingLabel.get(); }
    int getPanelOffset() const { return panelOffset; }
    int getBoardBottom() const { return boardBottom; }
    int getBoardTop() const { return boardTop; }

    // The settings keys of the stored counters.
    static std::string tipsKey();
    static std::string shufflesKey();

protected:
    explicit QvBaseGameLayer(GameMode mode);
    bool init() override;

    // What a removed chain is made of: coin boosts set off, the points the
    // boosts' victims bring, and the plain elements the chain's score counts.
    struct RemovalTally {
        int money = 0;
        int bonus = 0;
        int plain = 0;
    };
    static RemovalTally tallyRemoval(const RecordList& records);
    // The stage and moves screens' bar backing ("progres_bar_bg") added to the
    // top panel with `bar` placed in it; returns the side displays' distance
    // from the middle (x) and the bar's height on the panel (y).
    eng::Vec2 addTopBarBacking(eng::Node* bar);
    // The widest a side display may be: the room between the screen's edge
    // and the bar backing, less a margin (known once the backing is added).
    float sideDisplayWidth() const { return sideWidth_; }
    // Font sizes of the play screen's labels, `factor` times the element
    // size, larger with the larger-text setting.
    static float hudFontSize(float factor);
    // With larger text the side titles and displays stand further apart
    // (their centres `hudSpread()` apart in y beyond the usual distance).
    static float hudSpread();

    // Writes the run's score and the stage's high score, once per game:
    // leaving and game over both reach it.
    void saveRunScore();
    // The first half of every game over: the board hidden and paused, the
    // timers and sounds stopped, the game-over sound, no more touches. False
    // when the game is already over or being left (nothing is done then).
    bool stopForGameOver();
    // The one place a finished game hands over to the game-over dialog, with
    // the score to show and the best it is measured against; every mode ends
    // here once, after it has written its own records.
    void openFinishScreen(unsigned long score, int previousBest);
    void storeCounter(const std::string& key, int value);
    void submit(float value, const char* achievement) const;

    // Members in the order the play screen is described.
    QvHintButton* hintButton = nullptr;       // a child of the bottom panel, or none
    QvToggleButton* shuffleButton = nullptr;  // a child of the bottom panel, or none
    QvToggleButton* pauseButton = nullptr;
    bool paused = false;
    bool refreshing = false;
    std::int32_t currentScore = 0;
    eng::Layer* bottomPanel = nullptr;
    eng::Layer* topPanel = nullptr;
    std::int32_t panelOffset = 0;
    eng::Vec2 touchPoint;
    eng::RefPtr<QvLabelTTF> flyingLabel;
    eng::RefPtr<QvScoreWidget> scoreWidget;
    float sideWidth_ = 0;
    QvGame* board = nullptr;  // a child of the holder
    eng::LayerColor* boardHolder = nullptr;
    GameMode mode;
    eng::RefPtr<QvGameSettings> level;
    std::int32_t boardBottom = 0;
    std::int32_t boardTop = 0;
    std::int32_t runKind = -1;
    std::int32_t levelStarts = 1;
    float timerHold = 0;
    float hintCountdown = kHintWait;
    float hintBoost = -1;
    std::int32_t runLength = 0;
    std::int32_t tipsUsed = 0;
    std::int32_t shufflesUsed = 0;
    std::int32_t levelsCompleted = 0;
    bool quickFlag = false;
    std::int32_t coinsCollected = 0;
    std::int32_t coinsThisGame = 0;
    std::int32_t triplesRun = 0;
    std::int32_t chainsInWindow = 0;
    std::int32_t sequenceState = 0;
    std::int32_t pointsRun = 0;
    std::int32_t elementsRemoved = 0;

    bool gameOver_ = false;
    bool leaving_ = false;
    eng::Node* finishScreen_ = nullptr;  // a child of this layer
    bool scoreSaved_ = false;
    int chainsScored_ = 0;

private:
    void pauseTapped(eng::Ref* sender, unsigned event);
    void hintTapped(eng::Ref* sender, unsigned event);
    void shuffleTapped(eng::Ref* sender, unsigned event);
    void observeBackground();
    void pauseBoardAndLayer(bool pause);
};
