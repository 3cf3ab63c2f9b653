#pragma once
// The about overlay the main menu's info button opens: a dark panel over the
// whole screen with the people behind the game by role, the row of buttons to
// the studio's pages (VKontakte too for Russian), the web-address button and
// the review button. A tap that no button of the overlay takes closes it and
// goes no further, so nothing under the overlay is pressed.
//
// Its buttons open their pages at the press (touch down for the web address
// and the review, touch up inside for the social row) through the platform
// bridge; the addresses are the configuration's (QvStudioConfig).
#include "scene/Layer.h"
#include "ui/FocusModel.h"

class QvButtonWithFrame;
class QvToggleButton;

class QvCredits : public eng::Layer, public eng::FocusTrap {
public:
    // The overlay's touch priority: that of the controls, registered before
    // its own buttons, so they come first and everything registered earlier
    // at the same priority (the menu's buttons) after it.
    static constexpr int kTouchPriority = 1;
    static constexpr int kBackgroundZ = -100;

    // Autoreleased; its content is built when it enters the scene.
    static QvCredits* create();

    void goToVk();
    void goToFb();
    void goToInst();
    void goToTwitter();
    void www();
    void review();
    // The row of the studio's pages, the web-address and review buttons and
    // the "FOLLOW_US" title above the row.
    void socialBtn();
    // Takes the overlay off the screen (a tap outside its buttons, the back key).
    void close();

    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch) override;

    // --- for the desktop page and the tests -----------------------------------
    QvButtonWithFrame* getWebButton() const { return webButton_; }
    QvButtonWithFrame* getReviewButton() const { return reviewButton_; }
    QvToggleButton* getFacebookButton() const { return facebookButton_; }
    QvToggleButton* getTwitterButton() const { return twitterButton_; }
    QvToggleButton* getInstagramButton() const { return instagramButton_; }
    QvToggleButton* getVkButton() const { return vkButton_; }  // Russian only

private:
    QvCredits() = default;
    bool init() override;
    void addLabel(const char* key, float size, int preset, float x, float y);
    QvToggleButton* socialButton(const char* image,
                                 void (QvCredits::*handler)(eng::Ref*, unsigned));
    void vkTapped(eng::Ref*, unsigned) { goToVk(); }
    void fbTapped(eng::Ref*, unsigned) { goToFb(); }
    void instTapped(eng::Ref*, unsigned) { goToInst(); }
    void twitterTapped(eng::Ref*, unsigned) { goToTwitter(); }
    void wwwTouched(eng::Ref*, unsigned) { www(); }
    void reviewTouched(eng::Ref*, unsigned) { review(); }

    // Children of the overlay; null until it has entered the scene.
    bool built_ = false;
    QvButtonWithFrame* webButton_ = nullptr;
    QvButtonWithFrame* reviewButton_ = nullptr;
    QvToggleButton* facebookButton_ = nullptr;
    QvToggleButton* twitterButton_ = nullptr;
    QvToggleButton* instagramButton_ = nullptr;
    QvToggleButton* vkButton_ = nullptr;
};
