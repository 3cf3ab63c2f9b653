#pragma once
// What the board view asks of the play-screen layer that owns it.
#include "ElementData.h"
#include "base/Vector.h"

class QvGameHost {
public:
    virtual ~QvGameHost() = default;
    // Scores removed records (`final`), or previews the score of the chain
    // under the finger (not final).
    virtual void onRemoveElements(const eng::Vector<ElementData>& records, bool final) = 0;
    // The play screen is paused: the board is not resumed and a delayed
    // re-enable of touches happens at once.
    virtual bool isGamePaused() const = 0;
};
