/*
 * Drives a toggle button with touches sent through the real dispatcher and checks what comes out:
 * control events in order, target callbacks, the toggle, the tint and the off overlay. Letters
 * passed to play() become touches at one point on the button and one far from it. The target
 * counts three kinds of callback, while the recorder hears every control event, so drags and
 * cancels can be checked too. The toggle flips at the press, and tests that reuse the button set
 * it back on before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "QvToggleButton.h"
#include "WidgetsFixture.h"

using namespace eng;
using namespace eng::ControlEvent;
using qvtest::EventRecorder;
using qvtest::WidgetsFixture;

namespace {
// The centre of the 720 × 1280 window, where SetUp puts the button; kFar lies well outside it.
constexpr Vec2 kAt{360, 640};
constexpr Vec2 kFar{20, 20};

struct Target : Ref {
    int upInside = 0, down = 0, upOutside = 0;
    void onUpInside(Ref*, unsigned) { ++upInside; }
    void onDown(Ref*, unsigned) { ++down; }
    void onUpOutside(Ref*, unsigned) { ++upOutside; }
};
}  // namespace

class QvToggleButtonTest : public WidgetsFixture {
protected:
    // The base SetUp goes first: it makes the scene the button is added to and clears the
    // dispatcher of earlier handlers.
    void SetUp() override {
        WidgetsFixture::SetUp();
        target = RefPtr<Target>::adopt(new Target());
        // The three callbacks go in the order up inside, down, up outside.
        button = QvToggleButton::create(
            target.get(), "sound_btn_on.png", cccontrol_selector(&Target::onUpInside),
            cccontrol_selector(&Target::onDown), cccontrol_selector(&Target::onUpOutside));
        ASSERT_TRUE(button);
        button->setPosition(kAt);
        scene->addChild(button.get());
        recorder = RefPtr<EventRecorder>::adopt(new EventRecorder());
        recorder->listen(button.get());
    }
    // "d", "i", "o", "u", "U", "c": down inside, move inside, move outside, up
    // inside, up outside, cancel.
    void play(const std::string& steps) {
        // Each step goes on from the last, so a string starts with 'd' and ends with a release or
        // a cancel; otherwise touch 1 is still down for the next one. The cancel names id 1
        // because down, move and up use it by default.
        for (char s : steps) {
            if (s == 'd') down(kAt);
            if (s == 'i') move(kAt + Vec2{2, 1});
            if (s == 'o') move(kFar);
            if (s == 'u') up(kAt);
            if (s == 'U') up(kFar);
            if (s == 'c') TouchDispatcher::getInstance().cancelTouch(1);
        }
    }

    RefPtr<Target> target;
    RefPtr<QvToggleButton> button;
    RefPtr<EventRecorder> recorder;
};

TEST_F(QvToggleButtonTest, IsTheIconWithAFifthOfItsWidthEachSideAndCentred) {
    Sprite* icon = button->getIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(button->getChildByTag(QvToggleButton::kIconTag), icon);
    const Size w = icon->getContentSize();
    // Each half is cut to a whole number, so the doubled width may fall short by almost 2. An icon
    // 101 wide gives an origin of 60 and a width of 120, against 121.2.
    EXPECT_EQ(button->getHorizontalOrigin(), static_cast<int>(w.width * 0.6f));
    EXPECT_EQ(button->getVerticalMargin(), static_cast<int>(w.height * 0.5f));
    EXPECT_FLOAT_EQ(button->getContentSize().width, 2 * button->getHorizontalOrigin());
    EXPECT_NEAR(button->getContentSize().width, 1.2f * w.width, 2.01);
    EXPECT_NEAR(button->getContentSize().height, w.height, 1.01);
    EXPECT_FLOAT_EQ(icon->getPositionX(), button->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(icon->getPositionY(), button->getContentSize().height / 2);
    EXPECT_TRUE(button->getTogleStateButton());
    EXPECT_EQ(button->getState(), ControlState::Normal);
    // A picture that cannot be found gives null, not a button without an icon.
    EXPECT_EQ(QvToggleButton::create(target.get(), "no_such_picture.png", nullptr), nullptr);
}

// In "dooU" the first move out is DragExit, the second, already outside, is DragOutside, and the
// release there is TouchUpOutside. A cancel reaches neither of the up callbacks.
TEST_F(QvToggleButtonTest, ControlEventsFollowTheFingerAndTheToggleFlipsAtThePress) {
    struct Case {
        const char* steps;
        std::vector<unsigned> events;
        int upInside, upOutside;
    } cases[] = {
        {"du", {TouchDown, TouchUpInside}, 1, 0},
        {"diiu", {TouchDown, DragInside, DragInside, TouchUpInside}, 1, 0},
        {"dooU", {TouchDown, DragExit, DragOutside, TouchUpOutside}, 0, 1},
        {"doiu", {TouchDown, DragExit, DragEnter, TouchUpInside}, 1, 0},
        {"doU", {TouchDown, DragExit, TouchUpOutside}, 0, 1},
        {"dU", {TouchDown, TouchUpOutside}, 0, 1},
        {"dic", {TouchDown, DragInside, TouchCancel}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Each case leaves the toggle off; without this the next press would turn it on and the
        // checks below would fail.
        button->setTogleStateButton(true);
        recorder->events.clear();
        target->upInside = target->down = target->upOutside = 0;
        // The press is played alone so that the held state can be checked; steps + 1 then skips
        // the 'd' that each case starts with.
        play("d");
        // Flipped at the press, highlighted while held.
        EXPECT_FALSE(button->getTogleStateButton());
        EXPECT_EQ(button->getControlState(), ControlState::Highlighted);
        EXPECT_EQ(target->down, 1);
        play(c.steps + 1);
        EXPECT_EQ(recorder->events, c.events);
        EXPECT_EQ(target->upInside, c.upInside);
        EXPECT_EQ(target->upOutside, c.upOutside);
        // Whatever the release, the toggle stays flipped and the state follows it.
        EXPECT_FALSE(button->getTogleStateButton());
        // Off is shown as the Disabled control state, but the button still takes presses, as the
        // last press of this test shows. That differs from setEnabled(false), which refuses them.
        EXPECT_EQ(button->getControlState(), ControlState::Disabled);
        EXPECT_EQ(button->getState(), ControlState::Disabled);
        EXPECT_FALSE(button->isPushed());
        EXPECT_FALSE(button->isHighlighted());
    }
    // A second press flips it back on.
    play("du");
    EXPECT_TRUE(button->getTogleStateButton());
    EXPECT_EQ(button->getControlState(), ControlState::Normal);
}

TEST_F(QvToggleButtonTest, PressesItDoesNotTakeGoOnToTheHandlersBehind) {
    // The counter sits behind the button, so it hears a touch just when the button has let it
    // pass.
    listenBehind();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Vec2 at;
        bool taken;
    } cases[] = {
        {"missed", [] {}, kFar, false},
        {"disabled", [&] { button->setEnabled(false); }, kAt, false},
        {"invisible", [&] { button->setVisible(false); }, kAt, false},
        // Only its own visibility counts, and a transparent button still takes presses.
        {"hidden parent",
         [&] {
             Node* holder = Node::create();
             scene->addChild(holder);
             button->removeFromParent();
             holder->addChild(button.get());
             holder->setVisible(false);
         },
         kAt, true},
        {"transparent", [&] { button->setOpacity(0); }, kAt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The button may be under the scene or under the hidden holder here. The fixture's own
        // reference keeps it alive while it has no parent.
        button->removeFromParent();
        button->setEnabled(true);
        button->setVisible(true);
        button->setOpacity(255);
        button->setTogleStateButton(true);
        scene->addChild(button.get());
        // Arranged after the reset, which would otherwise undo the case's change before the tap.
        c.arrange();
        behind.began = 0;
        recorder->events.clear();
        tap(c.at);
        EXPECT_EQ(behind.began, c.taken ? 0 : 1);
        // The toggle was set on above, so it reads off only if the press was taken.
        EXPECT_EQ(button->getTogleStateButton(), !c.taken);
        EXPECT_EQ(recorder->events.empty(), !c.taken);
    }
}

TEST_F(QvToggleButtonTest, TintOnPressGreysTheIconInsteadOfZooming) {
    Sprite* icon = button->getIcon();
    // Without it: the engine's zoom, the icon untouched.
    play("d");
    EXPECT_FLOAT_EQ(button->getScale(), ControlButton::kZoomScale);
    EXPECT_EQ(icon->getColor(), Color3B::white());
    play("u");
    EXPECT_FLOAT_EQ(button->getScale(), 1);

    button->setNewTouchEffect();
    const Color3B grey{150, 150, 150};
    struct Step {
        // The steps form one running sequence, each played on the state the last one left. The
        // tint follows the finger out and back in, and both a release and a cancel clear it.
        char step;
        Color3B icon;
    } steps[] = {{'d', grey}, {'o', Color3B::white()}, {'i', grey}, {'u', Color3B::white()},
                 {'d', grey}, {'c', Color3B::white()}};
    for (const Step& s : steps) {
        play(std::string(1, s.step));
        EXPECT_EQ(icon->getColor(), s.icon) << s.step;
        EXPECT_FLOAT_EQ(button->getScale(), 1) << s.step;
    }
    button->setColor({10, 130, 202});
    // A colour set on the button is passed on to its icon.
    EXPECT_EQ(icon->getColor(), (Color3B{10, 130, 202}));
}

TEST_F(QvToggleButtonTest, OffOverlayShowsExactlyWhileTheToggleIsOff) {
    button->addDisableState();
    Sprite* overlay = button->getOffOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getZOrder(), 2);
    EXPECT_FLOAT_EQ(overlay->getPositionX(), button->getContentSize().width / 2);
    EXPECT_FALSE(overlay->isVisible());
    play("dU");  // released outside: the toggle flipped all the same
    EXPECT_FALSE(button->getTogleStateButton());
    EXPECT_TRUE(overlay->isVisible());
    play("du");
    EXPECT_FALSE(overlay->isVisible());
    // The setter moves the overlay and the control state just as a press does.
    button->setTogleStateButton(false);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(button->getControlState(), ControlState::Disabled);
    button->setTogleStateButton(true);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(button->getControlState(), ControlState::Normal);

    button->setOpacity(90);
    // The overlay is hidden by now but must take the opacity too, or it would show at full
    // strength at the next switch to off.
    for (Node* child : button->getChildren()) EXPECT_EQ(child->getOpacity(), 90);
}
