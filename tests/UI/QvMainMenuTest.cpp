// The main menu played by fingers through the real touch dispatcher: swipes
// between its three screens, the highscore row while the stage bar is
// touched, the tutorial overlay the first time and from its button, sound
// and music, the back key with the credits open, and starting a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../Widgets/WidgetsFixture.h"
#include "PlatformWrapper.h"
#include "QvComfort.h"
#include "QvCredits.h"
#include "QvLevelManager.h"
#include "QvMainMenu.h"
#include "QvMenuSettingsBtn.h"
#include "QvScreenSwitch.h"
#include "QvServicePages.h"
#include "QvTutorialLayer.h"
#include "SilentPlatformBackend.h"
#include "TestSupport.h"
#include "input/KeypadDispatcher.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"

using namespace eng;

namespace {

constexpr float kE = 90;  // the element size of a 720-pixel-wide window

struct EventBackend : SilentPlatformBackend {
    void logEvent(const std::string& name, const EventParameter*, bool) override {
        events.push_back(name);
    }
    void showAchievements() override { ++achievementPages; }
    bool hasServicePages() override { return servicePages; }
    std::vector<std::string> events;
    int achievementPages = 0;
    bool servicePages = true;  // false: the desktop
};

std::vector<std::pair<GameScreen, GameMode>>& screenChanges() {
    static std::vector<std::pair<GameScreen, GameMode>> changes;
    return changes;
}

void recordScreenChange(GameScreen screen, GameMode mode) {
    screenChanges().emplace_back(screen, mode);
}

class QvMainMenuTest : public qvtest::WidgetsFixture {
protected:
    void SetUp() override {
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath(data.file("settings.json"));
        UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
        qvtest::WidgetsFixture::SetUp();
        static const bool gradient =
            SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_gradient.plist");
        ASSERT_TRUE(gradient);
        AudioEngine::getInstance().useNullBackend();
        auto backend = std::make_unique<EventBackend>();
        events = backend.get();
        PlatformWrapper::setBackend(std::move(backend));
        screenChanges().clear();
        setGameScreenChange(&recordScreenChange);
    }
    void TearDown() override {
        menu = nullptr;
        qvtest::WidgetsFixture::TearDown();
        UserDefault::purgeSharedUserDefault();
    }

