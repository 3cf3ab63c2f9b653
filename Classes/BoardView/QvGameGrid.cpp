/*
 * Returns an autoreleased overlay, or null after deleting one whose set-up failed.
 */
#include "QvGameGrid.h"

QvGameGrid* QvGameGrid::create(std::unique_ptr<QvGridParts> parts) {
    auto* grid = new QvGameGrid();
    if (grid->initWithParts(std::move(parts))) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}
