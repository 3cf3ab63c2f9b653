/*
 * Plays scripted touches of one finger through the touch dispatcher to a button in a scene and
 * compares the control events that come out with the expected list. A recorder registered for all
 * events notes them in order, and the button's highlight, scale and state are read between steps.
 * The rest covers who gets a touch when the button refuses it, targets that go away, and a layout
 * that follows title and margins. The dispatcher is a singleton, so the fixture clears it on both
 * sides of a test.
 */
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "input/TouchDispatcher.h"
#include "scene/LabelTTF.h"
#include "ui/ControlButton.h"

using namespace nodestest;

namespace {
// Notes each event in the order it arrives, then runs the optional hook, which lets a test change
// the scene in the middle of a send.
struct Recorder : Ref {
    std::vector<unsigned> events;
    std::function<void(Ref*)> also;
    void onEvent(Ref* sender, unsigned event) {
        events.push_back(event);
        if (also) also(sender);
    }
};

// Hears whatever reaches priority 5.
struct Behind : TouchDelegate {
    // Counts the touches offered to it and claims each one by returning true. A count that stays
    // put therefore shows that somebody earlier swallowed the touch.
    int began = 0;
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
};

// An image button that keeps its icon centred whenever the margins change, the
// way the game's own buttons do it.
struct IconButton : ControlButton {
    static IconButton* create(Node* icon) {
        auto* b = new IconButton();
        b->initWithBackgroundSprite(Scale9Sprite::create());
        b->icon = icon;
        b->addChild(icon);
        // The reference from new is handed to the pool, so whoever wants to keep the button must
        // retain it or add it to a parent before the pool is drained.
        b->autorelease();
        return b;
    }
    // The base class must go first, because it works out the new content size from the margins;
    // the icon is then placed at half of that size. In the other order it would be centred on the
    // old size.
    void setMargins(int marginH, int marginV) override {
        ControlButton::setMargins(marginH, marginV);
        const Size s = getContentSize();
        icon->setPosition(s.width / 2, s.height / 2);
    }
    Node* icon = nullptr;
};

using namespace ControlEvent;
}  // namespace

class ControlButtonTest : public NullScene {
protected:
    void SetUp() override {
        NullScene::SetUp();
        TouchDispatcher::getInstance().removeAllDelegates();
        bg = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::create(solid(kWhite, 10, 10), {0, 0, 10, 10}));
        button = ControlButton::create(LabelTTF::create("", "exo.ttf", 20), bg);
        button->setPreferredSize({100, 50});
        button->setPosition(200, 200);  // x 150…250, y 175…225
        // adopt() takes over the reference that new created. Adding another one instead would
        // leave the recorder alive after the test.
        recorder = RefPtr<Recorder>::adopt(new Recorder());
        button->addTargetWithActionForControlEvents(recorder.get(),
                                                    cccontrol_selector(&Recorder::onEvent), All);
        scene->addChild(button);
    }
    void TearDown() override {
        // Touches still under way are cancelled while the scene and its delegates exist; only then
        // are the delegates dropped and the scene taken down.
        TouchDispatcher::getInstance().cancelAllTouches();
        TouchDispatcher::getInstance().removeAllDelegates();
        NullScene::TearDown();
    }
    // "d x y", "m x y", "u x y", "c": down, move, up, cancel of finger 1.
    void script(const std::vector<std::tuple<char, float, float>>& steps) {
        auto& d = TouchDispatcher::getInstance();
        for (auto [kind, x, y] : steps) {
            if (kind == 'd') d.beginTouch(1, {x, y});
            if (kind == 'm') d.moveTouch(1, {x, y});
            if (kind == 'u') d.endTouch(1, {x, y});
            if (kind == 'c') d.cancelTouch(1);
        }
    }

    Scale9Sprite* bg = nullptr;
    ControlButton* button = nullptr;
    RefPtr<Recorder> recorder;
};

