#pragma once
// The frame loop and the running scene. One per process.
//
// mainLoop(dt) is the one place where a frame happens; the platform calls it
// with real time, tests with exactly 1/60 s.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Geometry.h"

namespace eng {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // One design unit is one pixel, so points and pixels agree.
    Size getWinSize() const { return winSize_; }
    Size getWinSizeInPixels() const { return winSize_; }
    void setWinSize(const Size& size) { winSize_ = size; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {}; }

    // Not owned; may be null (the tree is then still walked).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // Both take effect at the drawing step of the next frame: the old scene
    // exits and is cleaned up, the new one enters.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

    // While stopped, mainLoop does nothing (the platform still pumps events).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // While paused, frames are drawn but no time passes for timers and actions.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // purgeCachedData() drops the bitmap-font descriptions and the textures no
    // node holds any more, then calls the listeners: other caches register here.
    void addPurgeListener(const std::string& key, std::function<void()> listener);
    void removePurgeListener(const std::string& key);
    void purgeCachedData();

    // Asks the application to end: the running scene exits and is cleaned up
    // (at the end of the current frame, or at once outside a frame) and the
    // platform loop stops once isEnding() is true.
    void end();
    bool isEnding() const { return ending_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    unsigned getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // Set by the platform: dispatches queued touches, keys and tilt.
    void setInputPump(std::function<void()> pump) { inputPump_ = std::move(pump); }
    // Set by the platform: called at the end of every frame, after drawing and
    // before a scene the frame ended is dropped (getTotalFrames() counts it).
    void setFrameEndHook(std::function<void()> hook) { frameEnd_ = std::move(hook); }

    void mainLoop(float dt);

    // For tests: drops the scenes, every timer and action, the input pump and
    // the renderer, drains the autorelease pool and zeroes the counters.
    void reset();

private:
    Director();
    ~Director();
    void switchToNextScene();
    void dropScenes();

    Size winSize_;
    Renderer* renderer_ = nullptr;
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::map<std::string, std::function<void()>> purgeListeners_;
    std::function<void()> inputPump_;
    std::function<void()> frameEnd_;
    unsigned totalFrames_ = 0;
    float deltaTime_ = 0;
    bool animating_ = true;
    bool paused_ = false;
    bool ending_ = false;
    bool inFrame_ = false;
};

}  // namespace eng
