#include "QvGameFieldSprites.h"

#include "QvPoolManager.h"
#include "scene/Sprite.h"

QvLightSprite* QvGameFieldSprites::takeSprite() { return pools_ ? pools_->getFieldSprite() : nullptr; }

void QvGameFieldSprites::giveBackSprite(QvLightSprite* sprite) {
    // Only the pool's own glows come back here.
    if (auto* glow = dynamic_cast<eng::Sprite*>(sprite); glow && pools_) pools_->addFieldSprite(glow);
}
