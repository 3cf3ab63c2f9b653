/*
 * Opens a pause popup over a small play screen and follows it until it is gone. Opening puts a
 * cover over the game, takes the game layer off the touch dispatcher and flies two buttons in. A
 * tap on one gives the game its touches back at once, fades the cover out, and calls the game's
 * member function when the cover has been removed. The fixture looks up the cover and its buttons
 * by tag, so the lookups give null once the popup is gone. The last test calls the blocks directly
 * and reads the log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "LocalizedString.h"
#include "ModalAlert.h"
#include "ModalCloseAndCallBlock.h"
#include "ModalCoverLayer.h"
#include "ModalTags.h"
#include "ModalWhenDoneBlock.h"
#include "QvButtonWithFrame.h"
#include "QvToggleButton.h"
#include "WidgetsFixture.h"
#include "base/Log.h"

using namespace eng;
using qvtest::WidgetsFixture;

namespace {
// A play screen: a layer at the screen's centre that takes touches, with the
// two member functions the popup calls.
struct GameLayer : Layer {
    // The layer is left to the autorelease pool, so the caller must take a reference or add it to
    // a parent before a frame runs.
    static GameLayer* create() {
        auto* l = new GameLayer();
        l->init();
        l->autorelease();
        l->setTouchEnabled(true);
        l->setPosition(360, 640);
        return l;
    }
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    void exitToMenu() { ++exits; }
    void resume() { ++resumes; }
    int touches = 0, exits = 0, resumes = 0;
};

Vec2 centreOf(Node* n) {
    return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
}
}  // namespace

class ModalAlertTest : public WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        newGame();
    }
    // Also called between cases: the old layer leaves the scene before it is replaced, so the
    // counters start at 0 and one game hears the taps.
    void newGame() {
        if (game) game->removeFromParent();
        game = GameLayer::create();
        scene->addChild(game.get());
        gameButton = QvToggleButton::create(nullptr, "pause.png", nullptr);
        gameButton->setPosition(0, -500);  // (360, 140) on the screen
        game->addChild(gameButton.get());
    }
    void pause() {
        ModalAlert::pause(game.get(), "", callfunc_selector(&GameLayer::exitToMenu),
                          callfunc_selector(&GameLayer::resume), false);
    }
    ModalCoverLayer* cover() const {
        return dynamic_cast<ModalCoverLayer*>(game->getChildByTag(modal::kCoverTag));
    }
    // Goes from cover to container to button and gives null if a link is absent. centreOf() needs
    // a real node, so look a button up while the popup is still there.
    Node* button(int tag) const {
        Node* container = cover() ? cover()->getChildByTag(modal::kContainerTag) : nullptr;
        return container ? container->getChildByTag(tag) : nullptr;
    }

    RefPtr<GameLayer> game;
    RefPtr<QvToggleButton> gameButton;
};

TEST_F(ModalAlertTest, CoverDarkensTheGameAndTheButtonsFlyInToTheCentre) {
    auto& touches = TouchDispatcher::getInstance();
    ASSERT_TRUE(touches.isRegistered(game.get()));
    pause();
    ModalCoverLayer* c = cover();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getZOrder(), INT_MAX);
    // The game layer's origin is at the screen's centre, so the cover is shifted back by half of
    // 720 x 1280 to start at the corner.
    EXPECT_EQ(c->getPosition(), (Vec2{-360, -640}));
    EXPECT_EQ(c->getContentSize(), (Size{720, 1280}));
    EXPECT_EQ(c->getColor(), (Color3B{20, 20, 20}));
    EXPECT_EQ(c->getOpacity(), 0);
    EXPECT_TRUE(touches.isRegistered(c));
    EXPECT_FALSE(touches.isRegistered(game.get()));

    auto* exit = dynamic_cast<QvButtonWithFrame*>(button(modal::kExitButtonTag));
    auto* resume = dynamic_cast<QvButtonWithFrame*>(button(modal::kResumeButtonTag));
    ASSERT_TRUE(exit && resume);
    EXPECT_STREQ(exit->getLable()->getString(), LocalizedString("EXIT_TO_MENU"));
    EXPECT_STREQ(resume->getLable()->getString(), LocalizedString("RESUME"));
    EXPECT_EQ(exit->getLable()->getColor(), (Color3B{254, 58, 76}));
    EXPECT_EQ(resume->getLable()->getColor(), (Color3B{153, 217, 47}));
    EXPECT_EQ(exit->getLable()->getFrontLabel()->getFontSize(), 45);  // E / 2 with E = 90
    // The button centres end up 1.2 button heights above and below the middle, with the fraction
    // cut: a height of 84 would give 100.8, so 100.
    const float l = std::trunc(exit->getContentSize().height * 1.2f);
    EXPECT_GT(centreOf(resume).y, 1280);  // above the top edge

    frames(32);
    EXPECT_EQ(c->getOpacity(), 180);
    EXPECT_NEAR(centreOf(exit).x, 360, 0.5);
    EXPECT_NEAR(centreOf(exit).y, 640 - l, 0.5);
    EXPECT_NEAR(centreOf(resume).x, 360, 0.5);
    EXPECT_NEAR(centreOf(resume).y, 640 + l, 0.5);

    // A second pause on the same screen keeps the one popup.
    LogCapture log;
    pause();
    EXPECT_TRUE(log.contains("already shown"));
    int covers = 0;
    for (Node* child : game->getChildren()) covers += child->getTag() == modal::kCoverTag;
    EXPECT_EQ(covers, 1);
}

TEST_F(ModalAlertTest, SwallowsTouchesOnTheGameThenClosesAndCallsResumeWhenGone) {
    listenBehind();
    auto& touches = TouchDispatcher::getInstance();
    // Counted before the popup opens; the same numbers after the closing show that it left no
    // handler and no child behind.
    const std::size_t handlersBefore = touches.delegateCount();
    const std::size_t childrenBefore = game->getChildrenCount();
    pause();
    frames(32);
    // Taken while the popup is up, as cover() and button() find nothing later. Weak pointers do
    // not keep the nodes alive, so they can show the release.
    WeakPtr<Node> coverAlive(cover()), exitAlive(button(modal::kExitButtonTag)),
        resumeAlive(button(modal::kResumeButtonTag));

    // Anywhere but the popup's buttons: the game, its button, the gap between
    // the two popup buttons, the corners.
    for (Vec2 p : {Vec2{10, 10}, Vec2{360, 140}, Vec2{360, 640}, Vec2{710, 1270}}) {
        tap(p);
        EXPECT_EQ(game->touches, 0) << p.x << "," << p.y;
    }
    // The toggle begins in the true state and a tap flips it, so true here means that the tap at
    // (360, 140) did not reach it.
    EXPECT_TRUE(gameButton->getTogleStateButton());
    EXPECT_EQ(behind.began, 0);

    tap(centreOf(button(modal::kResumeButtonTag)));
    EXPECT_TRUE(touches.isRegistered(game.get()));  // at the start of the closing
    // The closing takes more than 28 frames and at most 32. At 28 the cover is almost clear but
    // still there, and resume() has to wait; at 32 the cover is removed and resume() has run.
    frames(28);
    EXPECT_EQ(game->resumes, 0);
    EXPECT_TRUE(coverAlive.get());
    EXPECT_LT(cover()->getOpacity(), 30);
    frames(4);
    EXPECT_EQ(game->resumes, 1);
    EXPECT_EQ(game->exits, 0);
    EXPECT_FALSE(cover());
    EXPECT_EQ(game->getChildrenCount(), childrenBefore);
    EXPECT_EQ(touches.delegateCount(), handlersBefore);
    // Leaving the tree and being freed are checked apart: one more frame lets references held
    // until the pool's drain go.
    frames(1);
    EXPECT_FALSE(coverAlive.get());
    EXPECT_FALSE(exitAlive.get());
    EXPECT_FALSE(resumeAlive.get());

    // The game takes its touches as before.
    tap({10, 10});
    EXPECT_EQ(game->touches, 1);
    frames(60);
    EXPECT_EQ(game->resumes, 1);
}

TEST_F(ModalAlertTest, OnlyTheFirstTapCallsItsMemberFunctionAndOnlyOnce) {
    const int E = modal::kExitButtonTag, R = modal::kResumeButtonTag;
    // framesBetween stays below the 28 frames that a closing outlasts, so the second button is
    // still there to tap. With 0, both taps land before another frame has run.
    struct Case {
        const char* what;
        int first, second;
        int framesBetween;
        int exits, resumes;
    } cases[] = {
        {"resume twice in one frame", R, R, 0, 0, 1},
        {"resume and exit in one frame", R, E, 0, 0, 1},
        {"exit and resume in one frame", E, R, 0, 1, 0},
        {"exit, then exit again while closing", E, E, 10, 1, 0},
        {"resume, then exit while closing", R, E, 20, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGame();
        pause();
        frames(32);
        tap(centreOf(button(c.first)));
        frames(c.framesBetween);
        ASSERT_TRUE(button(c.second));
        tap(centreOf(button(c.second)));
        frames(60);
        EXPECT_EQ(game->exits, c.exits);
        EXPECT_EQ(game->resumes, c.resumes);
        EXPECT_FALSE(cover());
    }
}

TEST_F(ModalAlertTest, TheGameHasItsTouchesBackForTheWholeOfTheClosing) {
    pause();
    frames(32);
    tap(centreOf(button(modal::kExitButtonTag)));
    frames(5);
    tap({10, 10});
    tap({360, 140});
    EXPECT_EQ(game->touches, 2);  // it hears without swallowing, as before the pause
    EXPECT_FALSE(gameButton->getTogleStateButton());  // the game's own button works again
    frames(40);
    EXPECT_EQ(game->exits, 1);
}

TEST_F(ModalAlertTest, BlocksCheckTheirOptionsAndLogWhatIsWrong) {
    LogCapture log;
    EXPECT_EQ(ModalCloseAndCallBlock::closeAndCallBlockWithOptions(nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(ModalWhenDoneBlock::whenDone(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("Assertion failed in checkBlockOptions"));
    EXPECT_TRUE(log.contains("no cover"));

    log.clear();
    RefPtr<Node> notACover = Node::create();
    // Two mistakes in one call: the node is not the popup's cover, and a target comes without a
    // selector. Both must be logged.
    ModalWhenDoneBlock* block = ModalWhenDoneBlock::whenDone(notACover.get(), game.get(), nullptr);
    ASSERT_TRUE(block);  // logged, attached all the same
    EXPECT_EQ(block->getParent(), notACover.get());
    EXPECT_TRUE(log.contains("a target and a selector go together"));
    EXPECT_TRUE(log.contains("not the popup's cover"));

    // A block without a cover to close does nothing but say so.
    log.clear();
    RefPtr<ModalCloseAndCallBlock> loose;
    {
        ModalCoverLayer* c = ModalCoverLayer::create();
        c->setTag(modal::kCoverTag);
        // The RefPtr keeps the block alive when it is taken off its cover, so that Execute() can
        // be run without a cover as parent.
        loose = ModalCloseAndCallBlock::closeAndCallBlockWithOptions(c, nullptr, nullptr);
        ASSERT_TRUE(loose);
        loose->removeFromParent();
    }
    loose->Execute(nullptr, ControlEvent::TouchUpInside);
    EXPECT_TRUE(log.contains("not on the popup's cover"));
}