TEST_F(ControlButtonTest, TouchSequencesSendTheirEvents) {
    // The button's right edge is x = 250, which explains the long case: 210 is a move inside, 300
    // crosses the edge and sends DragExit alone, 310 is still out and sends DragOutside, and 240
    // comes back with DragEnter. A touch that goes down outside is not claimed, so moving onto the
    // button later sends nothing.
    struct Case {
        const char* name;
        std::vector<std::tuple<char, float, float>> steps;
        std::vector<unsigned> want;
    } cases[] = {
        {"tap", {{'d', 200, 200}, {'u', 200, 200}}, {TouchDown, TouchUpInside}},
        {"drag out and back",
         {{'d', 200, 200},
          {'m', 210, 200},
          {'m', 300, 200},
          {'m', 310, 200},
          {'m', 240, 200},
          {'u', 240, 200}},
         {TouchDown, DragInside, DragExit, DragOutside, DragEnter, TouchUpInside}},
        {"released outside",
         {{'d', 200, 200}, {'m', 400, 400}, {'u', 400, 400}},
         {TouchDown, DragExit, TouchUpOutside}},
        {"cancelled", {{'d', 200, 200}, {'c', 0, 0}}, {TouchDown, TouchCancel}},
        {"down outside", {{'d', 100, 100}, {'m', 200, 200}, {'u', 200, 200}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        script(c.steps);
        EXPECT_EQ(recorder->events, c.want);
        // Whatever way the touch ended, the button must be back at rest, or the next case would
        // start from a wrong state.
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isPushed());
        EXPECT_EQ(button->getScale(), 1.0f);
    }
}

TEST_F(ControlButtonTest, HighlightAndZoomFollowTheFinger) {
    script({{'d', 200, 200}});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getState(), ControlState::Highlighted);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    script({{'m', 400, 200}});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->getScale(), 1.0f);
    // Coming back inside and letting go also ends in the normal state. The zoom can be switched
    // off by itself, and the highlight then still follows the finger.
    script({{'m', 200, 200}, {'u', 200, 200}});
    EXPECT_EQ(button->getState(), ControlState::Normal);

    button->setZoomOnTouchDown(false);
    script({{'d', 200, 200}});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getScale(), 1.0f);
    script({{'u', 200, 200}});
}

TEST_F(ControlButtonTest, DisabledHiddenOrOffSceneButtonsRefuseAndSwallowedTouchesGoNoFurther) {
    Behind behind;
    // The larger number puts this listener behind the button, so it hears only what the button
    // lets through.
    TouchDispatcher::getInstance().addTargetedDelegate(&behind, 5, true);
    script({{'d', 200, 200}, {'u', 200, 200}});
    EXPECT_EQ(behind.began, 0);  // the button at priority 1 swallowed it

    button->setEnabled(false);
    EXPECT_EQ(button->getState(), ControlState::Disabled);
    script({{'d', 200, 200}, {'u', 200, 200}});
    button->setEnabled(true);
    scene->setVisible(false);
    script({{'d', 200, 200}, {'u', 200, 200}});
    scene->setVisible(true);
    EXPECT_EQ(recorder->events, (std::vector<unsigned>{TouchDown, TouchUpInside}));
    // One touch passed while the button was disabled and one while its scene was hidden. Hiding
    // the parent is enough; the button's own flag was never touched.
    EXPECT_EQ(behind.began, 2);

    // Leaving the scene unregisters; coming back registers again.
    RefPtr<ControlButton> keep(button);
    button->removeFromParent();
    EXPECT_FALSE(TouchDispatcher::getInstance().isRegistered(button));
    scene->addChild(button);
    EXPECT_TRUE(TouchDispatcher::getInstance().isRegistered(button));
    // The listener lives on this function's stack, so it must be unregistered before the function
    // returns; TearDown runs only after that.
    TouchDispatcher::getInstance().removeDelegate(&behind);
}

