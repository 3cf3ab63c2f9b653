/*
 * Shows a background and logo while the pools are built, then moves on to the first stage or the
 * menu. onEnter schedules the build, the build queues an action, and that action changes the
 * screen, so the slow work starts only after the scene has entered.
 */
#include "QvStartScene.h"

#include "CreateGameScene.h"
#include "QvBaseBackground.h"
#include "QvLevelManager.h"
#include "QvPlatformeManager.h"
#include "QvPoolManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "services/UserDefault.h"

QvStartScene* QvStartScene::create() {
    auto* scene = new QvStartScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool QvStartScene::init() {
    if (!QvBaseScene::init()) return false;
    // A missing key reads as 1, so a fresh install counts as a first start; a stored 0 leads to
    // the menu.
    firstStart_ = eng::UserDefault::getInstance().getIntegerForKey("IS_FIRST_START", 1) != 0;
    auto* manager = QvPlatformeManager::manager();
    const eng::Vec2 centre = manager->getCenter();
    if (auto* background = QvBaseBackground::create()) {
        background->setPosition(centre);
        addChild(background, -1);
    }
    logo_ = manager->getSprite("lable.png", 0);
    if (logo_) {
        logo_->setAnchorPoint({0.5f, 0.5f});
        logo_->setPosition(centre);
        addChild(logo_.get());
    } else {
        eng::log("QvStartScene: no logo picture");
    }
    return true;
}

void QvStartScene::runThisScene(int) {
    auto& director = eng::Director::getInstance();
    if (director.getRunningScene())
        director.replaceScene(this);
    else
        director.runWithScene(this);
}

void QvStartScene::onEnter() {
    QvBaseScene::onEnter();
    // The scene can be entered more than once; the flag keeps the build and the screen change from
    // being queued twice.
    if (scheduled_) return;
    scheduled_ = true;
    // The wait of one frame lets the logo be drawn before the build blocks the main thread.
    scheduleOnce([this](float dt) { buildPoolsAndGoOn(dt); }, 1.0f / 60.0f, "buildPools");
}

void QvStartScene::buildPoolsAndGoOn(float) {
    // The longest step of the start: every element picture, pool and emitter.
    if (!QvPoolManager::sharedPoolManager()) eng::log("QvStartScene: the pools could not be built");
    // Without a logo the scene itself carries the action, so a missing picture does not stop the
    // game here.
    eng::Node* carrier = logo_ ? static_cast<eng::Node*>(logo_.get()) : this;
    carrier->runAction(eng::Sequence::create(eng::DelayTime::create(0),
                                             eng::CallFunc::create([this] { showNextScreen(); })));
}

void QvStartScene::showNextScreen() {
    if (firstStart_) {
        QvLevelManager::sharedLevelManager()->currentStage = 0;
        CreateGameScene(SCREEN_GAME, MODE_STAGES);
    } else {
        CreateGameScene(SCREEN_MENU, MODE_TUTORIAL);
    }
}
