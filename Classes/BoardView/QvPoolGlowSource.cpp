#include "QvPoolGlowSource.h"

#include "QvPoolManager.h"

QvPoolGlowSource* QvPoolGlowSource::shared() {
    static QvPoolGlowSource sprites(QvPoolManager::sharedPoolManager());
    return &sprites;
}

QvLightSprite* QvPoolGlowSource::takeSprite() {
    return pools_ ? pools_->getFieldSprite() : nullptr;
}

void QvPoolGlowSource::giveBackSprite(QvLightSprite* sprite) {
    // Only field sprites are ever lent out, so every glow that comes back is one.
    if (pools_ && sprite) pools_->addFieldSprite(static_cast<eng::Sprite*>(sprite));
}
