// The desktop window: a resize re-places the board without stretching it,
// the trips to the background are heard once each, and the window's size and
// full screen come back next time. All through SDL's own event queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include "DesktopLifecycle.h"
#include "DesktopWindow.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "SandboxWindowFixture.h"
#include "base/RefPtr.h"
#include "scene/Node.h"
#include "services/Application.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

using namespace eng;

namespace {

class DesktopWindowTest : public qvtest::SandboxWindowFixture {
protected:
    // Where the centre of cell (c, r) is on the screen.
    Vec2 centre(int c, int r) const {
        const QvGame* game = layer->getGame();
        const float e = static_cast<float>(game->getElementSize());
        return game->convertToWorldSpace({e * (c + 0.5f), e * (r + 0.5f)});
    }
};

class CountingLifecycle : public DesktopLifecycle {
public:
    void applicationWillEnterForeground() override {
        ++foregrounds;
        DesktopLifecycle::applicationWillEnterForeground();
    }
    int foregrounds = 0;
};

}  // namespace

TEST_F(DesktopWindowTest, AResizedWindowPlacesTheBoardInItsNewBandUnstretched) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    const QvGameLogic* logic = layer->getGame()->getLogic();
    ASSERT_EQ(logic->columns, 7);
    ASSERT_EQ(logic->rows, 7);
    EXPECT_NEAR(centre(1, 0).x - centre(0, 0).x, 90, 1e-3);

    // The panels are a tenth of the height; the board keeps its shape and is
    // scaled to the band's height or the window's width, whichever is tighter.
    const struct {
        int w, h;
        int bandBottom, bandTop;
        float element;
    } cases[] = {
        {1280, 720, 72, 648, 90 * 576 / 1024.0f},  // landscape: the band's height limits
        {360, 640, 64, 576, 45},                   // half the size in both directions
        {1080, 1280, 128, 1152, 90},               // only wider: the board stays as it is
        {720, 1280, 128, 1152, 90},                // and back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        SDL_SetWindowSize(window(), c.w, c.h);
        frames(2);
        const Size win = Director::getInstance().getWinSize();
        EXPECT_EQ(win.width, c.w);
        EXPECT_EQ(win.height, c.h);
        EXPECT_EQ(layer->getBandBottom(), c.bandBottom);
        EXPECT_EQ(layer->getBandTop(), c.bandTop);

        const Vec2 o = centre(0, 0), right = centre(1, 0), up = centre(0, 1);
        EXPECT_NEAR(right.x - o.x, c.element, 1e-2);
        EXPECT_NEAR(up.y - o.y, c.element, 1e-2);  // the same both ways: not stretched
        EXPECT_NEAR(right.y, o.y, 1e-2);
        EXPECT_NEAR(up.x, o.x, 1e-2);
        // Centred across the window and in the band, and inside the band.
        const Vec2 far = centre(6, 6);
        EXPECT_NEAR((o.x + far.x) / 2, c.w / 2.0f, 0.5f);
        EXPECT_NEAR((o.y + far.y) / 2, (c.bandBottom + c.bandTop) / 2.0f, 0.5f);
        EXPECT_GE(o.y - c.element / 2, c.bandBottom - 0.5f);
        EXPECT_LE(far.y + c.element / 2, c.bandTop + 0.5f);
    }

    // The mouse lands in the new design coordinates: a press on cell (3, 3)
    // starts a chain there.
    const Vec2 cell = centre(3, 3);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>(cell.x);
    down.button.y = 1280 - static_cast<int>(cell.y);
    SDL_PushEvent(&down);
    frames(1);
    ASSERT_EQ(logic->getSelection().size(), 1u);
    EXPECT_EQ(logic->getSelection().at(0)->column, 3);
    EXPECT_EQ(logic->getSelection().at(0)->row, 3);
}

TEST(DesktopWindowFit, AScreenThatDoesNotPlaceItselfIsScaledEvenlyIntoTheWindow) {
    DesktopOptions o;
    o.scale = 1;
    DesktopLoop loop(o);
    QV_SKIP_WITHOUT_GL(loop.open());
    auto& director = Director::getInstance();
    Scene* scene = Scene::create();
    Node* corner = Node::create();  // at the lower-left corner of the 720 x 1280 it was built for
    scene->addChild(corner);
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);

    const struct {
        int w, h;
        Vec2 corner;
        float scale;
    } cases[] = {
        {1440, 1280, {360, 0}, 1},  // wider: the height limits, centred across
        {360, 640, {0, 0}, 0.5f},   // half: half the size
        {720, 1920, {0, 320}, 1},   // taller: centred up and down
        {720, 1280, {0, 0}, 1},     // and back as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), c.w, c.h);
        director.mainLoop(1.0f / 60);
        const Vec2 at = corner->convertToWorldSpace({0, 0});
        const Vec2 far = corner->convertToWorldSpace({720, 1280});
        EXPECT_NEAR(at.x, c.corner.x, 1e-3);
        EXPECT_NEAR(at.y, c.corner.y, 1e-3);
        EXPECT_NEAR(far.x - at.x, 720 * c.scale, 1e-3);
        EXPECT_NEAR(far.y - at.y, 1280 * c.scale, 1e-3);
    }
    director.reset();
}

