/*
 * Picks the play layer that fits a game mode and puts it on screen as a scene of its own.
 * runThisScene builds the layer first and touches the director only when there is one, so an
 * unknown mode leaves the running scene alone.
 */
#include "QvGameScene.h"

#include "QvBaseGameLayer.h"
#include "QvMainGameLayer.h"
#include "QvMiniGameLayer.h"
#include "QvPlatformeManager.h"
#include "QvStepGameLayer.h"
#include "base/Log.h"
#include "core/Director.h"

QvGameScene* QvGameScene::create() {
    auto* scene = new QvGameScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

QvBaseGameLayer* QvGameScene::createLayerForMode(int mode) {
    if (mode == MODE_STAGES) return QvMainGameLayer::create();
    if (QvMiniGameLayer::isEndlessMode(mode))
        return QvMiniGameLayer::create(static_cast<GameMode>(mode));
    if (QvStepGameLayer::isMovesMode(mode))
        return QvStepGameLayer::create(static_cast<GameMode>(mode));
    return nullptr;
}

// This must accept the same modes as createLayerForMode: CreateGameScene asks here before it
// releases the shared caches, when it can still refuse.
bool QvGameScene::hasLayerForMode(int mode) {
    return mode == MODE_STAGES || QvMiniGameLayer::isEndlessMode(mode) ||
           QvStepGameLayer::isMovesMode(mode);
}

void QvGameScene::runThisScene(int mode) {
    layer_ = createLayerForMode(mode);
    if (!layer_) {
        eng::log("QvGameScene: no play screen for mode %d", mode);
        return;
    }
    auto* manager = QvPlatformeManager::manager();
    layer_->setPosition(static_cast<float>(manager->getWidth() / 2),
                        static_cast<float>(manager->getHeight() / 2));
    addChild(layer_);
    auto& director = eng::Director::getInstance();
    // replaceScene is used only when a scene is already running; the first one has to be started
    // with runWithScene.
    if (director.getRunningScene()) {
        director.replaceScene(this);
    } else {
        director.runWithScene(this);
    }
}
