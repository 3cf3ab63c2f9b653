/*
 * Holds the Android profile and a centre computed once from its size, while window width and
 * height are asked of the director on every call and the static helpers depend on their arguments
 * alone.
 */
#include "QvPlatformeManager.h"

#include "QvAndroidResources.h"
#include "core/Director.h"

QvPlatformeManager* QvPlatformeManager::manager() {
    static QvPlatformeManager instance;
    return &instance;
}

QvPlatformeManager::QvPlatformeManager() : profile(std::make_unique<QvAndroidResources>()) {
    profile->setScaleFactor(1.0f);
    // Halved as whole numbers before the cast, so a width of 641 gives 320.
    center = eng::Vec2(static_cast<float>(profile->getWidth() / 2),
                       static_cast<float>(profile->getHeight() / 2));
}

int QvPlatformeManager::getWidth() const {
    return static_cast<int>(eng::Director::getInstance().getWinSize().width);
}

int QvPlatformeManager::getHeight() const {
    return static_cast<int>(eng::Director::getInstance().getWinSize().height);
}

std::string QvPlatformeManager::frameNameFor(const std::string& name) {
    std::string frame = name;
    for (const char* extension : {".png", ".jpg"}) {
        // Searching from the start after each cut also catches an extension formed by the join:
        // "a.p.pngng" becomes "a.png", then "a".
        for (auto at = frame.find(extension); at != std::string::npos; at = frame.find(extension))
            frame.erase(at, 4);
    }
    return frame;
}

const char* QvPlatformeManager::resourceFolderForWidth(float width) {
    if (width > 800) return "ipadhd";
    if (width > 400) return "hd";
    return "sd";
}

float QvPlatformeManager::scaleForWidth(float contentWidth, int size) {
    if (size == 0 || !(contentWidth > 0.0f)) return 1.0f;
    return static_cast<float>(size) / contentWidth;
}
