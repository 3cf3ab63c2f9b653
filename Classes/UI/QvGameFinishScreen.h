#pragma once
// The game-over dialog, laid over the play screen when a stage or moves game
// ends: "GAME_OVER", the score counting up, the best before this game (and a
// badge when it was beaten), the stage bar in stage mode, the share row and
// the leaderboard, then a tap anywhere outside the row leads to the menu.
//
// It counts the finished games for three achievements, reports the score to
// the game service and to analytics, asks for a rating after a big score, and
// posts to the social networks: logins and the Twitter and Google+ posts go
// through the platform bridge, the Facebook and VKontakte posts through
// HttpManager. A successful post ends in the level manager, which posts
// "SOCIAL_POST"; the dialog then shows "DONE" for a moment.
//
// Positions are relative to the screen centre (the play layer's origin); D is
// the height of the dialog band.
#include <string>
#include <vector>

#include "QvEnums.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"
#include "ui/FocusModel.h"

class QvLabelTTF;
class QvScoreLabelTTF;
class QvStageProgressBar;
class QvToggleButton;

namespace eng {
class ClippingNode;
class ControlButton;
class LayerColor;
}  // namespace eng

class QvGameFinishScreen : public eng::Layer, public eng::FocusTrap {
public:
    static constexpr int kZOrder = 11;
    static constexpr float kCountInterval = 0.03f;
    static constexpr unsigned kCountRepeats = 15;  // 16 calls in all
    static constexpr float kAreasDelay = 0.5f;
    static constexpr unsigned long kRateAlertScore = 10000;
    static constexpr const char* kSocialPost = "SOCIAL_POST";
    static constexpr const char* kCurrentDayKey = "current_day";

    // Autoreleased. Counts the finished game (stored at once).
    static QvGameFinishScreen* create();
    // The play screen's door (see QvGameOverDialog.h): create and setDate.
    static eng::Node* makeForGameOver(unsigned long score, int previousBest, GameMode mode);
    ~QvGameFinishScreen() override;

    // Builds and starts everything; called once, right after create().
    void setDate(unsigned long score, int previousBest, GameMode mode);

    // To the main menu (the name is the game's own).
    void backToGame();

    void gameShareScoreToTwitter();
    void gameShareScoreToGooglePlus();
    void gameShareScoreToFacebook();
    void gameShareScoreToVkontakte();
    void receiveTWLogin(eng::Node* node, void* data);
    void receiveGLogin(eng::Node* node, void* data);
    void receiveFBLogin(eng::Node* node, void* data);
    void receiveVKLogin(eng::Node* node, void* data);
    void showGameCenterPage();

    // Internal steps, named as the game names them.
    void creatBackground();
    void creatRays();
    int socialBtn(int y);
    void addBackgroundButton(float dt);
    void updateScore(float dt);
    void simplePost(eng::Ref* sender);

    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch) override;

    // What the dialog shows, for the desktop's report and the tests.
    int getDialogHeight() const { return dialogHeight; }
    int getShownScore() const { return shownScore; }
    int getCountStep() const { return countStep; }
    const std::string& getShareText() const { return shareText; }
    QvScoreLabelTTF* getScoreLabel() const { return scoreLabel.get(); }
    QvLabelTTF* getDoneLabel() const { return doneLabel.get(); }
    eng::Node* getHighscoreBadge() const { return highscoreBadge_.get(); }
    QvStageProgressBar* getStageBar() const { return stageBar.get(); }
    eng::ControlButton* getUpperArea() const { return upperArea.get(); }
    eng::ControlButton* getLowerArea() const { return lowerArea.get(); }
    eng::ClippingNode* getRaysClip() const { return raysClip_.get(); }
    // The row's buttons left to right.
    const std::vector<QvToggleButton*>& getShareButtons() const { return shareButtons_; }
    int getButtonHeight() const { return buttonHeight; }
    bool areAreasActive() const { return areasActive_; }

private:
    QvGameFinishScreen() = default;
    bool init() override;
    void countFinishedGames();
    void reportScore(unsigned long score, GameMode mode);
    void chooseShareText(unsigned long score);
    // A label in the game's font, added at (x, y); null (logged) when it
    // cannot be made.
    QvLabelTTF* addLabel(const char* text, float size, int color, float x, float y, int z = 1);

    void twitterTapped(eng::Ref*, unsigned) { gameShareScoreToTwitter(); }
    void googlePlusTapped(eng::Ref*, unsigned) { gameShareScoreToGooglePlus(); }
    void facebookTapped(eng::Ref*, unsigned) { gameShareScoreToFacebook(); }
    void vkontakteTapped(eng::Ref*, unsigned) { gameShareScoreToVkontakte(); }
    void leaderboardTapped(eng::Ref*, unsigned) { showGameCenterPage(); }
    void areaTapped(eng::Ref*, unsigned) { backToGame(); }

    // Members in the order the dialog is described.
    int countStep = -1;
    eng::RefPtr<QvScoreLabelTTF> scoreLabel;
    int targetScore = 0;
    int countIncrement = 0;
    int shownScore = 0;
    eng::RefPtr<eng::LayerColor> dimLayer;
    eng::RefPtr<eng::ControlButton> upperArea, lowerArea;
    int buttonHeight = 0;
    int dialogHeight = 0;
    bool vkLoggedIn = false, fbLoggedIn = false, twLoggedIn = false, gpLoggedIn = false;
    std::string shareText;
    eng::RefPtr<QvStageProgressBar> stageBar;
    eng::RefPtr<QvLabelTTF> doneLabel;

    eng::RefPtr<eng::Node> highscoreBadge_;
    eng::RefPtr<eng::ClippingNode> raysClip_;
    std::vector<QvToggleButton*> shareButtons_;  // children of this layer
    GameMode mode_ = MODE_NONE;
    bool areasActive_ = false;
};
