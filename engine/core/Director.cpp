#include "core/Director.h"

#include <cassert>

#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "core/Scheduler.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Scene.h"

namespace eng {

Director& Director::getInstance() {
    // Never destroyed: nodes that outlive main() still reach its scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()) {
    scheduler_->setActionManager(actionManager_.get());
}

Director::~Director() {
    dropScenes();
}

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene: no scene");
    assert(!runningScene_ && "runWithScene: a scene is already running; use replaceScene");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene: no scene");
    if (!scene) return;
    if (scene == runningScene_ && !nextScene_) return;
    scene->retain();
    if (nextScene_) nextScene_->release();  // a switch asked for twice in one frame
    nextScene_ = scene;
}

void Director::switchToNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    if (next == runningScene_) {
        next->release();
        return;
    }
    if (Scene* old = runningScene_) {
        runningScene_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::dropScenes() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (Scene* old = runningScene_) {
        runningScene_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
}

void Director::addPurgeListener(const std::string& key, std::function<void()> listener) {
    purgeListeners_[key] = std::move(listener);
}

void Director::removePurgeListener(const std::string& key) {
    purgeListeners_.erase(key);
}

void Director::purgeCachedData() {
    // What a screen that goes away leaves behind: bitmap-font descriptions and
    // the textures only the cache still holds. Pictures on live nodes and the
    // sprite sheets' frames keep theirs.
    LabelBMFont::purgeCachedData();
    TextureCache::getInstance().removeUnusedTextures();
    // A copy: a listener may register or remove listeners.
    auto listeners = purgeListeners_;
    for (auto& [key, fn] : listeners)
        if (fn) fn();
}

void Director::end() {
    if (ending_) return;
    ending_ = true;
    if (!inFrame_) dropScenes();
}

void Director::mainLoop(float dt) {
    if (!animating_ || ending_) return;
    inFrame_ = true;
    deltaTime_ = dt;

    // 1. Input: the platform's queued touches, keys and tilt are dispatched.
    if (inputPump_) inputPump_();
    // 2. Work handed over by engine threads (HTTP completions, sounds ending).
    MainThreadQueue::getInstance().runPending();
    // 3. Per-frame updates, then timers, then actions.
    if (!paused_) scheduler_->update(dt);
    // 4. A scene switch asked for since the last frame, then drawing. Without a
    //    renderer the tree is still walked, so transforms stay current.
    if (nextScene_ && !ending_) switchToNextScene();
    if (renderer_) renderer_->beginFrame();
    if (runningScene_) runningScene_->visit(renderer_, AffineTransform::identity());
    if (renderer_) renderer_->endFrame();
    ++totalFrames_;
    if (frameEnd_) frameEnd_();
    if (ending_) dropScenes();
    // 5. Last of all, whatever was autoreleased this frame and not kept goes.
    AutoreleasePool::getInstance().clear();
    inFrame_ = false;
}

void Director::reset() {
    dropScenes();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    AutoreleasePool::getInstance().clear();
    inputPump_ = nullptr;
    frameEnd_ = nullptr;
    renderer_ = nullptr;
    totalFrames_ = 0;
    deltaTime_ = 0;
    animating_ = true;
    paused_ = false;
    ending_ = false;
    inFrame_ = false;
}

}  // namespace eng