    // The menu, entered; `tutorialSeen` says whether the first-time tutorial is behind the player.
    void open(bool tutorialSeen = true) {
        UserDefault::getInstance().setBoolForKey("showed_tutorial_in_menu", tutorialSeen);
        menu = QvMainMenu::create();
        menu->runThisScene(MODE_NONE);
        frames(1);
        ASSERT_TRUE(menu->isRunning());
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // A horizontal drag by `dx` at height `y`, one frame per step.
    void swipe(float dx, float y = 1000, float x0 = 400, int steps = 1) {
        down({x0, y});
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move({x0 + dx * static_cast<float>(i) / static_cast<float>(steps), y});
            frames(1);
        }
        up({x0 + dx, y});
        frames(1);
    }
    void tapAt(Vec2 p) {
        down(p);
        frames(1);
        up(p);
        frames(1);
    }
    void tap(const Node* node) {
        ASSERT_TRUE(node);
        const Size s = node->getContentSize();
        tapAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    Vec2 selectorOnScreen() const {
        QvStageProgressBar* bar = menu->getStageBar();
        return bar->getSelectorContainer()->getParent()->convertToWorldSpace(
            {bar->selectorX(bar->getSelectedIndex()), 0});
    }
    float lastClickVolume() const {
        const auto* info = zelSoundManager::sharedSoundManager()->findSoundInfo(0, 1);
        if (!info || info->playingChannels.empty()) return -1;
        return AudioEngine::getInstance().getEffectVolume(info->playingChannels.back());
    }

    qvtest::TempDir data;
    RefPtr<QvMainMenu> menu;
    EventBackend* events = nullptr;
};

TEST_F(QvMainMenuTest, SwipesSwitchScreensOnlyPastTwoElementsAndNotFromTheFarSide) {
    struct Case {
        const char* what;
        float firstDx;  // 0: stay on the main screen
        float dx, y;
        MenuScreenState expected;
    };
    const Case cases[] = {
        {"exactly 2 E to the left", 0, -2 * kE, 1000, Main},
        {"exactly 2 E to the right", 0, 2 * kE, 1000, Main},
        {"just over 2 E to the left", 0, -2 * kE - 1, 1000, Moves},
        {"just over 2 E to the right", 0, 2 * kE + 1, 1000, Endless},
        {"below the swipe area", 0, -4 * kE, 300, Main},
        {"leftward on the moves screen", -3 * kE, -3 * kE, 1000, Moves},
        {"rightward on the endless screen", 3 * kE, 3 * kE, 1000, Endless},
        {"back from the moves screen", -3 * kE, 3 * kE, 1000, Main},
        {"back from the endless screen", 3 * kE, -3 * kE, 1000, Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        seconds(1);
        ASSERT_EQ(menu->getScreenState(), Main);
        if (c.firstDx != 0) {
            swipe(c.firstDx);
            seconds(0.6f);
        }
        swipe(c.dx, c.y);
        seconds(0.6f);
        EXPECT_EQ(menu->getScreenState(), c.expected);
    }
}

TEST_F(QvMainMenuTest, SwipeDuringASlideIsIgnoredButMovesTheStart) {
    open();
    seconds(1);
    down({600, 1000});
    frames(1);
    move({600 - 2 * kE - 10, 1000});  // to the moves screen
    frames(1);
    ASSERT_EQ(menu->getScreenState(), Sliding);
    move({600 - 5 * kE - 10, 1000});  // a second switch while sliding
    frames(1);
    EXPECT_EQ(menu->getSwipeStartX(), static_cast<int>(600 - 5 * kE - 10));
    up({600 - 5 * kE - 10, 1000});
    seconds(0.6f);
    EXPECT_EQ(menu->getScreenState(), Moves);
    EXPECT_NEAR(menu->getMovesBlock()->getPositionX(), 360, 1);
    EXPECT_NEAR(menu->getMainBlock()->getPositionX(), -2 * 720, 1);
}

TEST_F(QvMainMenuTest, HighscoreRowShowsWhileTouchedAndHidesTwoSecondsAfter) {
    open();
    seconds(1.5f);
    QvLabelTTF* title = menu->getHighscoreTitle();
    ASSERT_TRUE(title);
    const Vec2 at = selectorOnScreen();
    down(at);
    seconds(0.2f);
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_EQ(menu->getHighscoreValue()->getOpacity(), 255);
    EXPECT_GT(menu->getTotalScoreLabel()->getPositionY(), menu->getScoreRowY());
    up(at);
    seconds(1.9f);
    EXPECT_EQ(title->getOpacity(), 255) << "hidden before 2 s";
    seconds(0.3f);
    EXPECT_EQ(title->getOpacity(), 0);
    EXPECT_EQ(menu->getTotalScoreLabel()->getPositionY(), menu->getScoreRowY());

    // A new touch within the 2 s cancels the pending hide.
    down(at);
    frames(1);
    up(at);
    seconds(1.5f);
    down(at);
    frames(1);
    seconds(1.0f);  // 2.5 s after the first lift, finger still down
    EXPECT_EQ(title->getOpacity(), 255);
    up(at);
    seconds(2.2f);
    EXPECT_EQ(title->getOpacity(), 0);
}

TEST_F(QvMainMenuTest, TutorialOpensByItselfOnlyTheFirstTimeAndFromItsButton) {
    open(false);
    seconds(0.6f);
    EXPECT_FALSE(menu->getTutorialLayer()) << "before 0.64 s";
    seconds(0.1f);
    auto* tutorial = dynamic_cast<QvTutorialLayer*>(menu->getTutorialLayer());
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(UserDefault::getInstance().getBoolForKey("showed_tutorial_in_menu", false));
    // Its first hole is over the target score, its second over the total score.
    ASSERT_EQ(tutorial->getHoles().size(), 2u);
    EXPECT_EQ(tutorial->getHoles()[0].origin, menu->getStageBar()->getTargetScoreRect().origin);

    // It swallows the taps: the play button under it is not pressed.
    tap(menu->getPlayButton());
    EXPECT_EQ(tutorial->getStep(), 2);
    tapAt({100, 100});
    EXPECT_FALSE(menu->getTutorialLayer());
    seconds(1);
    EXPECT_TRUE(screenChanges().empty());

    // The next visit: no tutorial by itself, but the button opens it.
    menu = nullptr;
    open(true);
    seconds(1.5f);
    EXPECT_FALSE(menu->getTutorialLayer());
    ASSERT_TRUE(menu->getTutorialButton()->isEnabled());
    tap(menu->getTutorialButton());
    EXPECT_TRUE(menu->getTutorialLayer());
}

TEST_F(QvMainMenuTest, AGameStartedBeforeTheTutorialOpensLeavesItForTheNextVisit) {
    open(false);
    seconds(0.3f);
    tap(menu->getPlayButton());
    seconds(0.4f);
    EXPECT_FALSE(menu->getTutorialLayer());
    EXPECT_FALSE(UserDefault::getInstance().getBoolForKey("showed_tutorial_in_menu", false));
    EXPECT_EQ(screenChanges().size(), 1u);
}

TEST_F(QvMainMenuTest, TransparentTutorialButtonTakesNoTapsOnTheSideScreens) {
    open();
    seconds(1.5f);
    swipe(-3 * kE);
    seconds(0.6f);
    ASSERT_EQ(menu->getScreenState(), Moves);
    EXPECT_FALSE(menu->getTutorialButton()->isEnabled());
    tap(menu->getTutorialButton());
    EXPECT_FALSE(menu->getTutorialLayer());
    swipe(3 * kE);
    seconds(0.6f);
    ASSERT_EQ(menu->getScreenState(), Main);
    EXPECT_TRUE(menu->getTutorialButton()->isEnabled());
}

TEST_F(QvMainMenuTest, SoundOffPlaysTheClickAudiblyAndSoundOnSilently) {
    zelSoundManager::sharedSoundManager()->addSoundInfo(0, 1, zelString("sound/quorvel_click.mp3"),
                                                        1, zelSoundManager::SOUND_TYPE_EFFECT,
                                                        zelSoundManager::METHOD_PLAY_MULTIPLE);
    open();
    seconds(1);
    ASSERT_TRUE(menu->isSoundOn());
    menu->onSoundCallback(nullptr);
    EXPECT_FLOAT_EQ(lastClickVolume(), 1.0f);
    EXPECT_FALSE(menu->isSoundOn());
    EXPECT_FALSE(UserDefault::getInstance().getBoolForKey("SoundVolume", true));
    menu->onSoundCallback(nullptr);
    EXPECT_FLOAT_EQ(lastClickVolume(), 0.0f);
    EXPECT_TRUE(menu->isSoundOn());
    menu->onMusicCallback(nullptr);
    EXPECT_FLOAT_EQ(zelSoundManager::sharedSoundManager()->getMusicVolume(), 0.0f);
    const std::vector<std::string> expected{"EnableSound", "DisableMusic"};
    EXPECT_EQ(std::vector<std::string>(events->events.end() - 2, events->events.end()), expected);

    // The next menu starts from what was stored.
    UserDefault::purgeSharedUserDefault();
    menu = nullptr;
    open();
    EXPECT_TRUE(menu->isSoundOn());
    EXPECT_FALSE(menu->isMusicOn());
    EXPECT_FALSE(menu->getMusicButton()->getTogleStateButton());
}

// The two comfort settings are toggles among the settings' items, reached by
// a finger like the others: each tap flips and stores its setting, and the
// menu opened again shows what is stored.
TEST_F(QvMainMenuTest, TheComfortTogglesAreSettingsItemsThatStoreWhatTheyShow) {
    open();
    seconds(1);
    QvToggleButton* toggles[] = {menu->getReducedMotionButton(), menu->getLargeTextButton()};
    const char* keys[] = {QvComfort::kReducedMotionKey, QvComfort::kLargeTextKey};
    for (QvToggleButton* t : toggles) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->getTogleStateButton());
        EXPECT_EQ(t->getIcon()->getColor(), QvToggleButton::kTextOff);
        EXPECT_FALSE(t->isEnabled()) << "folded away until the settings open";
    }
    const auto& items = menu->getSettingsButton()->getItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3], toggles[0]);
    EXPECT_EQ(items[4], toggles[1]);

    tap(menu->getSettingsButton()->getGear());
    seconds(0.5f);
    // Every opened item is on the screen and clear of the others.
    std::vector<Rect> boxes;
    for (Node* item : items) {
        const Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
        const Size s = item->getContentSize();
        boxes.push_back(
            {at.x - s.width * 0.4f, at.y - s.height * 0.4f, s.width * 0.8f, s.height * 0.8f});
        EXPECT_GE(boxes.back().origin.x, 0);
        EXPECT_LE(boxes.back().origin.x + boxes.back().size.width, 720);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " " << j;

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(keys[i]);
        tap(toggles[i]);
        EXPECT_TRUE(toggles[i]->getTogleStateButton());
        EXPECT_EQ(toggles[i]->getIcon()->getColor(), QvToggleButton::kTextOn);
        EXPECT_TRUE(i == 0 ? QvComfort::reducedMotion() : QvComfort::largeText());
    }
    tap(toggles[1]);
    EXPECT_FALSE(QvComfort::largeText());
    EXPECT_TRUE(QvComfort::reducedMotion());
    const std::vector<std::string> expected{"EnableReducedMotion", "EnableLargeText",
                                            "DisableLargeText"};
    std::vector<std::string> comfort;
    for (const auto& e : events->events)
        if (e.find("Motion") != std::string::npos || e.find("LargeText") != std::string::npos)
            comfort.push_back(e);
    EXPECT_EQ(comfort, expected);

    // Stored on disk: a new menu, from the file, shows it.
    UserDefault::purgeSharedUserDefault();
    open();
    EXPECT_TRUE(menu->getReducedMotionButton()->getTogleStateButton());
    EXPECT_FALSE(menu->getLargeTextButton()->getTogleStateButton());
}

