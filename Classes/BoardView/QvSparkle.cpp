#include "QvSparkle.h"

QvSparkle* QvSparkle::create(int elementSize) {
    auto* s = new QvSparkle();
    s->init();
    s->setScale(static_cast<float>(elementSize) / 80.0f);
    s->autorelease();
    return s;
}

void QvSparkle::stopSystem() {
    active_ = false;
}
void QvSparkle::resetSystem() {
    active_ = true;
}
