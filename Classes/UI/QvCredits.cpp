/*
 * Lays out a full-screen panel in two stages: create() only prepares the touch handling, and the
 * first onEnter() adds the dark background, the people by role and, through socialBtn(), the
 * buttons. A button's handler ends in open() with an address read from QvStudioConfig at the
 * press, or in the platform's review view. A touch that gets past the buttons arrives at
 * onTouchBegan(), which closes the overlay.
 */
#include "QvCredits.h"

#include <cmath>

#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvButtonWithFrame.h"
#include "QvLabelTTF.h"
#include "QvPlatformeManager.h"
#include "QvStudioConfig.h"
#include "QvToggleButton.h"
#include "base/Log.h"
#include "scene/LayerColor.h"
#include "services/Application.h"

namespace {

// Where each role's heading stands, as a share of the screen height; its
// people follow 0.05 apart below it.
constexpr float kHeadingY[] = {0.90f, 0.67f, 0.40f};
// Taken from the table, so adding a height there makes room for another role without a second
// edit.
constexpr int kRoleCount = sizeof kHeadingY / sizeof kHeadingY[0];
// Under the first heading at 0.90 the people stand at 0.85, 0.80, 0.75 and 0.70; a fifth, at 0.65,
// would already be below the next heading at 0.67.
constexpr float kEntryStep = 0.05f;

void open(const std::string& url, const char* page) {
    if (url.empty()) {
        eng::log("QvCredits: no address for the studio's %s page; nothing is opened", page);
        return;
    }
    PlatformWrapper::openURL(url);
}

}  // namespace

QvCredits* QvCredits::create() {
    auto* credits = new QvCredits();
    if (!credits->init()) {
        // Not autoreleased yet at this point, so a failed overlay is deleted directly.
        delete credits;
        return nullptr;
    }
    credits->autorelease();
    return credits;
}

