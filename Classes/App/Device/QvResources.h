#pragma once
// A device profile: the sizes every screen is laid out from, and how a
// resource name maps to a file on this kind of device.
#include <string>

class QvResources {
public:
    QvResources() = default;
    virtual ~QvResources() = default;
    QvResources(const QvResources&) = delete;
    QvResources& operator=(const QvResources&) = delete;

    // Picture access (getImage, getTexture, getBMFont, getSprite, get9Sprite)
    // is added with the drawable nodes; those slots come before the sizes.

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
};
