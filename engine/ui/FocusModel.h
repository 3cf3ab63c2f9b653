#pragma once
// Keyboard and gamepad focus over the running scene's widgets, for players
// without a finger or a mouse.
//
// What can take the focus is found afresh whenever it is asked: every control
// in a running scene that is shown (itself and every ancestor), not fully
// transparent, enabled, registered with the touch dispatcher and with its
// centre on the screen, and every FocusTarget that says it can. A FocusTrap
// (a popup, an overlay) shown over the screen keeps the focus inside it: only
// what lies in the topmost one counts. When a trap opens, the focus before it
// is kept and comes back when the trap closes.
//
// The arrows move the focus to the nearest widget in their direction, Tab to
// the next one in reading order (top to bottom, left to right in a row),
// wrapping. A press is a finger's touch down and up at the widget's centre
// through the touch dispatcher (or the platform's door for fingers), so the
// widget does exactly what a tap does and everything ahead of it in the
// dispatcher (a popup's cover) still has its say.
//
// The ring around the focused widget is drawn in the running scene, above
// everything else. It shows once the keys are used and hides when a finger
// (the mouse) takes over; the first key after that only shows it again.
#include <functional>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "input/TouchDispatcher.h"

namespace eng {

class Node;

// A node that keeps the focus inside itself while it is shown.
class FocusTrap {
public:
    virtual ~FocusTrap() = default;
    // A trap that is on its way out (a popup fading) lets the focus go.
    virtual bool trapsFocus() const { return true; }
};

// A widget that is not a control but takes the focus by rules of its own
// (a slider a finger drags).
class FocusTarget {
public:
    virtual ~FocusTarget() = default;
    virtual bool canTakeFocus() const = 0;
    // Its box on the screen.
    virtual Rect focusBox() const = 0;
    // The finger's road (down at the first point, through the others, up at
    // the last) that an arrow makes while the widget has the focus; empty
    // when the arrow should move the focus on instead.
    virtual std::vector<Vec2> focusRoad(int dx, int dy) const {
        (void)dx;
        (void)dy;
        return {};
    }
};

class FocusModel {
public:
    enum class Direction { Left, Right, Up, Down };
    using FingerPhase = TouchDispatcher::Phase;  // a press never cancels
    using FingerSink = std::function<void(FingerPhase phase, Vec2 at)>;

    // The touch id of the focus's finger (the mouse is 0, the board cursor 9).
    static constexpr int kFinger = 8;
    // The ring, above everything a screen puts in its scene.
    static constexpr int kRingZOrder = 0x7fffff00;

    static FocusModel& getInstance();

    // Where presses go: straight to the touch dispatcher unless set (the
    // desktop routes them through its input door, which records them).
    void setFingerSink(FingerSink sink) { sink_ = std::move(sink); }

    // Moves the focus; false when nothing could take it. With the ring hidden
    // the first call only shows it.
    bool move(Direction direction);
    bool next(bool backwards);
    // The finger goes down on the focused widget (or, in a trap without
    // widgets, on the trap itself: a tap on an overlay closes it) and comes
    // up at release. False when nothing was pressed.
    bool pressDown();
    bool pressUp();
    bool isPressing() const { return pressing_; }

    // A finger of another kind (the mouse) was used, or the board took the keys.
    void hide();
    bool isShown() const { return shown_; }
    // Whether the keys were used last: a trap that opens then shows the ring at once.
    void setKeyboardInUse(bool inUse);

    // The focused node after bringing the focus up to date with the screen.
    Node* focused();
    // Whether a trap keeps the focus on the running screen now.
    bool isTrapOpen();
    // Forgets everything (tests, a new run).
    void reset();

    // The items that can take the focus under `root` now, in reading order,
    // and the trap they lie in (null when none). For tests and the desktop.
    struct Item {
        Node* node;
        Rect box;  // on the screen
    };
    std::vector<Item> items(Node* root, Node** trap = nullptr) const;

    // The choices, apart from any scene: the index of the box nearest to box
    // `from` in `direction` (-1: none lies that way), and `boxes` indices in
    // reading order.
    static int nearest(const std::vector<Rect>& boxes, int from, Direction direction);
    static std::vector<int> readingOrder(const std::vector<Rect>& boxes);
    // The box nearest to the screen's centre (a box holding it is nearest),
    // where the focus lands on a screen or popup it was not on yet.
    static int central(const std::vector<Rect>& boxes, Vec2 centre);

    // Brings the focus up to date and redraws the ring (each frame).
    void tick();

private:
    FocusModel() = default;
    struct Saved {
        WeakPtr<Ref> trap;
        WeakPtr<Ref> focus;
        bool chosen;
    };
    void refresh(std::vector<Item>& list, Node*& trap);
    int indexOf(const std::vector<Item>& list, const Node* node) const;
    void focusOn(Node* node, bool chosen);
    void send(FingerPhase phase, Vec2 at);
    void placeRing(Node* scene, const Item* item);
    void ensureTicking();

    FingerSink sink_;
    WeakPtr<Ref> focus_;
    // The focus was chosen by the player, not found by the model: it stays
    // where it is; a found one follows the screen's centre while the screen
    // settles (a menu sliding in).
    bool chosen_ = false;
    WeakPtr<Ref> lastTrap_;
    std::vector<Saved> saved_;
    bool shown_ = false;
    bool keyboard_ = false;
    bool pressing_ = false;
    Vec2 pressAt_;
    WeakPtr<Ref> ring_;  // lives in the running scene
    RefPtr<Ref> ticker_;
};

}  // namespace eng