bool QvCredits::init() {
    if (!eng::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void QvCredits::onEnter() {
    // Touch-enabled before the layer's own entry registers it, so it leaves
    // the dispatcher again when it leaves the scene.
    setTouchEnabled(true);
    eng::Layer::onEnter();
    // A later entry finds the content of the first one still attached; building again would double
    // every label and button.
    if (built_) return;
    built_ = true;

    auto* manager = QvPlatformeManager::manager();
    const float W = static_cast<float>(manager->getWidth());
    const float H = static_cast<float>(manager->getHeight());
    const float E = static_cast<float>(manager->getElementSize());

    eng::LayerColor* background = eng::LayerColor::create({20, 20, 20, 220}, W, H);
    addChild(background, kBackgroundZ);

    const auto& roles = QvStudioConfig::get().credits;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        // Checked before kHeadingY[i] is read, so a fourth role in the configuration cannot index
        // past the three heights.
        if (static_cast<int>(i) >= kRoleCount) {
            eng::log("QvCredits: only %d roles fit on the screen; %s and after are left out",
                     kRoleCount, roles[i].heading.c_str());
            break;
        }
        const float y = kHeadingY[i];
        addLabel(roles[i].heading.c_str(), E * 0.8f, LABEL_COLOR_BLUE, W * 0.5f, y * H);
        for (std::size_t k = 0; k < roles[i].people.size(); ++k) {
            addLabel(roles[i].people[k].c_str(), E * 0.5f, LABEL_COLOR_YELLOW, W * 0.5f,
                     (y - kEntryStep * static_cast<float>(k + 1)) * H);
        }
    }
    socialBtn();
}

void QvCredits::addLabel(const char* key, float size, int preset, float x, float y) {
    // Headings and people's names alike are looked up as localization keys.
    QvLabelTTF* label = QvLabelTTF::create(LocalizedString(key), size, {});
    if (!label) return;
    label->setLableColor(static_cast<QvLabelTTFColor>(preset));
    label->setPosition(x, y);
    addChild(label);
    label->release();  // the overlay holds it now
}

// Makes one button of the row without placing or adding it; socialBtn() does both later. The
// handler is cast to the control's general handler type, which holds only because the target
// passed with it is this overlay.
QvToggleButton* QvCredits::socialButton(const char* image,
                                        void (QvCredits::*handler)(eng::Ref*, unsigned)) {
    QvToggleButton* button =
        QvToggleButton::create(this, image, static_cast<eng::SEL_CCControlHandler>(handler));
    if (button) button->setNewTouchEffect();
    return button;
}

void QvCredits::socialBtn() {
    const bool russian =
        eng::Application::getInstance().getCurrentLanguage() == eng::LanguageType::Russian;
    auto* manager = QvPlatformeManager::manager();
    const int W = manager->getWidth();
    const float E = static_cast<float>(manager->getElementSize());
    const QvStudioConfig& studio = QvStudioConfig::get();

    // Stays 0 when the web button cannot be made; the row and its title are then placed as if it
    // had no height.
    float webHeight = 0;
    webButton_ = QvButtonWithFrame::create(studio.webLabel.c_str(), LABEL_COLOR_YELLOW, E * 0.5f);
    if (webButton_) {
        // Anchored by its lower left corner to the screen's corner; the review button mirrors this
        // with its lower right one.
        webButton_->setAnchorPoint({0, 0});
        webButton_->setPosition(0, 0);
        webButton_->addTargetWithActionForControlEvents(
            this, eng::cccontrol_selector(&QvCredits::wwwTouched), eng::ControlEvent::TouchDown);
        addChild(webButton_);
        webHeight = webButton_->getContentSize().height;
    }
    reviewButton_ =
        QvButtonWithFrame::create(LocalizedString("REVIEW"), LABEL_COLOR_YELLOW, E * 0.5f);
    if (reviewButton_) {
        reviewButton_->setAnchorPoint({1, 0});
        reviewButton_->setPosition(static_cast<float>(W), 0);
        reviewButton_->addTargetWithActionForControlEvents(
            this, eng::cccontrol_selector(&QvCredits::reviewTouched), eng::ControlEvent::TouchDown);
        addChild(reviewButton_);
    }
    // The row stands at twice the web button's height, cut to a whole number: a height of 30.4
    // gives 60.
    const float y = std::trunc(2 * webHeight);

    twitterButton_ = socialButton("share_tw_btn.png", &QvCredits::twitterTapped);
    instagramButton_ = socialButton("instagram", &QvCredits::instTapped);
    // Made before the title because the title's height on the screen depends on this button's
    // size.
    facebookButton_ = socialButton("share_fb_btn.png", &QvCredits::fbTapped);
    const float facebookHeight = facebookButton_ ? facebookButton_->getContentSize().height : 0;

    QvLabelTTF* follow = QvLabelTTF::create(LocalizedString("FOLLOW_US"), E * 0.5f, {});
    if (follow) {
        follow->setLableColor(LABEL_COLOR_YELLOW);
        // With a web button 30 high and a Facebook button 60 high, the row is at 60 and the title
        // at 75 + 30 = 105.
        follow->setPosition(static_cast<float>(W / 2), webHeight * 2.5f + facebookHeight * 0.5f);
        addChild(follow);
        follow->release();
    }

    // Half the width, the centre the offsets are measured from. At a width of 640 the Russian row
    // stands at 102.4, 246.4, 393.6 and 537.6, the other one at 144, 320 and 496.
    const float c = static_cast<float>(W / 2);
    const auto place = [y](QvToggleButton* button, float x) {
        if (button) button->setPosition(x, y);
    };
    if (russian) {
        vkButton_ = socialButton("share_vk_btn.png", &QvCredits::vkTapped);
        place(facebookButton_, c - 0.68f * c);
        place(vkButton_, c - 0.23f * c);
        place(twitterButton_, c + 0.23f * c);
        place(instagramButton_, c + 0.68f * c);
    } else {
        place(facebookButton_, c - 0.55f * c);
        place(twitterButton_, c);
        place(instagramButton_, c + 0.55f * c);
    }
    // Outside Russian vkButton_ is still null here and is skipped, as is a button that could not
    // be made.
    for (QvToggleButton* button : {instagramButton_, twitterButton_, facebookButton_, vkButton_})
        if (button) addChild(button);
}

void QvCredits::goToVk() {
    open(QvStudioConfig::get().vk, "VKontakte");
}

void QvCredits::goToFb() {
    open(QvStudioConfig::get().facebook, "Facebook");
}

void QvCredits::goToInst() {
    open(QvStudioConfig::get().instagram, "Instagram");
}

void QvCredits::goToTwitter() {
    open(QvStudioConfig::get().twitter, "Twitter");
}

void QvCredits::www() {
    open(QvStudioConfig::get().web, "web");
}

void QvCredits::review() {
    PlatformWrapper::showReviewView();
}

void QvCredits::close() {
    // An overlay already off the screen has nothing to close, so a second call does nothing.
    if (!getParent()) return;
    // Alive to the end of the frame: a touch or a key may be closing it from
    // inside its own handler.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

bool QvCredits::onTouchBegan(eng::Touch*) {
    // No button of the overlay took this touch: it closes the overlay and is
    // claimed, so it reaches nothing under it.
    close();
    return true;
}
