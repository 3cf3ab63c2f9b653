#pragma once
// The tiled background every screen puts behind its content: one sprite of
// "tile_background.png" whose texture repeats over the whole window.
#include "scene/Layer.h"

class QvBaseBackground : public eng::Layer {
public:
    static QvBaseBackground* create();
    bool init() override;
    // Kept for the screens that call it; the background looks the same either way.
    void setOritation(int orientation) { (void)orientation; }
    // Going back is the screens' own business.
    void keyBackClicked() override;
};
