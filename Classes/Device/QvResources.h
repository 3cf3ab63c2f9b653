#pragma once
// A device profile: the sizes every screen is laid out from, how a resource
// name maps to a file on this kind of device, and how a picture name becomes
// something to draw.
#include <string>

#include "base/Geometry.h"
#include "render/Image.h"

namespace eng {
class LabelBMFont;
class Scale9Sprite;
class Sprite;
class Texture2D;
}  // namespace eng

class QvResources {
public:
    QvResources() = default;
    virtual ~QvResources() = default;
    QvResources(const QvResources&) = delete;
    QvResources& operator=(const QvResources&) = delete;

    // Pictures are frames of the sheets loaded at launch, named with or
    // without ".png"/".jpg"; `size` is a target width in pixels, 0 keeping the
    // natural size. Everything returned as a pointer is autoreleased; an
    // unknown frame gives null (the sprite-frame cache logs the name).

    // The picture drawn at that width on clear and read back upright; its
    // premultiplied flag is the sheet's. Empty (one log line) for an unknown
    // frame or without a renderer.
    virtual eng::Image getImage(const std::string& name, int size);
    // A texture made from that same drawing.
    virtual eng::Texture2D* getTexture(const std::string& name, int size);
    // A label of `text` in the bitmap font `font` (a file name the profile
    // converts), scaled by the scale factor.
    virtual eng::LabelBMFont* getBMFont(const std::string& text, const std::string& font);
    // A new sprite of the frame, scaled uniformly to that width.
    virtual eng::Sprite* getSprite(const std::string& name, int size);
    // A 9-slice sprite of the frame with `capInsets` as its cap insets.
    virtual eng::Scale9Sprite* get9Sprite(const std::string& name, const eng::Rect& capInsets);

    // The side of one board cell in pixels; every layout size derives from it.
    virtual int getElementSize() const;
    virtual int getMenuPadding() const;
    virtual int getWidth() const;
    virtual int getHeight() const;
    // The file that holds a resource named by the game (bitmap fonts only).
    virtual std::string convertResourcesName(const std::string& name) const;

    void setScaleFactor(float factor) { scaleFactor = factor; }
    float getScaleFactor() const { return scaleFactor; }

protected:
    float scaleFactor = 1.0f;

private:
    // getImage and getTexture share the drawing.
    eng::Image renderPicture(const std::string& name, int size, const char* caller);
};
