#pragma once
// The burst of particles shown where an element is removed. The view wraps
// the engine's particle emitter in this.
#include "base/Color.h"
#include "base/Geometry.h"

class QvBoardEmitter {
public:
    virtual ~QvBoardEmitter() = default;
    // Detaches from its parent node, if it has one.
    virtual void detachFromParent() = 0;
    // Start colour `start`; start-colour variance, end colour and end-colour
    // variance all (0, 0, 0, 0).
    virtual void setBurstColor(const eng::Color4F& start) = 0;
    // Position in the board node's space.
    virtual void setBoardPosition(const eng::Vec2& position) = 0;
    virtual void stopSystem() = 0;
    // Starts the burst again from its first particle.
    virtual void resetSystem() = 0;
};
