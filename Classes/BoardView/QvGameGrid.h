/*
 * Connects the canvas class to the interface the board view calls. The overrides pass their
 * arguments on unchanged, and the object itself serves as the scene node.
 */
#pragma once
// The grid overlay as the board view drives it.
#include <memory>

#include "QvGameOverlay.h"
#include "QvGrid.h"

class QvGameGrid : public QvGrid {
public:
    static QvGameGrid* create(std::unique_ptr<QvGridParts> parts);

    eng::Node* overlayNode() override { return this; }
    // Upper edge first, the reverse of QvGame::setCorners; both are ints, so swapped arguments
    // would still compile.
    void setCorners(int top, int bottom) override { QvGrid::setCorners(top, bottom); }
    float getComboCoefStatus() override { return QvGrid::getComboCoefStatus(); }
    void addCombo(int colorType, int count) override { QvGrid::addCombo(colorType, count); }
    void removeCombo() override { QvGrid::removeCombo(); }
    void setFingerPosition(const eng::Vec2& point, const eng::Color3B& color) override {
        QvGrid::setFingerPosition(point, color);
    }
    void finishSlide() override { QvGrid::finishSlide(); }
    void cleanGrid(eng::Ref* sender) override { QvGrid::cleanGrid(sender); }
    void generateTexture(float dt, eng::Node* light) override { QvGrid::generateTexture(dt, light); }
    void showTutorialStep(int step, float fieldHeight) override { QvGrid::showTutorialStep(step, fieldHeight); }

private:
    // Private, so outside code goes through create(), which runs the set-up.
    QvGameGrid() = default;
};
