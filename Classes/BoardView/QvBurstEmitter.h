#pragma once
// The burst of particles where an element is removed: a short explosion in
// the removed element's colour. Thirty are made by the pool manager; the board
// rules place them through QvBoardEmitter.
#include "QvBoardEmitter.h"
#include "scene/ParticleSystem.h"

class QvBurstEmitter : public eng::ParticleExplosion, public QvBoardEmitter {
public:
    // Autoreleased and stopped; the element size decides its speed and scale.
    static QvBurstEmitter* create(int elementSize);

    // --- QvBoardEmitter ---
    void detachFromParent() override;
    void setBurstColor(const eng::Color4F& start) override;
    void setBoardPosition(const eng::Vec2& position) override { setPosition(position); }
    void stopSystem() override { ParticleSystem::stopSystem(); }
    void resetSystem() override { ParticleSystem::resetSystem(); }
};
