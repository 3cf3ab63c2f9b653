#pragma once
// Makes the pieces a board view is built from: the pools its elements come
// from, its grid overlay and its light trail. The game passes the real ones;
// a test passes stand-ins. Overlay and trail are reference-counted nodes:
// the board view retains what it is given.
#include "QvBoardPools.h"
#include "QvGameOverlay.h"
#include "QvGameTrail.h"

class QvBoardViewFactory {
public:
    virtual ~QvBoardViewFactory() = default;
    // Not owned; must outlive every board built with it.
    virtual QvBoardPools* pools() = 0;
    // A new overlay (autoreleased node), or null to play without one.
    virtual QvGameOverlay* createOverlay() = 0;
    // A new trail (autoreleased node), or null to play without one.
    virtual QvGameTrail* createTrail() = 0;
};
