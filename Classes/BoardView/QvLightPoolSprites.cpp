#include "QvLightPoolSprites.h"

#include "QvPoolManager.h"

QvLightPoolSprites* QvLightPoolSprites::shared() {
    static QvLightPoolSprites sprites(QvPoolManager::sharedPoolManager());
    return &sprites;
}

QvLightSprite* QvLightPoolSprites::takeSprite() {
    return pools_ ? pools_->getFieldSprite() : nullptr;
}

void QvLightPoolSprites::giveBackSprite(QvLightSprite* sprite) {
    // Only field sprites are ever lent out, so every glow that comes back is one.
    if (pools_ && sprite) pools_->addFieldSprite(static_cast<eng::Sprite*>(sprite));
}
