#pragma once
// The menu's two-step tutorial: the screen darkened, with soft light holes
// over the places the menu registers. Step 1 lights the total score and the
// stage's target score, step 2 the stage bar and its selector; a tap goes to
// step 2, a second tap closes the overlay. It takes every touch while shown.
#include <vector>

#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "ui/FocusModel.h"

class QvTutorialLayer : public eng::Layer, public eng::FocusTrap {
public:
    static constexpr const char* kStepTwo = "START_TOW_MAIN_TUTORIAL_STEP";
    static constexpr const char* kEnded = "END_MAIN_TUTORIAL_STEP";
    static constexpr const char* kFont = "noteworthy.ttc";

    static QvTutorialLayer* create();

    // Called before the layer enters the scene; world coordinates.
    void addTargetScoreRect(const eng::Rect& r) { targetRect_ = r; }
    void addSelecterStageRect(const eng::Rect& r) { selectorRect_ = r; }
    void addTotalScoreRect(const eng::Rect& r) { totalRect_ = r; }
    void addStageBarRect(const eng::Rect& r) { stageBarRect_ = r; }

    // One soft hole into the canvas (between its begin and end).
    void drowLigthHoll(const eng::Rect& r);
    void showStepTow();
    void showBlendSprite(float dt);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;

    int getStep() const { return step_; }
    eng::Sprite* getOverlay() const { return overlay_.get(); }
    eng::LabelTTF* getText(int index) const;  // 1 … 4; null before it is made
    eng::Sprite* getArrow(int index) const;   // 1 … 3
    // The holes of the last canvas drawn: centre and size of each "part".
    const std::vector<eng::Rect>& getHoles() const { return holes_; }

private:
    QvTutorialLayer() = default;
    void drawCanvas(const eng::Rect& a, const eng::Rect& b);
    eng::LabelTTF* makeText(const char* key, eng::Vec2 at, float fade);
    eng::Sprite* makeArrow(eng::Vec2 at, bool flipY);

    int step_ = 1;
    eng::RefPtr<eng::LayerColor> darkness_;
    eng::Rect targetRect_, selectorRect_, totalRect_, stageBarRect_;
    eng::RefPtr<eng::Sprite> overlay_;
    eng::RefPtr<eng::LabelTTF> texts_[4];
    eng::RefPtr<eng::Sprite> arrows_[3];
    eng::RefPtr<eng::RenderTexture> canvas_;
    std::vector<eng::Rect> holes_;
    bool registered_ = false;
};
