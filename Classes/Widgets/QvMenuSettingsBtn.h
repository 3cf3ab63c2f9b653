#pragma once
// The settings gear of the menu's bottom panel. Tapping it unfolds its items
// (info, sound, music) sideways out of the gear, one after the other, turns the
// gear half a turn and blue, and slides the menu-item layer (the buttons that
// make room) to the left; tapping again folds everything back, the last item
// arriving first. Folded, the items are transparent, disabled and gathered at
// the gear. The control itself takes no touches.
#include "QvToggleButton.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "scene/Layer.h"
#include "ui/Control.h"

class QvMenuSettingsBtn : public eng::Control {
public:
    static constexpr float kLayerTime = 0.2f;
    static constexpr eng::Color3B kOpenTint{10, 130, 202};

    // Autoreleased; null (logged) when the gear's picture is missing.
    static QvMenuSettingsBtn* create(const char* gearImage);

    // An item that unfolds (a QvToggleButton; anything else is refused with a
    // log line). Returns this, for chaining.
    QvMenuSettingsBtn* suAddNode(eng::Node* node);
    // A node of the layer that slides away when the settings open.
    QvMenuSettingsBtn* suAddMenuItem(eng::Node* node);
    void setMoveOffet(int offset) { moveOffset_ = offset; }
    void setBtnPosition(int x);

    // The gear's touch-up-inside handler: open or close.
    void toggleSettings(eng::Ref* sender = nullptr, unsigned event = 0);
    // The x of opened item `index`: the first two from the left of the
    // screen, every other one from its centre.
    int getPosition(int index) const;
    using eng::Node::getPosition;
    // Where opened item `index` stands: the first three at getPosition(index);
    // a fourth and a fifth halfway between the first and second and between
    // the second and third.
    eng::Vec2 getSlot(int index) const;

    bool isOpen() const { return open_; }
    QvToggleButton* getGear() const { return gear_.get(); }
    eng::Layer* getMenuItemLayer() const { return menuItemLayer_.get(); }
    const eng::Vector<eng::Node>& getItems() const { return items_; }
    int getItemHalfWidth() const { return itemHalfWidth_; }
    int getGearHeight() const { return gearHeight_; }

protected:
    QvMenuSettingsBtn() = default;
    bool initWithGear(const char* gearImage);

private:
    int itemHalfWidth_ = 0;
    int gearX_ = 0;
    int moveOffset_ = 0;
    eng::RefPtr<QvToggleButton> gear_;
    eng::RefPtr<eng::Layer> menuItemLayer_;
    bool open_ = false;
    int gearHeight_ = 0;
    eng::Vector<eng::Node> items_;
};
