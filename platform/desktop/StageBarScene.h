#pragma once
// The desktop binary's stage-bar page (--scene stagebar): the stage selector
// bar on the player's progress (the data folder's, see --data-dir), draggable
// with the mouse, framed buttons that switch it between the menu, mini-game,
// hidden, finish and tutorial displays, and the six mode buttons as the
// menu's two mode screens show them. Without a window a scripted drag through
// the touch dispatcher moves the selector.
#include <string>

#include "DesktopOptions.h"
#include "QvLabelTTF.h"
#include "QvStageProgressBar.h"
#include "base/RefPtr.h"
#include "scene/Layer.h"

class StageBarSceneLayer : public eng::Layer {
public:
    // Sheet frames must be loaded (see DesktopSheets.h). Autoreleased.
    static StageBarSceneLayer* create(bool scripted);
    ~StageBarSceneLayer() override;

    void update(float dt) override;
    QvStageProgressBar* getBar() const { return bar_.get(); }

private:
    explicit StageBarSceneLayer(bool scripted) : scripted_(scripted) {}
    bool init() override;
    bool replaceBar();
    float rowY(float fraction) const;
    QvLabelTTF* addLabel(const char* text, float size, int preset, eng::Vec2 at);
    void addButtons();
    void addModeButtons();
    void showStatus();

    void onMenu(eng::Ref* sender, unsigned event);
    void onMini(eng::Ref* sender, unsigned event);
    void onHide(eng::Ref* sender, unsigned event);
    void onFinish(eng::Ref* sender, unsigned event);
    void onTutorial(eng::Ref* sender, unsigned event);
    void onMode(eng::Ref* sender, unsigned event);
    void playScript(float dt);

    bool scripted_;
    eng::Size win_;
    float e_ = 90;
    eng::RefPtr<QvStageProgressBar> bar_;
    eng::RefPtr<QvLabelTTF> status_;
    eng::RefPtr<eng::Node> observer_;
    std::string display_ = "menu";
    std::string lastNote_;
    bool tutorial_ = false;
    bool finishNewStage_ = true;
    float time_ = 0;
    int scriptFrame_ = -1;
    int scriptFrom_ = 0;
    float scriptStartX_ = 0;
};

// Loads the sheets of the window's folder and the player's progress and runs
// the page; false (with a log line) when the sheets are missing.
bool startStageBarScene(const DesktopOptions& options);
