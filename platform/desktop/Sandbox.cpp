#include "Sandbox.h"

#include <memory>

#include "DesktopSheets.h"
#include "DesktopWindow.h"
#include "PlayReport.h"
#include "QvPlatformeManager.h"
#include "QvPoolBoardViewFactory.h"
#include "QvPoolManager.h"
#include "SandboxLayer.h"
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
    struct Row {
        const char* file;
        zelSoundManager::zelSoundType type;
        zelSoundManager::zelTypeMethodPlay method;
    };
    static constexpr Row rows[] = {
        {"sound/quorvel_gameplay.mp3", zelSoundManager::SOUND_TYPE_MUSIC,
         zelSoundManager::METHOD_PLAY_SINGLE},
        {"sound/quorvel_click.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_chain.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_finish_chain.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_play_btn.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_change_level.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_finish.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
        {"sound/quorvel_combo.mp3", zelSoundManager::SOUND_TYPE_EFFECT,
         zelSoundManager::METHOD_PLAY_MULTIPLE},
    };
    zelSoundManager* sounds = zelSoundManager::sharedSoundManager();
    for (int id = 0; id < 8; ++id) {
        sounds->addSoundInfo(0, id, zelString(rows[id].file), id == 2 ? 5 : 1, rows[id].type,
                             rows[id].method);
    }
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
    scene->setTag(DesktopWindow::kPlacesItselfTag);  // the layer follows the window itself
    scene->addChild(layer);
    director.runWithScene(scene);
    return true;
}