TEST_F(ControlButtonTest, RemovedAndDeadTargetsAreNotCalledAndAHandlerMayRemoveTheButton) {
    auto* dying = new Recorder();
    button->addTargetWithActionForControlEvents(dying, cccontrol_selector(&Recorder::onEvent),
                                                TouchUpInside);
    // The same target, action and event a second time must not lead to a second call.
    button->addTargetWithActionForControlEvents(dying, cccontrol_selector(&Recorder::onEvent),
                                                TouchUpInside);
    button->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(dying->events.size(), 1u);  // added once
    // This drops the last reference, which shows that the button does not keep its targets alive.
    // The tap below sends the same event again and must pass over the dead one.
    dying->release();
    // Removal works per event: the recorder no longer hears TouchDown but is still registered for
    // the others, so the tap leaves only TouchUpInside in its list.
    button->removeTargetWithActionForControlEvents(
        recorder.get(), cccontrol_selector(&Recorder::onEvent), TouchDown);
    recorder->events.clear();
    // The sender is taken out of the scene while it is still sending, so the button has to get
    // through the rest of its own touch handling after that.
    recorder->also = [](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); };
    script({{'d', 200, 200}, {'u', 200, 200}});
    EXPECT_EQ(recorder->events, (std::vector<unsigned>{TouchUpInside}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ControlButtonTest, BackgroundIsTheTitlePlusMarginsUnlessAPreferredSizeIsSet) {
    EXPECT_EQ(button->getContentSize(), (Size{100, 50}));
    LabelTTF* title = LabelTTF::create("Play", "exo.ttf", 30);
    Size t = title->getContentSize();
    ControlButton* b = ControlButton::create(title, Scale9Sprite::create());
    b->setMargins(20, 10);
    // Margins count on both sides: 20 and 10 add 40 to the title's width and 20 to its height. The
    // title sits in the middle of the result.
    EXPECT_EQ(b->getBackgroundSprite()->getContentSize(), (Size{t.width + 40, t.height + 20}));
    EXPECT_EQ(b->getContentSize(), (Size{t.width + 40, t.height + 20}));
    EXPECT_EQ(title->getPosition(), (Vec2{(t.width + 40) / 2, (t.height + 20) / 2}));

    // Titles and colours per state, the normal one standing in for the rest.
    b->setTitleForState("Pressed", ControlState::Highlighted);
    b->setTitleColorForState({255, 0, 0}, ControlState::Highlighted);
    // No title was set for the disabled state, so the normal one is returned. The label itself
    // changes only when the button changes state, as the highlight below shows.
    EXPECT_EQ(b->getTitleForState(ControlState::Disabled), "Play");
    b->setHighlighted(true);
    EXPECT_EQ(title->getString(), "Pressed");
    EXPECT_EQ(title->getColor(), (Color3B{255, 0, 0}));
    b->setHighlighted(false);
    EXPECT_EQ(title->getString(), "Play");

    // A button of the game that lays out its own parts hears every margin change,
    // also one made through the engine's type.
    IconButton* icon = IconButton::create(Node::create());
    // The cast makes the call go through the base type, so the icon is placed only if setMargins
    // is virtual. The width must be at least 2 * 30 = 60, whatever the content adds.
    static_cast<ControlButton*>(icon)->setMargins(30, 12);
    const Size is = icon->getContentSize();
    EXPECT_GE(is.width, 60);
    EXPECT_EQ(icon->icon->getPosition(), (Vec2{is.width / 2, is.height / 2}));

    // Creating a button without a title label gives null and not an empty button, so callers have
    // to check the result.
    EXPECT_EQ(ControlButton::create(nullptr, Scale9Sprite::create()), nullptr);
    ControlButton* text = ControlButton::create("OK", "exo.ttf", 20);
    ASSERT_TRUE(text);
    EXPECT_GT(text->getContentSize().width, 16);
}