TEST_F(DesktopWindowTest, AMinimisedOrUnfocusedWindowGoesToTheBackgroundOnce) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    auto& app = Application::getInstance();
    CountingLifecycle lifecycle;
    app.setDelegate(&lifecycle);
    int posts = 0;
    RefPtr<Node> watcher = Node::create();
    NotificationCenter::getInstance().addObserver(watcher.get(), "GoingToBackground",
                                                  [&](Ref*) { ++posts; });
    auto& director = Director::getInstance();

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop->run();
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(director.isAnimating());  // the frame loop stands still

    // Minimised and hidden as well, the focus lost again: still the one trip.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop->run();
    // The focus alone does not bring a minimised window back.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop->run();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(lifecycle.foregrounds, 0);
    EXPECT_FALSE(director.isAnimating());

    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    loop->run();
    EXPECT_EQ(lifecycle.foregrounds, 1);
    EXPECT_TRUE(director.isAnimating());
    EXPECT_FALSE(app.isInBackground());

    // A later trip is a new one.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    loop->run();
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    loop->run();
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(lifecycle.foregrounds, 2);
    NotificationCenter::getInstance().removeObserver(watcher.get(), "GoingToBackground");
    app.setDelegate(nullptr);
}

TEST(DesktopWindowSettings, TheWindowOpensAsItWasLeft) {
    qvtest::TempDir dir;
    UserDefault::setFilePath(dir.file("settings.json"));
    UserDefault::purgeSharedUserDefault();
    UserDefault::getInstance().setIntegerForKey(DesktopWindow::kWidthKey, 600);
    UserDefault::getInstance().setIntegerForKey(DesktopWindow::kHeightKey, 500);
    {
        DesktopOptions o;  // a player's window: no size on the command line
        DesktopLoop loop(o);
        QV_SKIP_WITHOUT_GL(loop.open());
        ASSERT_TRUE(loop.window());
        int w = 0, h = 0;
        SDL_Window* sdl = SDL_GL_GetCurrentWindow();
        SDL_GetWindowSize(sdl, &w, &h);
        EXPECT_EQ(w, 600);
        EXPECT_EQ(h, 500);

        SDL_SetWindowSize(sdl, 640, 560);
        SDL_Event f11{};
        f11.type = SDL_KEYDOWN;
        f11.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&f11);
        Director::getInstance().runWithScene(Scene::create());
        Director::getInstance().mainLoop(1.0f / 60);
        EXPECT_TRUE(loop.window()->isFullscreen());
        // Alt+Enter switches back.
        SDL_Event altEnter{};
        altEnter.type = SDL_KEYDOWN;
        altEnter.key.keysym.sym = SDLK_RETURN;
        altEnter.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&altEnter);
        Director::getInstance().mainLoop(1.0f / 60);
        EXPECT_FALSE(loop.window()->isFullscreen());
        SDL_PushEvent(&f11);
        Director::getInstance().mainLoop(1.0f / 60);
        Director::getInstance().reset();
    }
    // Stored when the window closed: the windowed size, and full screen.
    UserDefault::purgeSharedUserDefault();
    auto& stored = UserDefault::getInstance();
    EXPECT_EQ(stored.getIntegerForKey(DesktopWindow::kWidthKey), 640);
    EXPECT_EQ(stored.getIntegerForKey(DesktopWindow::kHeightKey), 560);
    EXPECT_TRUE(stored.getBoolForKey(DesktopWindow::kFullscreenKey));
    UserDefault::setFilePath("");
    UserDefault::purgeSharedUserDefault();
}

TEST(DesktopWindowSettings, ABrokenStoredSizeIsIgnoredAndABigOneFitsTheScreen) {
    qvtest::TempDir dir;
    UserDefault::setFilePath(dir.file("settings.json"));
    UserDefault::purgeSharedUserDefault();
    auto& settings = UserDefault::getInstance();
    const SDL_Rect screen{0, 0, 1920, 1050};
    int w = 0, h = 0;
    EXPECT_FALSE(DesktopWindow::rememberedDesignSize(0.5f, screen, w, h));  // nothing stored
    const struct {
        float scale;
        int storedW, storedH;
        bool used;
        int designW, designH;
    } cases[] = {
        {0.5f, 800, 600, true, 1600, 1200},    // at scale 0.5 a point is two design units
        {0.5f, 5000, 3000, true, 3840, 2100},  // larger than the screen: the screen's size
        // The default window at a fitted scale: 720 x 1280 at 0.755 is 544 x 966
        // points, which read back alone would be 721 x 1279.
        {0.755f, 544, 966, true, 720, 1280},
        {0.755f, 544, 980, true, 720, 1298},
        {0.5f, -5, 700, false, 0, 0},
        {0.5f, 800, 40, false, 0, 0},
        {0.5f, 99999, 700, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedW << " x " << c.storedH << " at " << c.scale);
        settings.setIntegerForKey(DesktopWindow::kWidthKey, c.storedW);
        settings.setIntegerForKey(DesktopWindow::kHeightKey, c.storedH);
        w = 720;  // the default design size goes in
        h = 1280;
        EXPECT_EQ(DesktopWindow::rememberedDesignSize(c.scale, screen, w, h), c.used);
        if (c.used) {
            EXPECT_EQ(w, c.designW);
            EXPECT_EQ(h, c.designH);
        }
    }
    UserDefault::setFilePath("");
    UserDefault::purgeSharedUserDefault();
}
