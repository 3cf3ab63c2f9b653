/*
 * Launches the game and carries it through trips to the background. The launch picks a resource
 * folder from the window width, registers the sounds, loads two sprite sheets and only then opens
 * the start screen; missing sheets end it with false. The launch steps are static and leave their
 * results in shared objects, so they can run without a delegate. Going to the background posts a
 * notification before the frame loop stops, and coming back starts the loop again.
 */
#include "QvAppDelegate.h"

#include "CreateGameScene.h"
#include "QvGame.h"
#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/SpriteFrameCache.h"
#include "services/FileUtils.h"
#include "services/NotificationCenter.h"
#include "zelSoundManager.h"

std::string QvAppDelegate::chooseResourceFolder() {
    const eng::Size win = eng::Director::getInstance().getWinSize();
    return QvPlatformeManager::resourceFolderForWidth(win.width);
}

void QvAppDelegate::registerSounds() {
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
    // The row index becomes the sound id, so the order of the table matters: QvGameLogic asks for
    // sounds 2 and 3 of package 0, the chain and finish_chain rows. A new row goes at the end, and
    // the bound of 8 must grow with it.
    for (int id = 0; id < 8; ++id)
        sounds->addSoundInfo(0, id, zelString(rows[id].file), id == 2 ? 5 : 1, rows[id].type,
                             rows[id].method);
}

bool QvAppDelegate::loadSpriteSheets() {
    auto& frames = eng::SpriteFrameCache::getInstance();
    const bool main = frames.addSpriteFramesWithFile("quorvel_main.plist");
    const bool gradient = frames.addSpriteFramesWithFile("quorvel_gradient.plist");
    // The results are joined only after both calls, so a missing first sheet does not keep the
    // second from being loaded.
    return main && gradient;
}

bool QvAppDelegate::applicationDidFinishLaunching() {
    auto& director = eng::Director::getInstance();
    const eng::Size win = director.getWinSize();
    const std::string folder = chooseResourceFolder();
    auto& files = eng::FileUtils::getInstance();
    files.setSearchPaths({folder});
    FIELD_MOVE_SPEED = 200;
    eng::log("width =  %f, height = %f", win.width, win.height);
    registerSounds();
    // The paths are set again after the sounds are registered, so the sheets are looked up with
    // the chosen folder as the only search path.
    files.setSearchPaths({folder});
    if (!loadSpriteSheets()) {
        eng::log("Quorvel: the sprite sheets of \"%s\" are missing", folder.c_str());
        return false;
    }
    // CreateGameScene empties the search paths, so what is found through the chosen folder must be
    // loaded before this call.
    CreateGameScene(SCREEN_START, MODE_NONE);
    return true;
}

void QvAppDelegate::applicationDidEnterBackground() {
    eng::log("Quorvel: 1. going to the background");
    eng::NotificationCenter::getInstance().postNotification(kBackgroundNotification);
    eng::log("Quorvel: 2. the screens are told");
    eng::Director::getInstance().stopAnimation();
    eng::log("Quorvel: 3. the frame loop is stopped");
}

void QvAppDelegate::applicationWillEnterForeground() {
    eng::log("Quorvel: back in the foreground");
    eng::Director::getInstance().startAnimation();
}
