#pragma once
// The sparkle of an element while it is part of the chain under the finger: a
// small flower of additive glints in the element's colour. Thirty are made by
// the pool manager and lent to selected elements, which tune their life and
// speed to the element's place in the chain.
#include "scene/ParticleSystem.h"

class QvSparkle : public eng::ParticleFlower {
public:
    // Autoreleased and stopped; the element size decides its scale.
    static QvSparkle* create(int elementSize);
};
