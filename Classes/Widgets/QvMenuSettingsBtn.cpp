/*
 * Opens and folds a row of toggle buttons around a gear. The gear's touch-up-inside calls
 * toggleSettings, which reads open_ to pick a direction, starts the moves and fades, and then
 * flips open_ without waiting for them to finish. The items are children of the control itself,
 * while the nodes that make room sit in menuItemLayer_ and slide as one. The items start from
 * gearX_ and return to it.
 */
#include "QvMenuSettingsBtn.h"

#include <algorithm>
#include <cmath>

#include "QvComfort.h"
#include "QvPlatformeManager.h"
#include "actions/ActionColor.h"
#include "actions/ActionMotion.h"
#include "base/Log.h"
#include "zelSoundManager.h"

using namespace eng;

QvMenuSettingsBtn* QvMenuSettingsBtn::create(const char* gearImage) {
    auto* button = new QvMenuSettingsBtn();
    if (!button->initWithGear(gearImage)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool QvMenuSettingsBtn::initWithGear(const char* gearImage) {
    if (!Control::init()) return false;
    touchEnabled_ = false;  // the gear and the items take the touches
    menuItemLayer_ = Layer::create();
    addChild(menuItemLayer_.get());
    open_ = false;
    gear_ = QvToggleButton::create(this, gearImage,
                                   cccontrol_selector(&QvMenuSettingsBtn::toggleSettings));
    if (!gear_) return false;
    gear_->setPosition(0, 0);
    gear_->setAnchorPoint({0.5f, 0.5f});
    gear_->setNewTouchEffect();
    gearHeight_ = static_cast<int>(gear_->getContentSize().height);
    addChild(gear_.get());
    return true;
}

QvMenuSettingsBtn* QvMenuSettingsBtn::suAddNode(Node* node) {
    auto* item = dynamic_cast<QvToggleButton*>(node);
    if (!item) {
        log("QvMenuSettingsBtn: an unfolding item must be a QvToggleButton; it is left out");
        return this;
    }
    items_.pushBack(item);
    addChild(item);
    item->setOpacity(0);
    item->setAnchorPoint({0.5f, 0.5f});
    // The gear may still be moved after this; opening puts the items back at gearX_ before they
    // set off.
    item->setPosition(static_cast<float>(gearX_), 0);
    item->setEnabled(false);  // it takes taps only while the settings are open
    // The first item with a width sets the half width for all the places; later items do not
    // change it.
    if (itemHalfWidth_ == 0) itemHalfWidth_ = static_cast<int>(item->getContentSize().width * 0.5f);
    return this;
}

QvMenuSettingsBtn* QvMenuSettingsBtn::suAddMenuItem(Node* node) {
    if (node) menuItemLayer_->addChild(node);
    return this;
}

void QvMenuSettingsBtn::setBtnPosition(int x) {
    gearX_ = x;
    gear_->setPositionX(static_cast<float>(x));
}

// With the centre at 512 and a half width of 40 the places are 91, 347 and 676: 51.2 + 40, 307.2 +
// 40 and 716.8 - 40, each cut to a whole number.
int QvMenuSettingsBtn::getPosition(int index) const {
    const float cx = QvPlatformeManager::manager()->getCenter().x;
    const float hw = static_cast<float>(itemHalfWidth_);
    if (index == 0) return static_cast<int>(cx * 0.1f + hw);
    if (index == 1) return static_cast<int>(cx * 0.6f + hw);
    return static_cast<int>(cx * 1.4f - hw);
}

// With places 91, 347 and 676 a fourth item stands at 219 and a fifth at 511.5; from the sixth on
// they share the third one's place.
Vec2 QvMenuSettingsBtn::getSlot(int index) const {
    if (index < 3) return {static_cast<float>(getPosition(index)), 0};
    const int k = index - 3;
    if (k > 1) return {static_cast<float>(getPosition(2)), 0};
    return {static_cast<float>(getPosition(k) + getPosition(k + 1)) * 0.5f, 0};
}

void QvMenuSettingsBtn::toggleSettings(Ref*, unsigned) {
    zelSoundManager::sharedSoundManager()->playSound(0, 1, false);  // the click
    const float y = std::trunc(menuItemLayer_->getPositionY());
    // A tap during a slide cuts it short. The new move has a fixed end point, so the layer still
    // arrives at the right x.
    menuItemLayer_->stopAllActions();
    gear_->stopAllActions();
    if (!open_) {
        const Vec2 away{static_cast<float>(-moveOffset_), y};
        menuItemLayer_->runAction(
            QvComfort::moveTo(MoveTo::create(kLayerTime, away), kLayerTime, away));
        gear_->runAction(QvComfort::decoration(RotateBy::create(kLayerTime, 180)));
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto* item = static_cast<QvToggleButton*>(items_[i]);
            const float time = 0.2f + 0.02f * static_cast<float>(i);
            item->setEnabled(true);
            item->setPositionX(static_cast<float>(gearX_));
            item->stopAllActions();
            const Vec2 slot = getSlot(static_cast<int>(i));
            item->runAction(QvComfort::moveTo(MoveTo::create(time, slot), time, slot));
            item->runAction(FadeTo::create(time, 255));
        }
        // On a tap the gear has already reset its highlight when this handler runs, so the tint
        // stays.
        gear_->setColor(kOpenTint);
    } else {
        menuItemLayer_->runAction(
            QvComfort::moveTo(MoveTo::create(kLayerTime, {0, y}), kLayerTime, {0, y}));
        gear_->runAction(QvComfort::decoration(RotateBy::create(kLayerTime, -180)));
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto* item = static_cast<QvToggleButton*>(items_[i]);
            // The reverse of the opening: 0.24 s for the first item, 0.20 s for the third. The
            // floor of 0 keeps a long list from asking for a negative time.
            const float time = std::max(0.0f, 0.24f - 0.02f * static_cast<float>(i));
            item->setEnabled(false);
            item->stopAllActions();
            const Vec2 gear{static_cast<float>(gearX_), 0};
            item->runAction(QvComfort::moveAway(MoveTo::create(time, gear), time, gear));
            item->runAction(FadeTo::create(time, 0));
        }
        gear_->setColor(Color3B::white());
    }
    open_ = !open_;
}