// With reduced motion the menu's parts are where they belong from the first
// frames on: the title, the stage bar and the panel do not slide in, the
// tutorial button does not wiggle, the settings' items stand in their slots
// at once and the gear does not turn; screens change without sliding.
TEST_F(QvMainMenuTest, ReducedMotionPlacesTheMenuWithoutSlidingOrWiggling) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        QvComfort::setReducedMotion(reduced);
        open();
        frames(1);  // the actions take their first step
        Node* parts[] = {menu->getBottomPanel(), menu->getStageBar()};
        std::vector<Vec2> first;
        for (Node* p : parts) first.push_back(p->getPosition());
        // The start, and the tutorial button's first wiggle after it.
        float moved = 0, turned = 0;
        for (int f = 0; f < 7 * 60; ++f) {
            frames(1);
            for (std::size_t i = 0; i < first.size(); ++i)
                moved = std::max(moved, first[i].distance(parts[i]->getPosition()));
            turned = std::max(turned, std::fabs(menu->getTutorialButton()->getRotation()));
        }
        EXPECT_EQ(moved == 0, reduced) << moved;
        EXPECT_EQ(turned == 0, reduced) << turned;

        QvMenuSettingsBtn* settings = menu->getSettingsButton();
        tap(settings->getGear());
        frames(2);  // the items and the gear are on their way
        Node* info = settings->getItems()[0];
        EXPECT_EQ(info->getPositionX() == settings->getSlot(0).x, reduced);
        EXPECT_EQ(settings->getGear()->getRotation() == 0, reduced);
        tap(settings->getGear());
        seconds(0.5f);

        menu->showEndlessGamesScreen(nullptr);
        frames(2);
        EXPECT_EQ(menu->getEndlessBlock()->getPositionX() == 360, reduced);
        seconds(1);
        EXPECT_EQ(menu->getScreenState(), Endless) << "the screen is reached in the same time";
        menu = nullptr;
    }
}

