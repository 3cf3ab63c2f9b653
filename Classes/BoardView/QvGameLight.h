#pragma once
// The finger light trail as the board view drives it.
#include "QvGameTrail.h"
#include "QvLight.h"

class QvGameLight : public QvLight {
public:
    // Lights borrowed from `pool` (not owned; it must outlive the trail).
    static QvGameLight* create(QvLightSpritePool* pool, int elementSize);

    eng::Node* trailNode() override { return this; }
    void setCurrentLight(const eng::Vec2& point, const eng::Color3B& color, int index) override {
        QvLight::setCurrentLight(point, color, index);
    }
    void removeLastLight() override { QvLight::removeLastLight(); }
    void moveCurrentPoint(const eng::Vec2& point) override { QvLight::moveCurrentPoint(point); }
    void applyShineToElement(const eng::Vec2& point, const eng::Color3B& color, bool byPlayer) override {
        QvLight::applyShineToElement(point, color, byPlayer);
    }
    void removeShineFromElement(int column, int row) override { QvLight::removeShineFromElement(column, row); }
    void finishSlide() override { QvLight::finishSlide(); }
    void cleanOffTheLigth() override { QvLight::cleanOffTheLigth(); }

private:
    QvGameLight() = default;
};
