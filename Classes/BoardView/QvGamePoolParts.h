#pragma once
// The pieces of a board on the play screen: the pool manager's elements and
// records, a light trail of its glow sprites, and the grid overlay when a
// maker for its parts is given.
#include <functional>
#include <memory>

#include "QvGameFieldSprites.h"
#include "QvGameParts.h"
#include "QvGridParts.h"

class QvPoolManager;

class QvGamePoolParts : public QvGameParts {
public:
    using GridPartsMaker = std::function<std::unique_ptr<QvGridParts>()>;

    // `pools` must outlive every board built with these parts.
    QvGamePoolParts(QvPoolManager* pools, int elementSize, GridPartsMaker gridParts = {});

    QvBoardPools* pools() override;
    QvGameOverlay* createOverlay() override;
    QvGameTrail* createTrail() override;

private:
    QvPoolManager* pools_;
    int elementSize_;
    GridPartsMaker gridParts_;
    QvGameFieldSprites sprites_;
};
