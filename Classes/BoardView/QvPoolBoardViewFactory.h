#pragma once
// The pieces of a board on the play screen: the pool manager's elements and
// records, a light trail of its glow sprites and the grid overlay drawn into
// its canvas.
#include "QvBoardViewFactory.h"
#include "QvPoolGlowSource.h"
#include "base/RefPtr.h"

class QvPoolManager;

class QvPoolBoardViewFactory : public QvBoardViewFactory {
public:
    // Keeps `pools` alive for as long as the parts live; `withGrid` false
    // plays without the overlay (a benchmark of the board alone).
    QvPoolBoardViewFactory(QvPoolManager* pools, int elementSize, bool withGrid = true);
    ~QvPoolBoardViewFactory() override;

    QvBoardPools* pools() override;
    QvGameOverlay* createOverlay() override;
    QvGameTrail* createTrail() override;

private:
    eng::RefPtr<QvPoolManager> pools_;
    int elementSize_;
    bool withGrid_;
    QvPoolGlowSource sprites_;
};
