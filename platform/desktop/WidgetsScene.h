#pragma once
// The desktop binary's widget gallery (--scene widgets), the designers' page
// for the game's own widgets: shadowed labels in the four presets and in
// Russian, Korean and Japanese, toggle buttons on and off with and without the
// off overlay, a framed button, a score label and a score display that counts
// up when tapped, the hint button recharging, the settings gear that unfolds
// and folds, and a button that opens the pause popup. Laid out from the
// window size around the screen's centre, as a play screen is.
//
// Without a window a scripted sequence of touches through the dispatcher
// unfolds the gear, starts a count, uses the hint and opens the popup, so a
// headless screenshot shows them.
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "QvButtonWithFrame.h"
#include "QvHintButton.h"
#include "QvLabelTTF.h"
#include "QvMenuSettingsBtn.h"
#include "QvScoreWidget.h"
#include "QvToggleButton.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class WidgetsSceneLayer : public eng::Layer {
public:
    // Sheet frames must be loaded (see DesktopSheets.h). Autoreleased.
    static WidgetsSceneLayer* create(bool scripted);
    ~WidgetsSceneLayer() override;

    // Taps on the page itself: counted, and on the score display they count
    // it up. The page hears nothing while the pause popup is open.
    bool onTouchBegan(eng::Touch* touch) override;
    void update(float dt) override;

    // The pause popup's two buttons.
    void exitToMenu();
    void resumeGame();

    int getPageTaps() const { return pageTaps_; }
    bool isPopupShown() const;
    QvMenuSettingsBtn* getSettings() const { return settings_.get(); }
    QvScoreWidget* getScoreWidget() const { return scoreWidget_.get(); }
    QvHintButton* getHintButton() const { return hint_.get(); }
    // Whether the headless script has played all its taps.
    bool isScriptDone() const { return scriptStep_ >= scriptLength(); }

private:
    explicit WidgetsSceneLayer(bool scripted) : scripted_(scripted) {}
    bool init() override;
    float rowY(float fraction) const;
    // A label the page keeps (its create reference is handed to the page).
    QvLabelTTF* addLabel(const char* text, float size, int preset, eng::Vec2 at);
    void addLabels();
    void addToggles();
    void addButtons();
    void addScores();
    void addSettings();
    void showStatus();

    void onToggle(eng::Ref* sender, unsigned event);
    void onFramed(eng::Ref* sender, unsigned event);
    void onHint(eng::Ref* sender, unsigned event);
    void onPause(eng::Ref* sender, unsigned event);
    void onSettingsItem(eng::Ref* sender, unsigned event);
    void countUp();

    static int scriptLength();
    void playScript(float dt);
    void tapNode(eng::Node* node);

    bool scripted_;
    eng::Size win_;
    float e_ = 90;  // the element size, the unit of the layout
    std::vector<eng::RefPtr<QvToggleButton>> toggles_;
    std::vector<eng::RefPtr<QvLabelTTF>> toggleCaptions_;
    eng::RefPtr<QvButtonWithFrame> framed_;
    int framedPreset_ = 2;
    eng::RefPtr<QvToggleButton> pause_;
    eng::RefPtr<QvHintButton> hint_;
    eng::RefPtr<QvScoreWidget> scoreWidget_;
    eng::Rect scoreArea_;  // in the page's space
    eng::RefPtr<QvMenuSettingsBtn> settings_;
    eng::RefPtr<QvLabelTTF> status_;
    std::string popupState_ = "closed";
    std::string lastEvent_;
    int pageTaps_ = 0;
    int hints_ = 0;
    float time_ = 0;
    int scriptStep_ = 0;
};

// Loads the sheets of the window's folder and runs the gallery; false (with a
// log line) when the sheets are missing.
bool startWidgetsScene(const DesktopOptions& options);
