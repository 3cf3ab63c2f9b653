#pragma once
// The handler of a pause-popup button: the first tap on any of the popup's
// buttons starts the closing (buttons fly out, the cover fades, the game gets
// its touches back) and arranges for this button's member function to be
// called once the popup is gone; every later tap is ignored. An invisible
// child of the cover, so it lives exactly as long as the popup.
#include "base/Selectors.h"
#include "scene/Node.h"

class ModalCoverLayer;

class ModalCloseAndCallBlock : public eng::Node {
public:
    // Autoreleased and added to the cover; null (logged) without a cover.
    // `target` and `selector` are both given or both null.
    static ModalCloseAndCallBlock* closeAndCallBlockWithOptions(eng::Node* cover, eng::Ref* target,
                                                                eng::SEL_CallFunc selector);
    bool initWithOptions(eng::Node* cover, eng::Ref* target, eng::SEL_CallFunc selector);

    // The button's touch-up-inside handler.
    void Execute(eng::Ref* sender, unsigned event);

    eng::Ref* getSelectorTarget() const { return target_.get(); }
    void setSelectorTarget(eng::Ref* target) { target_ = target; }
    eng::SEL_CallFunc getSelector() const { return selector_; }
    void setSelector(eng::SEL_CallFunc selector) { selector_ = selector; }

private:
    ModalCloseAndCallBlock() = default;
    eng::WeakPtr<eng::Ref> target_;
    eng::SEL_CallFunc selector_ = nullptr;
};
