#pragma once
// The desktop binary's engine test scene (--scene test): every kind of node
// the engine draws, on one screen laid out from the window size, with the
// mouse as the finger. Dragging moves the particle emitter, paints the canvas
// and sets both progress timers from the horizontal position. Without a
// window a scripted drag through the touch dispatcher stands in for the
// mouse, so a headless screenshot shows what a drag does.
#include "DesktopOptions.h"
#include "base/RefPtr.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

class TestSceneLayer : public eng::Layer {
public:
    // Sheet frames must be loaded (see DesktopSheets.h). `scriptedDrag`
    // plays a drag by itself, again and again.
    static TestSceneLayer* create(bool scriptedDrag);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override { onTouchEnded(touch); }
    void update(float dt) override;

    // What a drag has done so far, for the log and for tests.
    int getStamps() const { return stamps_; }
    float getPercentage() const;
    eng::ParticleSystem* getEmitter() const { return emitter_.get(); }
    eng::RenderTexture* getCanvas() const { return canvas_.get(); }
    // Where the canvas is on the screen.
    const eng::Rect& getCanvasRect() const { return canvasRect_; }

private:
    explicit TestSceneLayer(bool scriptedDrag) : scriptedDrag_(scriptedDrag) {}
    bool init() override;
    void addBackground();
    void addSprites();
    void addPanel();
    void addProgressAndClipping();
    void addCanvas();
    // The finger at `p` (screen space): emitter, progress, and a stroke on
    // the canvas from where it was.
    void follow(eng::Vec2 p, bool first);
    void paintStroke(eng::Vec2 from, eng::Vec2 to);
    void playScript(float dt);

    bool scriptedDrag_;
    float u_ = 1;  // the layout unit: one pixel of a 720 x 1280 screen
    eng::Size win_;
    eng::Rect canvasRect_;  // in screen space
    eng::RefPtr<eng::RenderTexture> canvas_;
    eng::RefPtr<eng::Sprite> brush_;
    eng::RefPtr<eng::ParticleSystem> emitter_;
    eng::RefPtr<eng::ProgressTimer> radial_, bar_;
    eng::RefPtr<eng::LabelTTF> percentLabel_;
    eng::Vec2 last_;
    float time_ = 0;
    float scriptTime_ = 0;
    bool scriptDown_ = false;
    int stamps_ = 0;
};

// Loads the sheets of the window's folder and runs the scene; false (with a
// log line) when the sheets are missing.
bool startTestScene(const DesktopOptions& options);
