#pragma once
// Command-line options of the desktop binary.
#include <optional>
#include <string>

struct DesktopOptions {
    bool help = false;
    bool headless = false;           // no window, null renderer and silent audio
    long frames = -1;                // stop after this many frames (-1: run until closed)
    int width = 720, height = 1280;  // design resolution = window size in pixels
    bool sizeGiven = false;          // --size was given (the window's size is then not remembered)
    float scale = 0;                 // window scale; 0 = fit the screen
    std::string screenshot;          // PNG of the last frame
    std::string lang;                // two-letter language code overriding the locale
    std::string dataDir;             // where progress is saved
    std::string resources;           // where the assets are
    std::optional<long> seed;        // fixed random seed, for repeatable runs
    std::string level;               // the level sandbox: "1", "1_h", "mini", "tutorial_3"
    int mode = 0;                    // GameMode of the sandbox board
    long autoplay = -1;              // moves played by themselves (-1: none)
    std::string player;              // the autoplay's player model (empty: the plain autoplay)
    int play = -1;                   // the play screen of this GameMode (-1: none)
    int stage = -1;                  // its stage, 0..20 (-1: the player's current one)
    std::string report;              // JSON summary of the run written at exit
    // A page instead of the game: "test", "sheets", "widgets", "stagebar",
    // "credits", "achievements", "scores".
    std::string scene;
    std::string sheetFolder;  // its folder: "sd", "hd" or "ipadhd" (empty: by window width)
    bool fast = false;        // frames without pacing and without drawing
    std::string record;       // the game's inputs, written at the end
    std::string replay;       // a recorded game to play back and check
    long crashAfter = -1;     // abort after this frame (to try crash replays)
    std::string error;        // set when the arguments make no sense
};

DesktopOptions parseDesktopOptions(int argc, const char* const* argv);
const char* desktopUsage();
