/*
 * Returns an autoreleased trail, or null when initWith fails and the object is deleted.
 */
#include "QvGameLight.h"

QvGameLight* QvGameLight::create(QvLightSpritePool* pool, int elementSize) {
    auto* light = new QvGameLight();
    if (light->initWith(pool, elementSize)) {
        light->autorelease();
        return light;
    }
    delete light;
    return nullptr;
}
