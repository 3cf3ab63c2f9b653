// The keys' focus: the spatial choice of the next widget on small layouts,
// the reading order Tab follows, what may take the focus on a running
// screen, a trap keeping it and giving it back, and a press being a tap at
// the widget's centre through the touch dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "FrameFixture.h"
#include "input/TouchDispatcher.h"
#include "scene/DrawNode.h"
#include "scene/Layer.h"
#include "ui/Control.h"
#include "ui/FocusModel.h"

using namespace eng;
using Dir = FocusModel::Direction;

namespace {

// A menu of five, the middle one wider:
//
//        [0]
//   [1]  [ 2 ]  [3]
//             [4]      (4 is low and to the right, half under 3)
const std::vector<Rect> kMenu = {
    {300, 900, 120, 60},  // 0 top
    {60, 600, 120, 60},   // 1 left
    {260, 600, 200, 60},  // 2 middle
    {560, 600, 120, 60},  // 3 right
    {520, 420, 120, 60},  // 4 low right
};

TEST(FocusChoice, TheNearestWidgetThatWayIsChosen) {
    const struct {
        int from;
        Dir d;
        int want;
    } cases[] = {
        {2, Dir::Up, 0},    {2, Dir::Left, 1}, {2, Dir::Right, 3},
        {2, Dir::Down, 4},  {0, Dir::Down, 2},  // straight below beats the nearer-looking sides
        {1, Dir::Right, 2}, {3, Dir::Left, 2}, {4, Dir::Up, 3},     // above it beats up and aside
        {1, Dir::Left, -1}, {0, Dir::Up, -1},  {4, Dir::Down, -1},  // nothing that way
        {4, Dir::Left, 2},  // no box is level: the nearest across the gap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " dir " << static_cast<int>(c.d));
        EXPECT_EQ(FocusModel::nearest(kMenu, c.from, c.d), c.want);
    }
    EXPECT_EQ(FocusModel::nearest(kMenu, 7, Dir::Up), -1);  // no such box
}

TEST(FocusChoice, ReadingOrderIsRowsTopToBottomThenLeftToRight) {
    EXPECT_EQ(FocusModel::readingOrder(kMenu), (std::vector<int>{0, 1, 2, 3, 4}));
    // A row whose boxes are not quite level still reads left to right; a box
    // under the row's first one starts the next row.
    const std::vector<Rect> ragged = {
        {400, 500, 100, 100},  // 0 right, a little lower
        {100, 530, 100, 100},  // 1 left, highest
        {100, 380, 100, 100},  // 2 next row
    };
    EXPECT_EQ(FocusModel::readingOrder(ragged), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(FocusModel::readingOrder({}).empty());
}

TEST(FocusChoice, TheCentralWidgetIsTheOneHoldingTheCentreOrNearestIt) {
    const Vec2 centre{360, 640};
    EXPECT_EQ(FocusModel::central(kMenu, centre), 2);
    // A big area holding the centre beats a small button whose centre is nearer.
    const std::vector<Rect> dialog = {{330, 560, 60, 60}, {0, 600, 720, 680}};
    EXPECT_EQ(FocusModel::central(dialog, centre), 1);
    // Two at the same distance: the first (in reading order, as the model lists them).
    const std::vector<Rect> popup = {{300, 700, 120, 60}, {300, 520, 120, 60}};
    EXPECT_EQ(FocusModel::central(popup, centre), 0);
    EXPECT_EQ(FocusModel::central({}, centre), -1);
}

// A widget that counts the fingers that reach it.
class Pad : public Control {
public:
    static Pad* make(Node* parent, Rect box) {
        auto* pad = new Pad();
        pad->init();
        pad->autorelease();
        pad->setContentSize(box.size);
        pad->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        parent->addChild(pad);
        return pad;
    }
    bool onTouchBegan(Touch* t) override {
        if (!isTouchInside(t)) return false;
        ++downs;
        at = t->getLocation();
        return true;
    }
    void onTouchEnded(Touch*) override { ++ups; }
    int downs = 0, ups = 0;
    Vec2 at;
};

// A popup: a full-screen layer that swallows every touch outside its own buttons.
class Popup : public Layer, public FocusTrap {
public:
    static Popup* make(Node* parent) {
        auto* p = new Popup();
        p->init();
        p->autorelease();
        p->setTouchPriority(INT_MIN + 1);
        p->setSwallowsTouches(true);
        p->setTouchEnabled(true);
        parent->addChild(p, 10);
        return p;
    }
    bool onTouchBegan(Touch* t) override {
        for (Node* child : getChildren())
            if (child->getBoundingBox().containsPoint(t->getLocation())) return false;
        ++taps;
        return true;
    }
    bool trapsFocus() const override { return !closing; }
    bool closing = false;
    int taps = 0;
};

class FocusScreen : public qvtest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        focus().reset();
        for (const Rect& box : kMenu) pads.push_back(Pad::make(scene, box));
        frames(1);
    }
    void TearDown() override {
        focus().reset();
        FrameFixture::TearDown();
    }
    static FocusModel& focus() { return FocusModel::getInstance(); }
    DrawNode* ring() const {
        for (Node* child : scene->getChildren())
            if (auto* d = dynamic_cast<DrawNode*>(child); d && d->isVisible()) return d;
        return nullptr;
    }
    std::vector<Pad*> pads;
};

