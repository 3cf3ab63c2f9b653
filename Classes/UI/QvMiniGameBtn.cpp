/*
 * Builds a mode button from three tinted squares and a caption. create() hands the mode to
 * initWithMode(), which looks up the colours and the text key, makes the squares through
 * createElement() and places everything in multiples of the element size. The order matters: the
 * element size is read before the squares are made, and the squares exist before the caption,
 * whose position depends on their height. flipBtn() relies on that finished layout.
 */
#include "QvMiniGameBtn.h"

#include <cmath>

#include "HSVTexture2D.h"
#include "LocalizedString.h"
#include "QvPlatformeManager.h"
#include "base/Log.h"

using namespace eng;

namespace {
struct ModeLook {
    HSVColor colors[3];
    const char* nameKey;
};
// −0.4, −0.08 and 0.24 as the single-precision values they were tuned as.
const ModeLook kCasual{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "SIMPLE_MODE"};
const ModeLook kWhite{{{0, -1.0, 0.5}, {0, -1.0, 0.5}, {0, -1.0, 0.5}}, "WHITE_MODE"};
// Widening matters here: -0.4f as a double is about -0.400000006, so writing -0.4 instead would
// give a slightly different shift.
const ModeLook kHardcore{{{0, 0, 0},
                          {80, static_cast<double>(-0.4f), 0.0},
                          {-148, static_cast<double>(-0.08f), static_cast<double>(0.24f)}},
                         "HARD_MODE"};

// Returns a reference to one of the constants above, so it stays valid for the whole run and never
// needs a null check.
const ModeLook& lookFor(GameMode mode) {
    switch (mode) {
        case MODE_WHITE:
        case MODE_WHITE_STEP:
            return kWhite;
        case MODE_HARDCORE:
        case MODE_HARDCORE_STEP:
            return kHardcore;
        case MODE_CASUAL:
        case MODE_CASUAL_STEP:
            return kCasual;
        default:
            log("QvMiniGameBtn: mode %d has no button of its own; it looks casual",
                static_cast<int>(mode));
            return kCasual;
    }
}
}  // namespace

QvMiniGameBtn* QvMiniGameBtn::create(GameMode mode) {
    auto* button = new QvMiniGameBtn();
    if (!button->initWithMode(mode)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Sprite* QvMiniGameBtn::createElement(const HSVColor& color) {
    const int e = static_cast<int>(elementSize_);
    Image image = QvPlatformeManager::manager()->getImage("rect.png", e);
    HSVTexture2D* texture = image.empty() ? nullptr : HSVTexture2D::create(image, color);
    // An empty image skips the texture step. Both failures end in a plain sprite instead of null,
    // because initWithMode() uses the squares without checking them.
    if (!texture) {
        log("QvMiniGameBtn: no picture for a square of the button");
        return Sprite::create();
    }
    return Sprite::createWithTexture(texture);
}

bool QvMiniGameBtn::initWithMode(GameMode mode) {
    Scale9Sprite* background = QvPlatformeManager::manager()->get9Sprite("invisible_button", {});
    if (!background || !initWithBackgroundSprite(background)) return false;
    // Must come before createElement(), which reads this member and would otherwise use its
    // default of 90.
    elementSize_ = static_cast<float>(QvPlatformeManager::manager()->getElementSize());
    const float e = elementSize_;
    setMargins(static_cast<int>(e), static_cast<int>(e * 1.2f));

    const ModeLook& look = lookFor(mode);
    for (int i = 0; i < 3; ++i) elements_[i] = createElement(look.colors[i]);
    // With e = 90 and a picture 90 wide, d is 36 and y0 is 108: the squares go to (54, 72), (126,
    // 72) and (126, 144), so neighbours are 72 apart.
    const float d = elements_[0]->getContentSize().width / 2.5f;
    const float y0 = std::trunc(e * 1.2f);
    elements_[0]->setPosition(e - d, y0 - d);
    elements_[1]->setPosition(e + d, y0 - d);
    elements_[2]->setPosition(e + d, y0 + d);
    for (auto& element : elements_) addChild(element.get());

    // adopt() takes over the reference that create() returns, so no release is needed here.
    label_ =
        RefPtr<QvLabelTTF>::adopt(QvLabelTTF::create(LocalizedString(look.nameKey), e * 0.3f, {}));
    if (!label_) return false;
    label_->setLableColor(LABEL_COLOR_YELLOW);
    label_->setPosition(e, y0 - elements_[0]->getContentSize().height * 1.1f);
    addChild(label_.get());
    return true;
}

void QvMiniGameBtn::flipBtn() {
    // This is the x of the first square, 54 in the example above. It is set outright and not
    // toggled, so a second call changes nothing.
    elements_[2]->setPositionX(elementSize_ - elements_[2]->getContentSize().width / 2.5f);
    flipped_ = true;
}

void QvMiniGameBtn::setOpacity(std::uint8_t opacity) {
    ControlButton::setOpacity(opacity);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->setOpacity(opacity);
    // label_ is null until initWithMode() has made it, which this check allows for.
    if (label_) label_->setOpacity(opacity);
}

Sprite* QvMiniGameBtn::getElement(int index) const {
    return index >= 0 && index < 3 ? elements_[index].get() : nullptr;
}
