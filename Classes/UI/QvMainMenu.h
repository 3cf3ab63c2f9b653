/*
 * Declares the menu scene that turns button presses, swipes and notifications into a slide between
 * its screens or the start of a game. Button handlers take a sender and an event, while the game
 * starters take nothing, so a handler can pick a starter and leave it to
 * hideBottomPanelAndCallCallback to run it later. Which screen is in front is kept in a single
 * MenuScreenState. The nodes the menu needs again are held in counted references and lent out as
 * plain pointers through the getters.
 */
#pragma once
// The main menu: three screens side by side (the endless modes on the left,
// stage mode in the centre, the 20-move modes on the right) that the player
// slides between with a swipe or the arrow buttons; a bottom panel with the
// settings gear (sound, music, info) and the achievements button; the
// stage-bar tutorial and the credits; the back key quits.
#include "QvBaseScene.h"
#include "QvLabelTTF.h"
#include "QvMenuSettingsBtn.h"
#include "QvScoreLabelTTF.h"
#include "QvStageProgressBar.h"
#include "QvToggleButton.h"
#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "input/TouchDelegate.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

// Sliding is the zero value and also what a new menu starts with, so code that waits on
// getScreenState() must compare with the screen it wants and not take any value for a screen at
// rest.
enum MenuScreenState {
    Sliding = 0,
    Main = 1,
    Endless = 2,
    Moves = 3,
};

// Scene lifecycle calls come in through QvBaseScene and touches through TouchDelegate. With two
// bases, the address of the menu and that of its TouchDelegate part can differ, so convert between
// them with ordinary casts and not through void*.
class QvMainMenu : public QvBaseScene, public eng::TouchDelegate {
public:
    static constexpr float kStartAnimation = 0.64f;
    static constexpr float kHighscoreHide = 2.0f;
    static constexpr float kSlide = 0.5f;
    static constexpr int kTouchPriority = 10;
    static constexpr int kDescriptionTag = 10;
    static constexpr int kTutorialZOrder = 1000;

    // The constructor and init() are private, so outside code can get a menu only from here.
    static QvMainMenu* create();
    ~QvMainMenu() override;

    // Makes the menu the running scene (no transition); the mode is not used.
    void runThisScene(int mode) override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // Button handlers.
    void playCallback(eng::Ref* sender, unsigned event = 0);
    // The event argument defaults to zero, so code can trigger a button's action directly with
    // nothing but a sender.
    void showEndlessGamesScreen(eng::Ref* sender, unsigned event = 0);
    void showMoveGamesScreen(eng::Ref* sender, unsigned event = 0);
    void onBackToMainScreenFromMoveScreen(eng::Ref* sender, unsigned event = 0);
    void onBackToMainScreenFromEndless(eng::Ref* sender, unsigned event = 0);
    void onWhiteGame(eng::Ref* sender, unsigned event = 0);
    void onUsualGameLable(eng::Ref* sender, unsigned event = 0);
    void onRandomColorGame(eng::Ref* sender, unsigned event = 0);
    void onStepWhiteGame(eng::Ref* sender, unsigned event = 0);
    void onStepUsualGameLable(eng::Ref* sender, unsigned event = 0);
    void onStepHardGame(eng::Ref* sender, unsigned event = 0);
    void onSoundCallback(eng::Ref* sender, unsigned event = 0);
    void onMusicCallback(eng::Ref* sender, unsigned event = 0);
    void onInfoCallback(eng::Ref* sender, unsigned event = 0);
    // The comfort settings (reduced motion, larger text), stored at once.
    void onReducedMotionCallback(eng::Ref* sender, unsigned event = 0);
    void onLargeTextCallback(eng::Ref* sender, unsigned event = 0);
    void statisticCallback(eng::Ref* sender, unsigned event = 0);
    void tutorialHandler(eng::Ref* sender, unsigned event = 0);

    // Deferred game starters, called when the panel has slid away.
    void playGameCallback();
    // The starters take no arguments and return nothing because that is the shape Starter demands.
    // One with an extra parameter could no longer be passed to hideBottomPanelAndCallCallback.
    void playWhiteGameCallback();
    void playUsualGameCallback();
    void playColorGameCallback();
    void onPlayStepWhiteGameCallback();
    void onPlayStepUsualGameCallback();
    void onPlayStepHardGameCallback();

    // Notification handlers.
    void terminateApp(eng::Ref* sender);
    void startTouchInStageBar(eng::Ref* sender);
    void changeStageInStageBar(eng::Ref* sender);
    void endTouchInStageBar(eng::Ref* sender);
    void startTowMainTutorialStep(eng::Ref* sender);
    void endMainTutorial(eng::Ref* sender);

    // Internal steps.
    void changeScreen(bool leftward);
    void showMainGameScreen(eng::Ref* sender, bool leftward);
    void finishMainGameModeAnimation();
    void finishEndlessGameModeAnimation();
    void finishMoveGameModeAnimation();
    using Starter = void (QvMainMenu::*)();
    // A pointer to member carries no object, so it has to be called on a menu, for example
    // &QvMainMenu::playWhiteGameCallback on this one. The type also fits showTutorialLayer and the
    // finish...Animation steps, so the compiler will not catch a wrong choice. It does reject the
    // button handlers, whose default argument is not part of their type.
    void hideBottomPanelAndCallCallback(Starter starter);
    void hideHighscore(float dt);
    void showTutorialLayer();
    void finishStartAnimation(float dt);

