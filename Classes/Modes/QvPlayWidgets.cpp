/*
 * Builds the labels, buttons and pause popup of the play screen and hands them out as plain nodes;
 * the label calls cast a node back and skip one of another kind. Image buttons and the popup's
 * text buttons both wrap the caller's function in a Relay, since a control event calls a member
 * function of an object. The score display keeps its target in the node's tag and the shown number
 * in its text, so the two differ while a delay runs.
 */
#include "QvPlayWidgets.h"

#include <memory>
#include <utility>

#include "LocalizedString.h"
#include "QvPlatformeManager.h"
#include "core/Director.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Scale9Sprite.h"
#include "ui/ControlButton.h"

namespace playwidgets {

namespace {

constexpr const char* kFont = "Consolas-Bold.otf";

const eng::Color3B kPresets[] = {{255, 222, 0}, {255, 255, 255}, {146, 177, 75}, {230, 80, 60}};

// A control event handler that runs a function.
class Relay : public eng::Ref {
public:
    explicit Relay(std::function<void()> fn) : fn_(std::move(fn)) {}
    void fire(eng::Ref*, unsigned) {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

eng::ControlButton* imageButton(const std::string& picture, std::function<void()> onTap) {
    auto* manager = QvPlatformeManager::manager();
    eng::Scale9Sprite* back = manager->get9Sprite("invisible_button", {});
    eng::Node* icon = manager->getSprite(picture, 0);
    if (!back || !icon) return nullptr;
    eng::ControlButton* button = eng::ControlButton::create(icon, back);
    if (!button) return nullptr;
    button->setZoomOnTouchDown(false);
    const eng::Size size = icon->getContentSize();
    // The button takes the icon's drawn size: 100 x 40 at scale 0.5 gives 50 x 20.
    button->setPreferredSize({size.width * icon->getScaleX(), size.height * icon->getScaleY()});
    auto* relay = new Relay(std::move(onTap));
    button->setUserObject(relay);
    // Gives up the reference from new, which leaves the button holding the relay.
    relay->release();
    button->addTargetWithActionForControlEvents(
        relay, static_cast<eng::SEL_CCControlHandler>(&Relay::fire),
        eng::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

eng::Node* createLabel(const std::string& text, float fontSize, int colorPreset) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, fontSize);
    // A preset outside 0 to 3 keeps the label's default colour instead of reading past the table.
    if (colorPreset >= 0 && colorPreset < 4) label->setColor(kPresets[colorPreset]);
    return label;
}

void setLabelText(eng::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<eng::LabelTTF*>(label)) l->setString(text);
}

eng::Node* createScoreWidget(float fontSize) {
    eng::Node* label = createLabel("0", fontSize, 0);
    label->setTag(0);
    return label;
}

void countScore(eng::Node* widget, int value, float delay) {
    if (!widget) return;
    widget->setTag(value);
    // Drops an update still waiting under this key: with 30 due in 0.5 s and then 50 due in 0.1 s,
    // the late 30 cannot overwrite the 50.
    widget->unschedule("count");
    widget->scheduleOnce([widget, value](float) { setLabelText(widget, std::to_string(value)); },
                         delay, "count");
}

// Parses the visible text, so it gives the old number until countScore's delay has passed, and 0
// for null or a node that is no label.
int shownScore(eng::Node* widget) {
    auto* l = dynamic_cast<eng::LabelTTF*>(widget);
    return l ? std::atoi(l->getString().c_str()) : 0;
}

eng::Node* createImageButton(const std::string& picture, std::function<void()> onTap) {
    return imageButton(picture, std::move(onTap));
}

eng::Node* createHintButton(std::function<void()> onUse) {
    return imageButton("hint_into.png", std::move(onUse));
}

void setHintRecharge(eng::Node*, bool) {}

bool isHintReady(eng::Node*) {
    return true;
}

void openPausePopup(eng::Layer* host, std::function<void()> onExit,
                    std::function<void()> onResume) {
    const eng::Size win = eng::Director::getInstance().getWinSize();
    auto* cover = eng::LayerColor::create({0, 0, 0, 150}, win.width, win.height);
    // Centres the cover on the host's origin: for an 800 x 600 window its corner goes to (-400,
    // -300).
    cover->setPosition(-win.width / 2, -win.height / 2);
    cover->setTouchPriority(-128);
    cover->setSwallowsTouches(true);
    cover->setTouchEnabled(true);
    host->addChild(cover, 100);
    // Both buttons share this flag, so the first tap settles the popup and a later one on either
    // does nothing.
    auto done = std::make_shared<bool>(false);
    auto close = [cover, done](const std::function<void()>& then) {
        if (*done) return;
        *done = true;
        cover->removeFromParent();
        if (then) then();
    };
    auto make = [&](const char* key, std::function<void()> fn, float y) {
        eng::ControlButton* b = eng::ControlButton::create(LocalizedString(key), kFont, 40);
        auto* relay = new Relay([close, fn] { close(fn); });
        b->setUserObject(relay);
        relay->release();
        b->addTargetWithActionForControlEvents(relay,
                                               static_cast<eng::SEL_CCControlHandler>(&Relay::fire),
                                               eng::ControlEvent::TouchUpInside);
        // Lower numbers are asked first, so at -129 a button gets its touch before the cover at
        // -128 swallows it.
        b->setTouchPriority(-129);
        b->setPosition(win.width / 2, y);
        cover->addChild(b);
    };
    make("EXIT_TO_MENU", std::move(onExit), win.height * 0.45f);
    make("RESUME", std::move(onResume), win.height * 0.55f);
}

}  // namespace playwidgets
