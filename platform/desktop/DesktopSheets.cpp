/*
 * Picks the resource folder for a width and brings in its two sprite sheets, either at once
 * through the search path or ahead of time by full path.
 */
#include "DesktopSheets.h"

#include "QvPlatformeManager.h"
#include "core/Director.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

// Reads the Director's current size, which therefore has to be set before this is called.
std::string resourceFolderForWindow() {
    return QvPlatformeManager::resourceFolderForWidth(
        eng::Director::getInstance().getWinSize().width);
}

bool loadSheetsForWindow() {
    eng::FileUtils::getInstance().addSearchPath(resourceFolderForWindow(), true);
    auto& frames = eng::SpriteFrameCache::getInstance();
    // The && stops at the first failure: without the main sheet the gradient one is not tried.
    return frames.addSpriteFramesWithFile("quorvel_main.plist") &&
           frames.addSpriteFramesWithFile("quorvel_gradient.plist");
}

void preloadSheetsForWidth(int width) {
    const std::string folder =
        QvPlatformeManager::resourceFolderForWidth(static_cast<float>(width));
    auto& textures = eng::TextureCache::getInstance();
    // The folder is spelled out in the path because nothing here adds it to the search paths.
    for (const char* sheet : {"quorvel_main.png", "quorvel_gradient.png"})
        textures.preloadImage(folder + "/" + sheet);
}