    // For the autoplay, the desktop pages and tests.
    MenuScreenState getScreenState() const { return state_; }
    bool isStartingGame() const { return starting_; }
    bool isStartAnimationDone() const { return startAnimationDone_; }
    // Returns a reference into the menu, so copy the rectangle if it has to outlive the scene.
    const eng::Rect& getSwipeArea() const { return swipeArea_; }
    int getSwipeStartX() const { return swipeStartX_; }
    // The pointers from this getter and the ones below are borrowed: the menu keeps its own
    // reference, and a caller that holds one longer than the menu lives must retain it. They are
    // null while the matching member is still empty.
    QvStageProgressBar* getStageBar() const { return bar_.get(); }
    eng::Layer* getMainBlock() const { return mainBlock_.get(); }
    eng::Layer* getEndlessBlock() const { return endlessBlock_.get(); }
    eng::Layer* getMovesBlock() const { return movesBlock_.get(); }
    eng::Layer* getBottomPanel() const { return bottomPanel_.get(); }
    QvToggleButton* getPlayButton() const { return playBtn_.get(); }
    QvToggleButton* getEndlessButton() const { return endlessBtn_.get(); }
    QvToggleButton* getMovesButton() const { return movesBtn_.get(); }
    QvToggleButton* getTutorialButton() const { return tutorialBtn_.get(); }
    QvToggleButton* getSoundButton() const { return soundBtn_.get(); }
    QvToggleButton* getMusicButton() const { return musicBtn_.get(); }
    QvToggleButton* getInfoButton() const { return infoBtn_.get(); }
    QvToggleButton* getReducedMotionButton() const { return motionBtn_.get(); }
    QvToggleButton* getLargeTextButton() const { return largeTextBtn_.get(); }
    QvToggleButton* getAchievementsButton() const { return achievementsBtn_.get(); }
    QvMenuSettingsBtn* getSettingsButton() const { return settingsBtn_.get(); }
    // The mode button of `mode` (1 … 6) on its screen.
    eng::ControlButton* getModeButton(int mode) const;
    QvScoreLabelTTF* getTotalScoreLabel() const { return totalLabel_.get(); }
    QvLabelTTF* getHighscoreTitle() const { return highscoreTitle_.get(); }
    QvScoreLabelTTF* getHighscoreValue() const { return highscoreValue_.get(); }
    eng::Sprite* getScoreIcon() const { return scoreIcon_.get(); }
    int getScoreRowY() const { return scoreRowY_; }
    bool isSoundOn() const { return soundOn_; }
    bool isMusicOn() const { return musicOn_; }
    // The credits while they are shown (a credits layer that closed itself
    // no longer counts).
    eng::Layer* getOpenCredits() const;
    eng::Node* getTutorialLayer() const;

private:
    // Leaves the menu unbuilt: the node references are empty and state_ is Sliding until init()
    // and the later steps fill them.
    QvMainMenu() = default;
    bool init() override;
    void creatBottomPanel();
    void creatMainGameBlock(int totalPoints, int rowBase);
    void creatEndlessGamesBlock();
    void creatMoveGamesBlock();
    // The flag selects which of the two side screens is meant, as it does in slideToSide, so keep
    // its meaning the same in both.
    eng::Layer* creatModeBlock(bool endless);
    void startWiggle();
    void slideToSide(bool endless);

    int panelHalfHeight_ = 0;
    // Here and in the members below, a counted reference keeps the node alive even after it is
    // taken out of its parent, until the reference is reset or the menu is destroyed.
    eng::RefPtr<eng::Layer> bottomPanel_;
    eng::RefPtr<eng::Sprite> titleLogo_;
    eng::RefPtr<eng::Layer> mainBlock_;
    eng::Rect swipeArea_;
    int swipeStartX_ = 0;
    eng::RefPtr<eng::Layer> movesBlock_;
    eng::RefPtr<eng::Layer> endlessBlock_;
    eng::RefPtr<QvToggleButton> tutorialBtn_;
    MenuScreenState state_ = Sliding;
    eng::RefPtr<QvMenuSettingsBtn> settingsBtn_;
    eng::RefPtr<QvToggleButton> soundBtn_, musicBtn_, infoBtn_;
    eng::RefPtr<QvToggleButton> motionBtn_, largeTextBtn_;
    eng::RefPtr<QvScoreLabelTTF> totalLabel_;
    eng::RefPtr<eng::Sprite> scoreIcon_;
    eng::RefPtr<QvLabelTTF> highscoreTitle_;
    eng::RefPtr<QvScoreLabelTTF> highscoreValue_;
    int scoreRowY_ = 0;
    eng::RefPtr<QvToggleButton> achievementsBtn_;
    bool soundOn_ = true;
    bool musicOn_ = true;
    eng::RefPtr<QvStageProgressBar> bar_;
    // Holding this reference means the layer still exists after it has closed itself, so a
    // non-null value does not prove that the credits are on screen. Ask getOpenCredits() instead.
    eng::RefPtr<eng::Layer> credits_;

    eng::RefPtr<QvToggleButton> playBtn_, endlessBtn_, movesBtn_;
    // Seven slots let a mode number serve directly as the index: modes 1 to 6 use slots 1 to 6,
    // and slot 0 belongs to no mode.
    eng::RefPtr<eng::ControlButton> modeBtns_[7];
    eng::RefPtr<eng::Node> tutorial_;
    bool built_ = false;
    bool registered_ = false;
    bool starting_ = false;
    bool startAnimationDone_ = false;
};
