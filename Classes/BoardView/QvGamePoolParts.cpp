#include "QvGamePoolParts.h"

#include "QvGameGrid.h"
#include "QvGameLight.h"
#include "QvPoolManager.h"

QvGamePoolParts::QvGamePoolParts(QvPoolManager* pools, int elementSize, GridPartsMaker gridParts)
    : pools_(pools), elementSize_(elementSize), gridParts_(std::move(gridParts)), sprites_(pools) {}

QvBoardPools* QvGamePoolParts::pools() { return pools_; }

QvGameOverlay* QvGamePoolParts::createOverlay() {
    if (!gridParts_) return nullptr;
    std::unique_ptr<QvGridParts> parts = gridParts_();
    return parts ? QvGameGrid::create(std::move(parts)) : nullptr;
}

QvGameTrail* QvGamePoolParts::createTrail() { return QvGameLight::create(&sprites_, elementSize_); }
