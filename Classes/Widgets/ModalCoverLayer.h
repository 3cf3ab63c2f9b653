#pragma once
// The pause popup's full-screen cover: a dark colour layer ahead of every
// other touch handler that swallows each touch except those on the popup's
// own buttons. Once the popup starts to close it lets every touch through,
// so the game under it has its touches back for the whole of the fade.
#include <climits>

#include "input/Touch.h"
#include "scene/LayerColor.h"
#include "ui/FocusModel.h"

class ModalCoverLayer : public eng::LayerColor, public eng::FocusTrap {
public:
    static constexpr int kTouchPriority = INT_MIN + 1;

    // Autoreleased, transparent and window-sized, touches on.
    static ModalCoverLayer* create();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch) override;
    // The keys' focus stays on the popup's buttons until it starts to close.
    bool trapsFocus() const override { return !closing_; }

    bool isClosing() const { return closing_; }
    void setClosing(bool closing) { closing_ = closing; }

private:
    ModalCoverLayer() = default;
    bool closing_ = false;
};
