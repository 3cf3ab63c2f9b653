#include "Sandbox.h"

#include <memory>

#include "DesktopSheets.h"
#include "PlayReport.h"
#include "QvAppDelegate.h"
#include "QvPlatformeManager.h"
#include "QvPoolBoardViewFactory.h"
#include "QvPoolManager.h"
#include "SandboxLayer.h"
#include "WindowNotices.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/SpriteFrameCache.h"
#include "scene/Scene.h"
#include "services/FileUtils.h"
#include "zelSoundManager.h"

namespace {

// The pieces live as long as the process: boards hand their elements back to
// the pools until the very end.
std::unique_ptr<QvPoolBoardViewFactory>& sandboxFactory() {
    static std::unique_ptr<QvPoolBoardViewFactory> parts;
    return parts;
}

}  // namespace

// The game's eight sounds, as the launch registers them.
void registerGameSounds() {
    QvAppDelegate::registerSounds();
}

bool startSandbox(const DesktopOptions& options) {
    auto& director = eng::Director::getInstance();
    if (!loadSheetsForWindow()) {
        eng::log("sandbox: the sprite sheets are missing");
        return false;
    }
    registerGameSounds();
    QvPoolManager* pools = QvPoolManager::sharedPoolManager();
    if (!pools) {
        eng::log("sandbox: the pools could not be built");
        return false;
    }
    sandboxFactory() = std::make_unique<QvPoolBoardViewFactory>(
        pools, QvPlatformeManager::manager()->getElementSize());

    auto* layer = SandboxLayer::create(sandboxFactory().get(), options.level,
                                       static_cast<GameMode>(options.mode), options.autoplay,
                                       options.seed.value_or(0));
    if (!layer) return false;
    static PlayReport report;
    layer->setReport(&report);
    setPlayReportSource([](PlayReport& r) { r = report; });
    auto* scene = eng::Scene::create();
    scene->setTag(WindowNotices::kPlacesItselfTag);  // the layer follows the window itself
    scene->addChild(layer);
    director.runWithScene(scene);
    return true;
}
