#pragma once
// The start screen: the tiled background and the logo for one frame, while
// the pools are built; then the first stage straight away on the very first
// start, the main menu on every later one.
#include "QvBaseScene.h"
#include "base/RefPtr.h"
#include "scene/Sprite.h"

class QvStartScene : public QvBaseScene {
public:
    static QvStartScene* create();

    // Makes this the director's first running scene (or replaces the running one).
    void runThisScene(int mode) override;
    void onEnter() override;

    bool isFirstStart() const { return firstStart_; }
    eng::Sprite* getLogo() const { return logo_.get(); }

private:
    QvStartScene() = default;
    bool init() override;
    void buildPoolsAndGoOn(float dt);
    void showNextScreen();

    eng::RefPtr<eng::Sprite> logo_;
    bool firstStart_ = true;
    bool scheduled_ = false;
};
