#pragma once
// What the grid overlay is built from and draws into: the shared screen
// canvas, the rain, the glow sprites and the pictures it makes once. The game
// takes them from the pool manager and the sprite sheets; a test hands in
// plain nodes and watches what reaches the canvas, and in which order.
#include <string>

#include "QvGlowSource.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "scene/Node.h"

class QvGridBackend : public QvGlowSource {
public:
    // ---- the canvas: the one screen-sized render texture ----
    virtual void beginCanvas() = 0;  // cleared to transparent
    // Draws the node with its own transform; canvas units are screen pixels.
    virtual void drawIntoCanvas(eng::Node* node) = 0;
    virtual void endCanvas() = 0;
    // A new node showing the canvas upright, centred on its position.
    virtual eng::Node* createCanvasSprite() = 0;

    // ---- shared objects ----
    // The ambient rain; the overlay advances it (update) and turns it.
    virtual eng::Node* rain() = 0;

    // ---- pictures made once (all autoreleased, null when missing) ----
    // The grid tile repeated over the screen, one tile per board cell, at the
    // origin, blended by the alpha already in the canvas.
    virtual eng::Node* createGridTile(int elementSize, eng::Size screen) = 0;
    // A sprite of a sheet frame ("part", "danger").
    virtual eng::Node* createSprite(const std::string& frame) = 0;
    // A TTF label; its content size is the text's size.
    virtual eng::Node* createLabel(const std::string& text, const std::string& font,
                                   float size) = 0;
    virtual void setLabelText(eng::Node* label, const std::string& text) = 0;
    // Ten rays around a common foot, anchor (0, 0).
    virtual eng::Node* createRays() = 0;
    // A radial progress bar (it is also an eng::PercentageTarget) revealing the
    // combo frame stretched to `size`; `reverse` sweeps the other way.
    virtual eng::Node* createComboBar(eng::Size size, bool reverse) = 0;
    // The picture a combo bar reveals (its colour and opacity fade separately).
    virtual eng::Node* comboBarPicture(eng::Node* bar) = 0;
    // A tutorial arrow: the 9-slice "tutorial_arrow" at 1.7 times its height.
    virtual eng::Node* createTutorialArrow() = 0;

    // ---- the rest of the game ----
    virtual void playSound(int package, int sound) = 0;
    // The bonus stage (the last one) counts every chain twice.
    virtual bool isBonusStage() = 0;
};