TEST_F(FocusScreen, OnlyWhatAFingerCouldPressTakesTheFocus) {
    pads[0]->setVisible(false);
    pads[1]->setEnabled(false);
    pads[3]->setOpacity(0);
    pads[4]->setPositionX(900);  // off the screen
    std::vector<FocusModel::Item> items = focus().items(scene);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].node, pads[2]);
    // Out of the touch dispatcher (touches off) is out of the focus too.
    pads[2]->setTouchEnabled(false);
    EXPECT_TRUE(focus().items(scene).empty());
    EXPECT_EQ(focus().focused(), nullptr);
    EXPECT_FALSE(focus().move(Dir::Up));
}

TEST_F(FocusScreen, TheFirstKeyShowsTheRingThenKeysMoveAndPress) {
    // The focus starts on the widget at the centre, unseen.
    EXPECT_EQ(focus().focused(), pads[2]);
    EXPECT_FALSE(focus().isShown());
    EXPECT_FALSE(focus().pressDown());  // a blind press only shows the ring
    EXPECT_EQ(pads[2]->downs, 0);
    EXPECT_TRUE(focus().isShown());
    ASSERT_TRUE(ring());
    EXPECT_FALSE(ring()->isEmpty());

    EXPECT_TRUE(focus().move(Dir::Up));
    EXPECT_EQ(focus().focused(), pads[0]);
    EXPECT_TRUE(focus().next(false));  // Tab: 0 -> 1
    EXPECT_EQ(focus().focused(), pads[1]);
    EXPECT_TRUE(focus().next(true));  // Shift+Tab back
    EXPECT_TRUE(focus().next(true));  // and wrapping round
    EXPECT_EQ(focus().focused(), pads[4]);

    // A press is a finger down and up at the widget's centre.
    EXPECT_TRUE(focus().pressDown());
    EXPECT_EQ(pads[4]->downs, 1);
    EXPECT_EQ(pads[4]->ups, 0);
    EXPECT_TRUE(focus().pressUp());
    EXPECT_EQ(pads[4]->ups, 1);
    EXPECT_NEAR(pads[4]->at.x, 580, 1e-3);
    EXPECT_NEAR(pads[4]->at.y, 450, 1e-3);
    EXPECT_EQ(TouchDispatcher::getInstance().activeTouchCount(), 0u);

    // The ring follows a widget that moves, and goes when a finger takes over.
    pads[4]->setPositionY(200);
    frames(1);
    ASSERT_TRUE(ring());
    float lowest = 1e9f;
    for (const auto& v : ring()->vertices()) lowest = std::min(lowest, v.pos.y);
    EXPECT_LT(lowest, 200 - 30);
    focus().hide();
    EXPECT_FALSE(ring());
}

