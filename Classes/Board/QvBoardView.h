#pragma once
// What the board rules call on the board view (QvGame): highlights, the score
// tip, the nodes the elements and bursts live in, sounds, and delayed calls.
#include <cstdint>
#include <functional>

#include "ElementData.h"
#include "QvBoardElement.h"
#include "QvBoardEmitter.h"
#include "base/Ref.h"
#include "base/Vector.h"

class QvBoardView {
public:
    using CallId = std::uint64_t;

    virtual ~QvBoardView() = default;

    // Light the record's cell (centre, record colour, record byPlayer).
    virtual void applyShineToElement(ElementData* record) = 0;
    // Take the light of the record's cell away.
    virtual void removeShineFromElement(ElementData* record) = 0;
    // Preview of the score of the current chain (the mode layer's
    // onRemoveElements(records, false)); the list is emptied right after.
    virtual void showScoreTip(const eng::Vector<ElementData>& records) = 0;

    // Adds an element to the board node at z-order `zOrder` (100 for elements).
    virtual void addElementToBoard(QvBoardElement* element, int zOrder) = 0;
    // Adds a removal burst to the board node.
    virtual void addEmitterToBoard(QvBoardEmitter* emitter) = 0;

    // The sound manager's playSound(package, sound, loop).
    virtual void playSound(int package, int sound, bool loop) = 0;
    // The level manager's currentStage (the bonus stage is index 20).
    virtual int getCurrentStage() const = 0;

    // Runs `call` once after `seconds` of action time (a delay of 0 runs it on
    // the next tick, never inside this call). The call belongs to `target`:
    // cancelCallsFor(target) drops every pending call of it, and a call whose
    // target has died is dropped too. Calls of equal time run in the order they
    // were asked for. The calls stop while the view is paused.
    virtual CallId runAfter(eng::Ref* target, float seconds, std::function<void()> call) = 0;
    virtual void cancelCall(CallId id) = 0;
    virtual void cancelCallsFor(eng::Ref* target) = 0;
};
