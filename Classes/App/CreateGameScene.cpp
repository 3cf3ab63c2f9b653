#include "CreateGameScene.h"

#include "QvGameFinishScreen.h"
#include "QvGameOverDialog.h"
#include "QvGameScene.h"
#include "QvScreenSwitch.h"
#include "base/Log.h"
#include "core/Director.h"
#include "services/FileUtils.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

void CreateGameScene(GameScreen screen, GameMode mode) {
    // The play screens change screen through this.
    setGameScreenChange(&CreateGameScene);
    // A game that ends opens its game-over dialog through this.
    setGameOverDialogMaker(&QvGameFinishScreen::makeForGameOver);
    if (screen != SCREEN_GAME) {
        // The start screen and the menu come with their own scenes; until then
        // nothing is released and the current screen stays.
        eng::log("CreateGameScene: screen %d has no scene yet; the current screen stays",
                 static_cast<int>(screen));
        return;
    }
    if (mode < MODE_STAGES || mode > MODE_CASUAL_STEP) {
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

    QvGameScene* scene = QvGameScene::create();
    scene->runThisScene(mode);
}
