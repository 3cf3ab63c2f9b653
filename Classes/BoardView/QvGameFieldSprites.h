#pragma once
// The pool manager's glow sprites lent to the light trail.
#include "QvLightSpritePool.h"

class QvPoolManager;

class QvGameFieldSprites : public QvLightSpritePool {
public:
    explicit QvGameFieldSprites(QvPoolManager* pools) : pools_(pools) {}
    QvLightSprite* takeSprite() override;
    void giveBackSprite(QvLightSprite* sprite) override;

private:
    QvPoolManager* pools_;
};
