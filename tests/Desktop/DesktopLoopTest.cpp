// The desktop window's input: the left mouse button is the finger (in design
// coordinates, whatever the window's scale), other buttons and a hovering
// mouse are nothing, Escape is the back key. Events go through SDL's own
// queue into a window on SDL's off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "DesktopLoop.h"
#include "TestSupport.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

using namespace eng;

namespace {

class RecordingLayer : public Layer {
public:
    CREATE_FUNC(RecordingLayer)
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch* t) override {
        events.push_back({'b', t->getLocation()});
        return true;
    }
    void onTouchMoved(Touch* t) override { events.push_back({'m', t->getLocation()}); }
    void onTouchEnded(Touch* t) override { events.push_back({'e', t->getLocation()}); }
    void keyBackClicked() override { ++backs; }

    struct Event {
        char kind;
        Vec2 at;
    };
    std::vector<Event> events;
    int backs = 0;
};

void pushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(DesktopLoopInput, TheLeftButtonIsTheFingerInDesignCoordinates) {
    DesktopOptions o;
    o.width = 100;
    o.height = 200;
    o.scale = 0.5f;  // a 50 x 100 window showing the 100 x 200 design
    DesktopLoop loop(o);
    QV_SKIP_WITHOUT_GL(loop.open());
    auto& director = Director::getInstance();
    RecordingLayer* layer = RecordingLayer::create();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);

    pushMotion(5, 5);                                         // hovering: no touch
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5);  // not the finger
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    pushMotion(20, 30);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 25, 90);
    pushMotion(40, 40);  // after the lift: nothing
    pushKey(SDLK_ESCAPE);
    director.mainLoop(1.0f / 60);

    ASSERT_EQ(layer->events.size(), 3u);
    const struct {
        char kind;
        Vec2 at;
    } want[] = {{'b', {20, 160}}, {'m', {40, 140}}, {'e', {50, 20}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layer->events[i].kind, want[i].kind);
        EXPECT_FLOAT_EQ(layer->events[i].at.x, want[i].at.x);
        EXPECT_FLOAT_EQ(layer->events[i].at.y, want[i].at.y);
    }
    EXPECT_EQ(layer->backs, 1);

    TouchDispatcher::getInstance().cancelAllTouches();
    director.reset();
}
