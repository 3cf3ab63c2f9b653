#include "QvGameScene.h"

#include "QvBaseGameLayer.h"
#include "QvMainGameLayer.h"
#include "QvPlatformeManager.h"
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
    switch (mode) {
        case MODE_STAGES:
            return QvMainGameLayer::create();
        default:
            return nullptr;
    }
}

bool QvGameScene::hasLayerForMode(int mode) {
    return mode == MODE_STAGES;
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
    if (director.getRunningScene()) {
        director.replaceScene(this);
    } else {
        director.runWithScene(this);
    }
}
