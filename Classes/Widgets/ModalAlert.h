#pragma once
// The pause popup. `pause` darkens the game layer under a cover that takes
// every touch except those on its two buttons, flies in "EXIT_TO_MENU" and
// "RESUME", and takes the layer's own touches away. The first tap on either
// button flies them out, fades the cover, gives the layer its touches back
// and, once the cover is gone, calls that button's member function of the
// layer, once.
//
// The caller pauses its own timers, actions and sounds first.
#include "base/Selectors.h"
#include "scene/Layer.h"

class ModalAlert {
public:
    // `layer` sits at the screen's centre, as the play screens do. `text` and
    // `flag` are kept for the callers and not used. A layer that already shows
    // the popup keeps that one (logged).
    static void pause(eng::Layer* layer, const char* text, eng::SEL_CallFunc exitSelector,
                      eng::SEL_CallFunc resumeSelector, bool flag);
};
