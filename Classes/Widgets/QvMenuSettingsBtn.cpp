#include "QvMenuSettingsBtn.h"

#include <algorithm>
#include <cmath>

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
    item->setPosition(static_cast<float>(gearX_), 0);
    item->setEnabled(false);  // it takes taps only while the settings are open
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

int QvMenuSettingsBtn::getPosition(int index) const {
    const float cx = QvPlatformeManager::manager()->getCenter().x;
    const float hw = static_cast<float>(itemHalfWidth_);
    if (index == 0) return static_cast<int>(cx * 0.1f + hw);
    if (index == 1) return static_cast<int>(cx * 0.6f + hw);
    return static_cast<int>(cx * 1.4f - hw);
}

void QvMenuSettingsBtn::toggleSettings(Ref*, unsigned) {
    zelSoundManager::sharedSoundManager()->playSound(0, 1, false);  // the click
    const float y = std::trunc(menuItemLayer_->getPositionY());
    menuItemLayer_->stopAllActions();
    gear_->stopAllActions();
    if (!open_) {
        menuItemLayer_->runAction(
            MoveTo::create(kLayerTime, {static_cast<float>(-moveOffset_), y}));
        gear_->runAction(RotateBy::create(kLayerTime, 180));
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto* item = static_cast<QvToggleButton*>(items_[i]);
            const float time = 0.2f + 0.02f * static_cast<float>(i);
            item->setEnabled(true);
            item->setPositionX(static_cast<float>(gearX_));
            item->stopAllActions();
            item->runAction(
                MoveTo::create(time, {static_cast<float>(getPosition(static_cast<int>(i))), 0}));
            item->runAction(FadeTo::create(time, 255));
        }
        gear_->setColor(kOpenTint);
    } else {
        menuItemLayer_->runAction(MoveTo::create(kLayerTime, {0, y}));
        gear_->runAction(RotateBy::create(kLayerTime, -180));
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto* item = static_cast<QvToggleButton*>(items_[i]);
            const float time = std::max(0.0f, 0.24f - 0.02f * static_cast<float>(i));
            item->setEnabled(false);
            item->stopAllActions();
            item->runAction(MoveTo::create(time, {static_cast<float>(gearX_), 0}));
            item->runAction(FadeTo::create(time, 0));
        }
        gear_->setColor(Color3B::white());
    }
    open_ = !open_;
}
