#pragma once
// What the board view drives on the grid overlay drawn under the board (the
// canvas with the combo bar, finger glow and tutorial captions). The overlay
// is a node of the play-screen layer; the board view creates it through a
// QvBoardViewFactory and talks to it only through this.
#include "base/Color.h"
#include "base/Geometry.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

class QvGameOverlay {
public:
    virtual ~QvGameOverlay() = default;
    virtual eng::Node* overlayNode() = 0;

    virtual void setCorners(int top, int bottom) = 0;
    // 1.0 ... 2.0, or -1 while the super bar is charged.
    virtual float getComboCoefStatus() = 0;
    virtual void addCombo(int colorType, int count) = 0;
    virtual void removeCombo() = 0;
    virtual void setFingerPosition(const eng::Vec2& point, const eng::Color3B& color) = 0;
    virtual void finishSlide() = 0;
    virtual void cleanGrid(eng::Ref* sender) = 0;
    // Redraws the canvas; `light` is the light trail node (may be null).
    virtual void generateTexture(float dt, eng::Node* light) = 0;
    virtual void showTutorialStep(int step, float fieldHeight) = 0;
};
