#pragma once
// What runs when the pause popup's closing animation ends: removes the cover
// (and with it every node of the popup), then calls the tapped button's member
// function on its target. An invisible child of the cover.
#include "base/Selectors.h"
#include "scene/Node.h"

class ModalWhenDoneBlock : public eng::Node {
public:
    // Autoreleased and added to the cover; null (logged) without a cover.
    static ModalWhenDoneBlock* whenDone(eng::Node* cover, eng::Ref* target,
                                        eng::SEL_CallFunc selector);
    bool initWithOptions(eng::Node* cover, eng::Ref* target, eng::SEL_CallFunc selector);

    void Execute();

    eng::Ref* getSelectorTarget() const { return target_.get(); }
    void setSelectorTarget(eng::Ref* target) { target_ = target; }
    eng::SEL_CallFunc getSelector() const { return selector_; }
    void setSelector(eng::SEL_CallFunc selector) { selector_ = selector; }

private:
    ModalWhenDoneBlock() = default;
    eng::WeakPtr<eng::Ref> target_;
    eng::SEL_CallFunc selector_ = nullptr;
};
