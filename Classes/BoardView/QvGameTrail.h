#pragma once
// What the board view drives on the finger light trail: one light per chain
// link and glows on single cells. The trail is a node the board view adds to
// the board holder; it is created through a QvBoardViewFactory.
#include "base/Color.h"
#include "base/Geometry.h"

namespace eng {
class Node;
}

class QvGameTrail {
public:
    virtual ~QvGameTrail() = default;
    virtual eng::Node* trailNode() = 0;

    virtual void setCurrentLight(const eng::Vec2& point, const eng::Color3B& color, int index) = 0;
    virtual void removeLastLight() = 0;
    virtual void moveCurrentPoint(const eng::Vec2& point) = 0;
    virtual void applyShineToElement(const eng::Vec2& point, const eng::Color3B& color,
                                     bool byPlayer) = 0;
    virtual void removeShineFromElement(int column, int row) = 0;
    virtual void finishSlide() = 0;
    virtual void cleanOffTheLigth() = 0;
};
