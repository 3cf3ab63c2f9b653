#pragma once
// Shows its children only inside the shape of its stencil (outside it when
// inverted). The stencil is any node, drawn with this node's transform into
// the stencil buffer only: a DrawNode polygon, or a sprite whose pixels count
// where their alpha is above the threshold.
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // 1 (the default): every drawn pixel of the stencil counts; below 1 only
    // pixels whose alpha is above it.
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    float getAlphaThreshold() const { return threshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Node> stencil_;
    float threshold_ = 1;
    bool inverted_ = false;
};

}  // namespace eng
