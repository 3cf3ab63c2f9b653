#pragma once
// What the game does when the window goes to the background and comes back,
// for the screens that run without the game's own launch (the level sandbox,
// the engine scenes): "GoingToBackground" is posted and the frame loop stops;
// on the way back the frame loop starts again, and nothing else resumes.
#include "services/Application.h"

class DesktopLifecycle : public eng::ApplicationDelegate {
public:
    static constexpr const char* kBackgroundNotification = "GoingToBackground";

    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
