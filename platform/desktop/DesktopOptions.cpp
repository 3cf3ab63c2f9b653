/*
 * Turns the command line into a DesktopOptions in two passes: a loop that reads the arguments one
 * by one, then checks on combinations, held back until the loop is over so that the order of the
 * arguments does not matter. The first problem found in either pass goes into the error field and
 * stops the rest, so a caller has to look at error before it relies on the other fields. The
 * number helpers write their result only on success. The help text is a separate literal that the
 * parser does not read, so a new or changed option means editing both.
 */
#include "DesktopOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "PlayerModel.h"

namespace {

// Accepts a whole decimal number, with a sign if there is one, and leaves out untouched on
// failure. Limits are the caller's business: "-5" passes here and is refused by the caller where a
// count is wanted.
bool parseLong(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would make a good number fail the test below.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (*end || errno == ERANGE) return false;  // a count past long's range is no count
    out = v;
    return true;
}

// Reads a width and height such as 720x1280, leaving w and h as they were unless both sides are
// good.
bool parseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // The second %c is there to catch trailing text: "720x1280" fills three fields and passes,
    // "720x1280p" fills four and "720" only one, so both of those are refused.
    if (std::sscanf(text, "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    // Each side must lie in 64..8192, ends included.
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

}  // namespace

// Returns a string literal, so the caller must not free it. The ranges and defaults quoted in it
// repeat those of the parser and of the DesktopOptions fields.
const char* desktopUsage() {
    return "usage: quorvel [options]\n"
           "  --help               this text\n"
           "  --headless           run without a window (no display needed), silent\n"
           "  --frames N           stop after N frames\n"
           "  --size WxH           design resolution in pixels (default 720x1280)\n"
           "  --scale S            show the window at S times the design size\n"
           "  --screenshot FILE    save a PNG of the last frame\n"
           "  --lang CODE          language: en, ru, ko, ja (default: the locale)\n"
           "  --data-dir DIR       where progress is saved (default: $XDG_DATA_HOME/quorvel;\n"
           "                       the sandbox uses its sandbox/ folder)\n"
           "  --resources DIR      where the game's assets are\n"
           "  --seed N             fixed random seed, for repeatable games\n"
           "  --level NAME         try one level: 1, 7_h, mini or tutorial_2 "
           "(levels/level_NAME.json)\n"
           "  --mode M             game mode of that board: 0 stages, 1-3 endless, 4-6 moves\n"
           "  --play M             the play screen of game mode M: 0 stages, 1-3 endless\n"
           "                       (white, hardcore, casual; the score is kept), 4-6 moves\n"
           "                       (20 moves; the best score is kept)\n"
           "  --stage S            with --play 0: play stage S (0-20)\n"
           "  --autoplay N         N moves played by themselves through real touches, then\n"
           "                       quit: the sandbox or the play screen (which also quits\n"
           "                       at game over, once the game-over dialog has counted up\n"
           "                       its score), or without either the whole game from\n"
           "                       launch, taking the seven modes in turn through the menu\n"
           "  --player NAME        with --play and --autoplay: play as a simulated player,\n"
           "                       casual, average or expert, at that player's pace in\n"
           "                       game time (stage mode skips the tutorial)\n"
           "  --report FILE        at exit, write a JSON summary of the run (moves, chains,\n"
           "                       score and score at the start, levels completed, moves\n"
           "                       left, result, frames, seconds, state hash; the player's\n"
           "                       pace and each stage level played, with its time; from\n"
           "                       launch also the games played and the screens shown)\n"
           "  --scene NAME         an engine scene in place of the game:\n"
           "                         test    every kind of node on one screen; drag the mouse\n"
           "                         sheets  every frame of the sprite sheets; drag to scroll\n"
           "                         widgets the game's widgets on one page; tap them\n"
           "                         stagebar the stage bar on the player's progress; drag it\n"
           "                         credits the about overlay (--lang picks its language);\n"
           "                                 a tap outside its buttons closes it\n"
           "                         achievements the game's own achievements page, from\n"
           "                                 the data folder's stores; a tap closes it\n"
           "                         scores  the game's own best-scores page, likewise\n"
           "  --sheet-folder F     the sheets scene's folder: sd, hd or ipadhd\n"
           "                       (default: the one the game picks for the window width)\n"
           "  --fast               run frames without pacing and without drawing (no window),\n"
           "                       still 1/60 s of game time each\n"
           "  --record FILE        write the game's inputs to FILE, to replay it later\n"
           "  --replay FILE        play a recorded game again and check that it plays out\n"
           "                       the same: exit 0 identical, 1 different, 2 unreadable\n"
           "  --crash-after N      abort after frame N (to try crash replays, which go to\n"
           "                       replays/ in the data folder)\n"
           "\n"
           "In the window: the mouse is the finger; F11 or Alt+Enter fill the screen.\n"
           "On a board: the arrows (two at once: a diagonal) or Q E Z C move the cursor,\n"
           "Space starts and lifts a chain, Escape drops it; a gamepad's pad or left stick,\n"
           "A and B do the same. Shift+arrows tilt the board. Escape is the back key.\n"
           "Every screen: the arrows, a gamepad's pad or stick move the focus ring, Tab or\n"
           "Shift+Tab (RB, LB) the next or previous button, Enter, Space or A press it,\n"
           "Escape, B or Start go back. On a board Tab reaches its buttons (Enter or X).\n";
}

// Without arguments the result is the struct's defaults and an empty error. Asking for help does
// not end the loop, so help and error can both be set when a later argument is bad.
DesktopOptions parseDesktopOptions(int argc, const char* const* argv) {
    DesktopOptions o;
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        // A string_view makes == compare the text; two char pointers would compare addresses.
        std::string_view a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // Takes the following argument as the option's value and steps i past it, so the loop does
        // not read it as an option. It is taken whatever it looks like, which lets "--seed -5"
        // through. At the end of the line it sets the error and returns null; the callers test for
        // null first, so their own message does not replace this one.
        auto needValue = [&]() -> const char* {
            if (!next) {
                o.error = std::string(a) + " needs a value";
                return nullptr;
            }
            ++i;
            return next;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = needValue();
            // 0 is a valid count here. Negative numbers are refused because -1 in this field means
            // no limit.
            if (v && (!parseLong(v, o.frames) || o.frames < 0)) o.error = "--frames takes a count";
        } else if (a == "--size") {
            const char* v = needValue();
            if (v && !parseSize(v, o.width, o.height)) o.error = "--size takes WxH, e.g. 720x1280";
            // Recorded apart from the numbers, since "--size 720x1280" gives the same width and
            // height as no option at all.
            o.sizeGiven = true;
        } else if (a == "--scale") {
            const char* v = needValue();
            if (v) {
                o.scale = std::strtof(v, nullptr);
                // strtof gives 0 for text without a number, which falls below the range. Written
                // as a negated "in range" test, this refuses NaN too, for which every comparison
                // is false.
                if (!(o.scale > 0.05f && o.scale <= 4))
                    o.error = "--scale takes a factor such as 0.5";
            }
        } else if (a == "--screenshot") {
            if (const char* v = needValue()) o.screenshot = v;
        } else if (a == "--lang") {
            if (const char* v = needValue()) o.lang = v;
        } else if (a == "--data-dir") {
            if (const char* v = needValue()) o.dataDir = v;
        } else if (a == "--resources") {
            if (const char* v = needValue()) o.resources = v;
        } else if (a == "--seed") {
            // seed is optional rather than marked by a special number, so 0 and negative values
            // are seeds like any other.
            long s = 0;
            const char* v = needValue();
            if (v && !parseLong(v, s)) o.error = "--seed takes a number";
            o.seed = s;
        } else if (a == "--level") {
            if (const char* v = needValue()) o.level = v;
        } else if (a == "--mode") {
            long m = 0;
            const char* v = needValue();
            if (v && (!parseLong(v, m) || m < 0 || m > 9))
                o.error = "--mode takes a game mode, 0 to 9";
            o.mode = static_cast<int>(m);
        } else if (a == "--autoplay") {
            const char* v = needValue();
            // 0 passes and still counts as given in the combination checks, which test for >= 0.
            if (v && (!parseLong(v, o.autoplay) || o.autoplay < 0))
                o.error = "--autoplay takes a count of moves";
        } else if (a == "--player") {
            if (const char* v = needValue()) {
                o.player = v;
                // Checked while parsing, so that a misspelt name is answered with the list of
                // known ones.
                if (!PlayerModel::find(o.player))
                    o.error =
                        "unknown player " + o.player + "; the players are: " + PlayerModel::names();
            }
        } else if (a == "--play") {
            long m = 0;
            const char* v = needValue();
            if (v && (!parseLong(v, m) || m < 0 || m > 6))
                o.error = "--play takes a game mode, 0 to 6";
            // The range check comes before the narrowing to int, so whenever error is empty the
            // cast has lost nothing.
            o.play = static_cast<int>(m);
        } else if (a == "--stage") {
            long st = 0;
            const char* v = needValue();
            if (v && (!parseLong(v, st) || st < 0 || st > 20))
                o.error = "--stage takes a stage, 0 to 20";
            o.stage = static_cast<int>(st);
        } else if (a == "--report") {
            if (const char* v = needValue()) o.report = v;
        } else if (a == "--scene") {
            if (const char* v = needValue()) {
                o.scene = v;
                // The scene names stand here, in the message below and in the help text; a new
                // scene has to be added to all three.
                if (o.scene != "test" && o.scene != "sheets" && o.scene != "widgets" &&
                    o.scene != "stagebar" && o.scene != "credits" && o.scene != "achievements" &&
                    o.scene != "scores")
                    o.error = "unknown scene " + o.scene +
                              "; the scenes are: test, sheets, widgets, stagebar, credits, "
                              "achievements, scores";
            }
        } else if (a == "--sheet-folder") {
            if (const char* v = needValue()) {
                o.sheetFolder = v;
                if (o.sheetFolder != "sd" && o.sheetFolder != "hd" && o.sheetFolder != "ipadhd")
                    o.error = "--sheet-folder takes sd, hd or ipadhd";
            }
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--record") {
            if (const char* v = needValue()) o.record = v;
        } else if (a == "--replay") {
            if (const char* v = needValue()) o.replay = v;
        } else if (a == "--crash-after") {
            const char* v = needValue();
            // Starts at 1, unlike the other counts: 0 is refused.
            if (v && (!parseLong(v, o.crashAfter) || o.crashAfter < 1))
                o.error = "--crash-after takes a frame number";
        } else {
            // Stray words end up here, and so does "--frames=10", since a value has to be an
            // argument of its own.
            o.error = "unknown option " + std::string(a);
        }
    }
    // From here on the options are checked against each other. Each test first asks for an empty
    // error, so the first conflict is the one reported.
    if (o.error.empty() && o.autoplay >= 0 && !o.scene.empty())
        o.error = "--autoplay plays the game, a board or a play screen, not a scene";
    if (o.error.empty() && o.play >= 0 && (!o.level.empty() || !o.scene.empty()))
        o.error = "--play excludes --level and --scene";
    // play is -1 when not given, so "--stage 3" alone fails just as it does with "--play 2"; only
    // "--play 0" lets it through.
    if (o.error.empty() && o.stage >= 0 && o.play != 0) o.error = "--stage needs --play 0";
    // Both fields default to -1, so a negative value means that the option is absent.
    if (o.error.empty() && !o.player.empty() && (o.play < 0 || o.autoplay < 0))
        o.error = "--player needs --play and --autoplay";
    if (o.error.empty() && !o.replay.empty() && !o.record.empty())
        o.error = "--replay and --record exclude each other";
    if (o.error.empty() && !o.replay.empty() &&
        (!o.level.empty() || !o.scene.empty() || o.play >= 0))
        o.error = "--replay takes the game to play from its file";
    if (o.error.empty() && !o.scene.empty() && !o.level.empty())
        o.error = "--scene and --level exclude each other";
    // An absent --scene leaves scene empty, which differs from "sheets" and is refused as well.
    if (o.error.empty() && !o.sheetFolder.empty() && o.scene != "sheets")
        o.error = "--sheet-folder needs --scene sheets";
    return o;
}
