#pragma once
// The adaptive profile, used on every platform: all sizes follow the window.
// Width and height are the short and the long side, so a landscape window is
// laid out like the same phone held upright.
#include "QvResources.h"

class QvAndroidResources : public QvResources {
public:
    // Eight cells span the short side of the screen.
    int getElementSize() const override;
    int getMenuPadding() const override;
    int getWidth() const override;
    int getHeight() const override;
    // Bitmap fonts ship once, drawn for the tablet size.
    std::string convertResourcesName(const std::string& name) const override;
};
