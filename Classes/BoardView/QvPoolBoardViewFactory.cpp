/*
 * Makes a board's grid overlay and light trail over one pool manager, so both borrow glows from
 * the same queue.
 */
#include "QvPoolBoardViewFactory.h"

#include <memory>

#include "QvGrid.h"
#include "QvLight.h"
#include "QvPoolGridBackend.h"
#include "QvPoolManager.h"

QvPoolBoardViewFactory::QvPoolBoardViewFactory(QvPoolManager* pools, int elementSize, bool withGrid)
    : pools_(pools), elementSize_(elementSize), withGrid_(withGrid), sprites_(pools) {}

QvPoolBoardViewFactory::~QvPoolBoardViewFactory() = default;

QvBoardPools* QvPoolBoardViewFactory::pools() {
    return pools_.get();
}

QvGameOverlay* QvPoolBoardViewFactory::createOverlay() {
    if (!withGrid_ || !pools_) return nullptr;
    // The backend takes its own reference to the pools, so it can outlive this factory.
    return QvGrid::create(std::make_unique<QvPoolGridBackend>(pools_.get()));
}

QvGameTrail* QvPoolBoardViewFactory::createTrail() {
    // The light keeps this bare pointer and gives sprites back through it even in its destructor,
    // so the factory must outlive the trail.
    return QvLight::create(&sprites_, elementSize_);
}