TEST_F(QvMainMenuTest, BackKeyClosesTheCreditsBeforeItQuits) {
    open();
    seconds(1);
    menu->onInfoCallback(nullptr);
    ASSERT_TRUE(menu->getOpenCredits());
    KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_FALSE(menu->getOpenCredits());
    EXPECT_FALSE(Director::getInstance().isEnding());
    KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_TRUE(Director::getInstance().isEnding());
}

// The platform's achievements page where it has one; the game's own where it
// has none (the desktop), which the back key closes before it quits.
TEST_F(QvMainMenuTest, TheAchievementsButtonOpensTheGamesOwnPageOnlyWhereThePlatformHasNone) {
    open();
    seconds(1);
    menu->statisticCallback(nullptr);
    EXPECT_EQ(events->achievementPages, 1);
    EXPECT_FALSE(QvOverlayPage::openPage());

    events->servicePages = false;
    menu->statisticCallback(nullptr);
    frames(1);
    EXPECT_EQ(events->achievementPages, 1);
    ASSERT_TRUE(dynamic_cast<QvAchievementsPage*>(QvOverlayPage::openPage()));
    KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_FALSE(QvOverlayPage::openPage());
    EXPECT_FALSE(Director::getInstance().isEnding());
}

TEST_F(QvMainMenuTest, ModesStartWhenThePanelHasSlidAwayOnceEach) {
    struct Case {
        float swipeDx;
        int mode;
        int firstStart;
    };
    for (const Case c : {Case{0, MODE_STAGES, 0}, Case{3 * kE, MODE_HARDCORE, 1},
                         Case{3 * kE, MODE_WHITE, 0}, Case{-3 * kE, MODE_CASUAL_STEP, 0}}) {
        SCOPED_TRACE(c.mode);
        UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", c.firstStart);
        screenChanges().clear();
        open();
        seconds(1.5f);
        if (c.swipeDx != 0) {
            swipe(c.swipeDx);
            seconds(0.6f);
        }
        Node* button = c.mode == MODE_STAGES ? static_cast<Node*>(menu->getPlayButton())
                                             : menu->getModeButton(c.mode);
        tap(button);
        tap(button);  // a second tap while the panel slides
        seconds(0.2f);
        EXPECT_TRUE(screenChanges().empty()) << "before the panel is gone";
        if (c.mode >= MODE_WHITE && c.mode <= MODE_CASUAL) {
            // Only once the tutorial is behind the player do the endless buttons fade too.
            EXPECT_EQ(button->getOpacity() == 255, c.firstStart == 1);
        }
        seconds(0.4f);
        ASSERT_EQ(screenChanges().size(), 1u);
        EXPECT_EQ(screenChanges()[0].first, SCREEN_GAME);
        EXPECT_EQ(screenChanges()[0].second, c.mode);
        menu = nullptr;
    }
}

TEST_F(QvMainMenuTest, TutorialKeepsItsSelectorTextOnScreenAndTapsThroughBothSteps) {
    open();
    RefPtr<QvTutorialLayer> tutorial = QvTutorialLayer::create();
    ASSERT_TRUE(tutorial);
    tutorial->addSelecterStageRect({715, 300, 20, 20});  // at the right edge
    // The other three are never registered: (0, 0, 0, 0).
    menu->addChild(tutorial.get(), QvMainMenu::kTutorialZOrder);
    frames(2);  // a tap during the fade-in already goes on
    EXPECT_LT(tutorial->getOverlay()->getOpacity(), 255);
    tapAt({360, 640});
    ASSERT_EQ(tutorial->getStep(), 2);
    LabelTTF* text4 = tutorial->getText(4);
    ASSERT_TRUE(text4);
    const float w = text4->getContentSize().width;
    EXPECT_LE(text4->getPositionX() + 0.7f * w, 720.0f);
    EXPECT_GE(text4->getPositionX() - 0.7f * w, 0.0f);
    EXPECT_EQ(tutorial->getText(3)->getPosition(), Vec2(0, -1.1f * kE));
    tapAt({360, 640});
    EXPECT_FALSE(tutorial->getParent());
}

}  // namespace
