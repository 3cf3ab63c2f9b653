#pragma once
// A page laid over the whole screen: a dark panel that takes every touch, so
// nothing under it is pressed, and closes at a tap or the back key. The pages
// of the game's own achievements and best scores are made on it.
//
// One page is open at a time; the screens under it ask closeOpenPage() first
// when the back key comes, so the key closes the page and goes no further.
#include "base/RefPtr.h"
#include "scene/Layer.h"
#include "ui/FocusModel.h"

class QvOverlayPage : public eng::Layer, public eng::FocusTrap {
public:
    // Ahead of every screen's handlers and of the game-over dialog (-1), but
    // behind the modal cover of an alert and the board cursor.
    static constexpr int kTouchPriority = -2;
    static constexpr int kBackgroundZ = -100;

    // The page on the screen, if any.
    static QvOverlayPage* openPage();
    // Closes the open page; false when there was none.
    static bool closeOpenPage();

    // Takes the page off the screen; it stays alive to the end of the frame.
    void close();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;

protected:
    QvOverlayPage() = default;
    bool init() override;
    // Builds the content the first time the page enters the scene.
    virtual void build() = 0;

private:
    bool built_ = false;
};
