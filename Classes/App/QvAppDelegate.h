#pragma once
// The game's side of the application: the launch (resource folder by the
// window's width, the sounds, the two sprite sheets, the start screen) and
// the trips to the background and back.
#include <string>

#include "services/Application.h"

class QvAppDelegate : public eng::ApplicationDelegate {
public:
    static constexpr const char* kBackgroundNotification = "GoingToBackground";

    bool applicationDidFinishLaunching() override;
    // "GoingToBackground" is posted (a game pauses), then the frame loop stops.
    void applicationDidEnterBackground() override;
    // The frame loop runs again; a paused game stays paused.
    void applicationWillEnterForeground() override;

    // The launch's own steps, for the desktop's pages that show parts of the game.
    static std::string chooseResourceFolder();
    static void registerSounds();
    static bool loadSpriteSheets();
};
