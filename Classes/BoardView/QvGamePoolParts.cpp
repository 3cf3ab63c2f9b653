/*
 * Supplies the board view's overlay and light trail from one pool manager.
 */
#include "QvGamePoolParts.h"

#include <memory>

#include "QvGrid.h"
#include "QvGridPoolParts.h"
#include "QvLight.h"
#include "QvPoolManager.h"

QvGamePoolParts::QvGamePoolParts(QvPoolManager* pools, int elementSize, bool withGrid)
    : pools_(pools), elementSize_(elementSize), withGrid_(withGrid), sprites_(pools) {}

QvGamePoolParts::~QvGamePoolParts() = default;

QvBoardPools* QvGamePoolParts::pools() {
    return pools_.get();
}

QvGameOverlay* QvGamePoolParts::createOverlay() {
    // Null is a valid answer here: no grid was asked for, or there is no pool manager.
    if (!withGrid_ || !pools_) return nullptr;
    return QvGrid::create(std::make_unique<QvGridPoolParts>(pools_.get()));
}

QvGameTrail* QvGamePoolParts::createTrail() {
    // The trail borrows from the sprites_ member, so this object must outlive it.
    return QvLight::create(&sprites_, elementSize_);
}
