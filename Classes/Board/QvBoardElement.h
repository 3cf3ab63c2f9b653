#pragma once
// What the board rules need of the sprite in one cell. QvElement implements it;
// the rules never see the sprite itself, so they can be played without a view.
// Every operation is called on the main thread by QvGameLogic.
#include "ElementPref.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "zelArray.h"

class QvBoardElement {
public:
    virtual ~QvBoardElement() = default;

    // --- state the rules read -------------------------------------------------

    // The ElementType of the shape; negative once the element is a zombie, and
    // then it matches nothing and cannot be touched.
    virtual int getElementType() const = 0;
    // BoostType shown on the element, BOOST_NONE (-1) for none.
    virtual int getBoostType() const = 0;
    // The tint (palette RGB of its colour) and its ColorType; copied into records.
    virtual eng::Color3B getElementColor() const = 0;
    virtual int getElementColorType() const = 0;
    // True from startDeadAnimation until the element has left the board. A dead
    // element still sits in its cell until the drop pass or a clear empties it.
    virtual bool isDead() const = 0;
    // Where the element sits on the board; the drop pass moves it by setting them.
    virtual int getColumn() const = 0;
    virtual int getRow() const = 0;
    virtual void setColumn(int column) = 0;
    virtual void setRow(int row) = 0;
    // The delay (in steps of 0.07 s) the next entry animation starts with.
    virtual void setTargetDelay(float delay) = 0;
    // Bookkeeping of the connected-group search, indexed by ElementData::Side.
    virtual bool getSideCheck(int side) const = 0;
    virtual void setSideCheck(int side, bool value) = 0;

    // --- operations -----------------------------------------------------------

    // Prepares a pooled element for a cell: all side checks true, not dead, not
    // selected, not a zombie, no boost, scale 1, no rotation, actions stopped;
    // shape from the pref. Colour: white in the white modes, a random colour of
    // the first `count` prefs of `prefs` in the hardcore modes, the pref's own
    // colour otherwise.
    virtual void init(int column, int row, const ElementPref& pref, int gameMode,
                      const zelArray<ElementPref>& prefs, int count) = 0;
    // Starts / stops the sparkle of a chain member. clearSelect leaves the
    // element on the board.
    virtual void setSelected() = 0;
    virtual void clearSelect() = 0;
    // The element is member `index` of a chain of `length`: tunes the sparkle.
    virtual void increaseVibration(int index, int length) = 0;
    // Shows boost `code` (BOOST_NONE hides it). Refused (false, nothing changes)
    // when the element already carries a boost and `force` is false; true when
    // it acted. `animate` pops the overlay.
    virtual bool setBoost(int code, bool force, bool animate) = 0;
    // Sends the element into its cell (column, row): DROP_NONE appears in
    // place, DROP_DOWN / LEFT / UP / RIGHT enter from above / the right / below /
    // the left, anything else (DROP_SHIFTED) slides from where it is. `order`
    // delays an appearance. Earlier actions are stopped first.
    virtual void startDrop(int dropType, float order) = 0;
    // Marks the element dead at once and plays its removal after
    // 0.07 × order seconds; later it detaches itself and clears `dead`.
    virtual void startDeadAnimation(float order) = 0;
    // Starts turning the element into a zombie (its type becomes negative 5 s
    // later). Refused (false) for a zombie or a selected element.
    virtual bool setZombie() = 0;
    // All eight side checks true.
    virtual void clearCheckSides() = 0;

    // --- node operations ------------------------------------------------------

    // Position in the board node's space (board coordinates).
    virtual void setBoardPosition(const eng::Vec2& position) = 0;
    virtual eng::Vec2 getBoardPosition() const = 0;
    // Used when a board is rebuilt: stop every action, scale 0, detach from the
    // board node without cleanup.
    virtual void leaveBoard() = 0;
    // Used when the rules object goes: give the sparkle emitter back to its
    // pool and detach from any parent.
    virtual void releaseFromBoard() = 0;
    // The object's reference count, for the log line written when the rules go.
    virtual unsigned retainCount() const = 0;
};
