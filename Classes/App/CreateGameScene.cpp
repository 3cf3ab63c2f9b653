#include "CreateGameScene.h"

#include "QvGameFinishScreen.h"
#include "QvGameOverDialog.h"
#include "QvGameScene.h"
#include "QvMainMenu.h"
#include "QvScreenSwitch.h"
#include "QvStartScene.h"
#include "base/Log.h"
#include "core/Director.h"
#include "services/FileUtils.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

void CreateGameScene(GameScreen screen, GameMode mode) {
    // The play screens and the menu change screen through this.
    setGameScreenChange(&CreateGameScene);
    // A game that ends opens its game-over dialog through this.
    setGameOverDialogMaker(&QvGameFinishScreen::makeForGameOver);
    if (screen != SCREEN_START && screen != SCREEN_MENU && screen != SCREEN_GAME) {
        eng::log("CreateGameScene: screen %d has no scene; the current screen stays",
                 static_cast<int>(screen));
        return;
    }
    if (screen == SCREEN_GAME &&
        (mode < MODE_STAGES || mode > MODE_CASUAL_STEP || !QvGameScene::hasLayerForMode(mode))) {
        eng::log("CreateGameScene: no game for mode %d; the current screen stays",
                 static_cast<int>(mode));
        return;
    }
    // What the last screen left in the shared caches goes; the sprite sheets
    // stay, they are loaded once at launch.
    eng::Director::getInstance().purgeCachedData();
    eng::FileUtils::getInstance().setSearchPaths({});
    eng::UserDefault::purgeSharedUserDefault();
    eng::NotificationCenter::getInstance().purge();

    QvBaseScene* scene = nullptr;
    switch (screen) {
        case SCREEN_START:
            scene = QvStartScene::create();
            break;
        case SCREEN_MENU:
            scene = QvMainMenu::create();
            break;
        default:
            scene = QvGameScene::create();
            break;
    }
    if (scene) scene->runThisScene(mode);
}
