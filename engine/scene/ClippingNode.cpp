#include "scene/ClippingNode.h"

#include "render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

bool ClippingNode::init() {
    return Node::init();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The stencil lives with this node: it runs its actions while we are shown.
    if (stencil_ && running_) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    if (!renderer || !stencil_) {
        // Without a stencil nothing is cut away.
        Node::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform world = getNodeToParentTransform().then(parentToWorld);
    // The renderer discards stencil pixels whose alpha is at or below the
    // threshold; 1 means no alpha test at all.
    renderer->beginStencilWrite(threshold_ >= 1 ? -1.f : threshold_, inverted_);
    stencil_->visit(renderer, world);
    renderer->beginStencilTest();
    Node::visit(renderer, parentToWorld);
    renderer->endStencil();
}

}  // namespace eng
