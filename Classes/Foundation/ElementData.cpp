/*
 * Creates autoreleased objects carrying a boost type; keeping one requires a retain.
 */
#include "ElementData.h"

ElementData::ElementData(std::int32_t boost) : boostType(boost) {}

ElementData* ElementData::create(std::int32_t boost) {
    auto* data = new ElementData(boost);
    data->autorelease();
    return data;
}
