#pragma once
// The pools the board lends its elements, cell records and bursts from
// (QvPoolManager). Every pool is a queue: a take removes the object at the
// back, a give-back puts it at the front, so the object returned most recently
// is handed out last. The rules rely on that: a record given back while a
// delayed call still refers to it stays intact until the pool runs round.
#include "ElementData.h"
#include "QvBoardElement.h"
#include "QvBoardEmitter.h"

class QvBoardPools {
public:
    virtual ~QvBoardPools() = default;

    // A free element (never one still attached to a board), or nullptr when
    // the pool has none left; the rules then leave the cell empty.
    virtual QvBoardElement* getElement() = 0;
    virtual void addElement(QvBoardElement* element) = 0;
    // A cell record with the values of its previous use, or nullptr when the
    // pool is empty; the rules then do without that record.
    virtual ElementData* getElementData() = 0;
    virtual void addElementData(ElementData* record) = 0;
    // A removal burst, or nullptr when none is free.
    virtual QvBoardEmitter* getDeadParticle() = 0;
    virtual void addDeadParticle(QvBoardEmitter* emitter) = 0;
    // Every element the pool holds: scale 0, actions and timers stopped,
    // detached from its parent without cleanup. Called when a board is built.
    virtual void hideAllElements() = 0;
};
