#pragma once
// A device profile: the sizes every screen is laid out from, and how a
// resource name maps to a file on this kind of device.
#include <string>

#include "render/Image.h"

class QvResources {
public:
    QvResources() = default;
    virtual ~QvResources() = default;
    QvResources(const QvResources&) = delete;
    QvResources& operator=(const QvResources&) = delete;

    // The picture of a sprite-sheet frame drawn at `size` pixels wide (0: its
    // natural size) on clear, read back upright; premultiplied when the
    // sheet is. Empty (one log line) for an unknown frame or without a renderer.
    virtual eng::Image getImage(const std::string& name, int size);
    // Added with the drawable nodes, in this slot order before the sizes:
    // virtual eng::Texture2D* getTexture(const std::string& name, int size);
    // virtual eng::LabelBMFont* getBMFont(const std::string& text, const std::string& font);
    // virtual eng::Sprite* getSprite(const std::string& name, int size);
    // virtual eng::Scale9Sprite* get9Sprite(const std::string& name, const eng::Rect& capInsets);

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
