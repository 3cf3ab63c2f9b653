#pragma once
// The one place that answers screen and element sizes and turns picture names
// into what the screens draw. Owns the device profile.
#include <memory>
#include <string>

#include "QvResources.h"
#include "base/Geometry.h"

class QvPlatformeManager {
public:
    // The game's instance, built on first use and kept for the whole run.
    static QvPlatformeManager* manager();

    // Reads the window as it is now: the centre does not follow a later resize.
    // The game goes through manager(); tests build their own.
    QvPlatformeManager();
    QvPlatformeManager(const QvPlatformeManager&) = delete;
    QvPlatformeManager& operator=(const QvPlatformeManager&) = delete;

    int getElementSize() const { return profile->getElementSize(); }
    // The window as it is, not the profile's short and long side: the two
    // differ only in landscape.
    int getWidth() const;
    int getHeight() const;
    // The centre of the profile's portrait screen.
    eng::Vec2 getCenter() const { return center; }
    bool is_6_IOS() const { return false; }
    QvResources* getProfile() const { return profile.get(); }

    // Picture access, forwarded to the profile (see QvResources).
    eng::Sprite* getSprite(const std::string& name, int size) const {
        return profile->getSprite(name, size);
    }
    eng::Texture2D* getTexture(const std::string& name, int size) const {
        return profile->getTexture(name, size);
    }
    eng::Image getImage(const std::string& name, int size) const {
        return profile->getImage(name, size);
    }
    eng::Scale9Sprite* get9Sprite(const std::string& name, const eng::Rect& capInsets) const {
        return profile->get9Sprite(name, capInsets);
    }
    eng::LabelBMFont* getBMFont(const std::string& text, const std::string& font) const {
        return profile->getBMFont(text, font);
    }

    // Picture names keep their file extension in the code, the sprite sheets
    // do not: every ".png" and ".jpg" goes ("rect.png" -> "rect").
    static std::string frameNameFor(const std::string& name);
    // The resource folder whose sheets suit a window this many pixels wide:
    // "ipadhd" above 800, "hd" above 400, "sd" up to 400.
    static const char* resourceFolderForWidth(float width);
    // The uniform scale that brings a picture to `size` pixels wide; 0 keeps
    // the natural size, and so does a picture without width.
    static float scaleForWidth(float contentWidth, int size);

private:
    eng::Vec2 center;
    std::unique_ptr<QvResources> profile;
};
