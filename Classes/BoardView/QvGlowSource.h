#pragma once
// Where the finger light and the grid overlay get their small glow sprites:
// the pool manager's field sprites in the game, a small fake in tests. Play
// never creates a glow; it borrows one and gives it back when it is no longer
// shown, and an empty pool just means the glow does not appear.
#include "scene/Node.h"

// The glow picture's node. The pool keeps every glow alive; borrowers hold a
// reference only while the glow is on screen.
using QvLightSprite = eng::Node;

class QvGlowSource {
public:
    virtual ~QvGlowSource() = default;
    // A free glow, or null when none is left.
    virtual QvLightSprite* takeSprite() = 0;
    // Back into the pool; the borrower has already detached it.
    virtual void giveBackSprite(QvLightSprite* sprite) = 0;
};
