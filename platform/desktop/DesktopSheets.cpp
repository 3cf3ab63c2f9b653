#include "DesktopSheets.h"

#include "QvPlatformeManager.h"
#include "core/Director.h"
#include "render/SpriteFrameCache.h"
#include "services/FileUtils.h"

std::string resourceFolderForWindow() {
    return QvPlatformeManager::resourceFolderForWidth(
        eng::Director::getInstance().getWinSize().width);
}

bool loadSheetsForWindow() {
    eng::FileUtils::getInstance().addSearchPath(resourceFolderForWindow(), true);
    auto& frames = eng::SpriteFrameCache::getInstance();
    return frames.addSpriteFramesWithFile("quorvel_main.plist") &&
           frames.addSpriteFramesWithFile("quorvel_gradient.plist");
}
