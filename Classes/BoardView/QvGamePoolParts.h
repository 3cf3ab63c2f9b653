#pragma once
// The pieces of a board on the play screen: the pool manager's elements and
// records, a light trail of its glow sprites and the grid overlay drawn into
// its canvas.
#include "QvGameParts.h"
#include "QvLightPoolSprites.h"
#include "base/RefPtr.h"

class QvPoolManager;

class QvGamePoolParts : public QvGameParts {
public:
    // Keeps `pools` alive for as long as the parts live; `withGrid` false
    // plays without the overlay (a benchmark of the board alone).
    QvGamePoolParts(QvPoolManager* pools, int elementSize, bool withGrid = true);
    ~QvGamePoolParts() override;

    QvBoardPools* pools() override;
    QvGameOverlay* createOverlay() override;
    QvGameTrail* createTrail() override;

private:
    eng::RefPtr<QvPoolManager> pools_;
    int elementSize_;
    bool withGrid_;
    QvLightPoolSprites sprites_;
};