TEST_F(FocusScreen, APopupKeepsTheFocusAndGivesItBackWhenItCloses) {
    focus().setKeyboardInUse(true);
    focus().move(Dir::Right);  // shows the ring on 2
    focus().move(Dir::Right);
    ASSERT_EQ(focus().focused(), pads[3]);

    Popup* popup = Popup::make(scene);
    Pad* yes = Pad::make(popup, {260, 700, 200, 60});
    Pad* no = Pad::make(popup, {260, 500, 200, 60});
    frames(1);
    // Opened while the keys are in use: the ring is on the popup at once.
    EXPECT_TRUE(focus().isTrapOpen());
    EXPECT_TRUE(focus().isShown());
    EXPECT_EQ(focus().focused(), yes);
    for (Dir d : {Dir::Left, Dir::Right, Dir::Up}) {
        focus().move(d);
        EXPECT_EQ(focus().focused(), yes);  // nothing outside the popup
    }
    focus().next(false);
    EXPECT_EQ(focus().focused(), no);
    focus().next(false);
    EXPECT_EQ(focus().focused(), yes);
    focus().move(Dir::Down);
    focus().pressDown();
    focus().pressUp();
    EXPECT_EQ(no->ups, 1);
    EXPECT_EQ(popup->taps, 0);

    // Closing: the popup lets go at once (while it fades), and the widget
    // focused before it has the focus again.
    popup->closing = true;
    EXPECT_FALSE(focus().isTrapOpen());
    EXPECT_EQ(focus().focused(), pads[3]);
    popup->closing = false;
    EXPECT_EQ(focus().focused(), yes);
    popup->removeFromParent();
    frames(1);
    EXPECT_EQ(focus().focused(), pads[3]);
}

TEST_F(FocusScreen, APressInATrapWithoutWidgetsTapsTheTrap) {
    Popup* overlay = Popup::make(scene);
    frames(1);
    EXPECT_EQ(focus().focused(), nullptr);
    EXPECT_TRUE(focus().pressDown());
    focus().pressUp();
    EXPECT_EQ(overlay->taps, 1);
    for (Pad* pad : pads) EXPECT_EQ(pad->downs, 0);
}

TEST_F(FocusScreen, ATargetOfItsOwnTakesArrowsAsAFingersRoad) {
    // A slider: the arrows across it drag a finger; along the other axis they move on.
    class Slider : public Pad, public FocusTarget {
    public:
        bool canTakeFocus() const override { return true; }
        Rect focusBox() const override { return {200, 200, 320, 40}; }
        std::vector<Vec2> focusRoad(int dx, int) const override {
            if (dx == 0) return {};
            return {{360, 220}, {360.0f + 50 * dx, 220}};
        }
        void onTouchMoved(Touch* t) override { moved = t->getLocation(); }
        Vec2 moved;
    };
    auto* slider = new Slider();
    slider->init();
    slider->autorelease();
    slider->setContentSize({720, 1280});
    slider->setAnchorPoint({0, 0});
    slider->setPosition(0, 0);
    scene->addChild(slider);
    frames(1);
    focus().move(Dir::Down);  // shows the ring on 2
    focus().move(Dir::Down);  // the slider straight below beats 4 off to the side
    ASSERT_EQ(focus().focused(), slider);
    focus().move(Dir::Left);
    EXPECT_EQ(slider->downs, 1);
    EXPECT_EQ(slider->ups, 1);
    EXPECT_NEAR(slider->moved.x, 310, 1e-3);
    EXPECT_EQ(focus().focused(), slider);
    focus().move(Dir::Up);
    EXPECT_EQ(focus().focused(), pads[4]);
}

}  // namespace
