// A layer's input switches: registered only while the layer is in a running
// scene, with the priority and swallowing it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "input/Accelerometer.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"

using namespace eng;

namespace {

// Writes its input events as name:event into a log that the test owns. Layers can share one log,
// so a comparison also shows the order between them.
struct InputLayer : Layer {
    // The layer is autoreleased. These tests run no frames after making one, so it stays alive
    // even without a parent.
    static InputLayer* make(std::vector<std::string>* log, std::string name, bool claims = true) {
        auto* l = new InputLayer;
        l->init();
        l->autorelease();
        l->log_ = log;
        l->name_ = std::move(name);
        l->claims_ = claims;
        return l;
    }
    bool onTouchBegan(Touch*) override {
        log_->push_back(name_ + ":began");
        return claims_;
    }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + ":ended"); }
    void didAccelerate(const Acceleration& a) override {
        // The cast to int keeps the entry short: 1 gives "tilt 1", not "tilt 1.000000".
        log_->push_back(name_ + ":tilt " + std::to_string(int(a.x)));
    }
    void keyBackClicked() override { log_->push_back(name_ + ":back"); }

    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claims_ = true;
};

class LayerInput : public qvtest::FrameFixture {
protected:
    // The layers are called from within these two calls, so the log can be checked without running
    // a frame.
    void tap() {
        TouchDispatcher::getInstance().beginTouch(1, {10, 10});
        TouchDispatcher::getInstance().endTouch(1, {10, 10});
    }
    std::vector<std::string> log;
};

TEST_F(LayerInput, TouchesReachALayerOnlyWhileItIsInTheScene) {
    auto* layer = InputLayer::make(&log, "a");
    // Outside a running scene this only notes the wish; the layer is registered when it enters.
    layer->setTouchEnabled(true);
    tap();
    EXPECT_TRUE(log.empty()) << "not in a scene yet";
    scene->addChild(layer);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
    log.clear();
    layer->removeFromParent();
    tap();
    EXPECT_TRUE(log.empty());
    // The pointer is still valid after the removal, because the autorelease pool keeps its
    // reference.
    EXPECT_FALSE(TouchDispatcher::getInstance().isRegistered(layer));
}

// The lower number goes first: front at -5 gets the touch before back at 0. It claims and swallows
// the touch, so back hears nothing.
TEST_F(LayerInput, PriorityAndSwallowingAreThoseTheLayerAskedFor) {
    auto* back = InputLayer::make(&log, "back");
    back->setTouchEnabled(true);  // priority 0, not swallowing
    auto* front = InputLayer::make(&log, "front");
    front->setTouchPriority(-5);
    front->setSwallowsTouches(true);
    front->setTouchEnabled(true);
    scene->addChild(back);
    scene->addChild(front);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:ended"}));
    log.clear();
    // Takes effect while the layer is still in the scene, so the next tap reaches back.
    front->setTouchEnabled(false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"back:began", "back:ended"}));
}

TEST_F(LayerInput, AccelerometerAndBackKeyFollowTheSceneToo) {
    auto* layer = InputLayer::make(&log, "a");
    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    Accelerometer::getInstance().onAcceleration({1, 0, 0, 0});
    KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_EQ(log, (std::vector<std::string>{"a:tilt 1", "a:back"}));
    log.clear();
    // The two inputs end in different ways: the accelerometer by its switch, the back key by the
    // layer leaving the scene.
    layer->setAccelerometerEnabled(false);
    Accelerometer::getInstance().onAcceleration({1, 0, 0, 0});
    layer->removeFromParent();
    KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_TRUE(log.empty());
}

}  // namespace
