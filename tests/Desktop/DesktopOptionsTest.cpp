/*
 * Checks how command-line words become a DesktopOptions, without opening a window or running a
 * scene. Each case goes through one helper, which puts a program name in front and calls the
 * parser. A good line must leave the error empty and fill the fields; a bad one is judged by its
 * error text alone. The help text is searched for the scene names and the sheet folders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopOptions.h"

namespace {

// The list is taken by value, so the insertion works on a copy and the const rows of the error
// table can be passed in.
DesktopOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quorvel");
    // The count includes the program name: two words from a test give 3. No null pointer follows
    // the last word, so the count alone marks the end.
    return parseDesktopOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(DesktopOptions, ScenesAndTheRestParse) {
    DesktopOptions none = parse({});
    EXPECT_TRUE(none.error.empty());
    EXPECT_TRUE(none.scene.empty());  // the default: the game (or the empty scene)
    EXPECT_TRUE(none.sheetFolder.empty());

    // --headless takes no value, so the --scene right after it must still be read as an option.
    DesktopOptions test = parse({"--headless", "--scene", "test", "--frames", "30", "--size",
                                 "320x480", "--screenshot", "x.png"});
    EXPECT_EQ(test.error, "");
    EXPECT_EQ(test.scene, "test");
    EXPECT_TRUE(test.headless);
    EXPECT_EQ(test.frames, 30);
    EXPECT_EQ(test.width, 320);
    EXPECT_EQ(test.height, 480);
    EXPECT_EQ(test.screenshot, "x.png");

    for (const char* folder : {"sd", "hd", "ipadhd"}) {
        DesktopOptions sheets = parse({"--sheet-folder", folder, "--scene", "sheets"});
        EXPECT_EQ(sheets.error, "") << folder;
        EXPECT_EQ(sheets.scene, "sheets");
        EXPECT_EQ(sheets.sheetFolder, folder);
    }
    EXPECT_EQ(parse({"--scene", "sheets"}).sheetFolder, "");  // the window's folder
}

TEST(DesktopOptions, BadArgumentsSayWhat) {
    // Messages are compared whole, so rewording one or adding a scene to the list means changing
    // these rows too. Numbers sit just outside their range, such as mode 7 for 0 to 6 and stage 21
    // for 0 to 20. A missing value and an empty one differ: the empty scene name is reported as
    // unknown.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "menu"},
         "unknown scene menu; the scenes are: test, sheets, widgets, stagebar, credits, "
         "achievements, scores"},
        {{"--scene", ""},
         "unknown scene ; the scenes are: test, sheets, widgets, stagebar, credits, achievements, "
         "scores"},
        {{"--scene", "sheets", "--sheet-folder", "xhd"}, "--sheet-folder takes sd, hd or ipadhd"},
        {{"--scene", "sheets", "--sheet-folder"}, "--sheet-folder needs a value"},
        {{"--sheet-folder", "hd"}, "--sheet-folder needs --scene sheets"},
        {{"--scene", "test", "--sheet-folder", "hd"}, "--sheet-folder needs --scene sheets"},
        {{"--scene", "test", "--level", "1"}, "--scene and --level exclude each other"},
        {{"--frames", "-1"}, "--frames takes a count"},
        {{"--size", "10x10"}, "--size takes WxH, e.g. 720x1280"},
        {{"--autoplay", "5", "--scene", "test"},
         "--autoplay plays the game, a board or a play screen, not a scene"},
        {{"--play", "7"}, "--play takes a game mode, 0 to 6"},
        {{"--play", "0", "--stage", "21"}, "--stage takes a stage, 0 to 20"},
        {{"--stage", "3"}, "--stage needs --play 0"},
        {{"--play", "0", "--level", "1"}, "--play excludes --level and --scene"},
        {{"--sceen", "test"}, "unknown option --sceen"},
        {{"--play", "0", "--autoplay", "5", "--player", "pro"},
         "unknown player pro; the players are: casual, average, expert"},
        {{"--play", "0", "--player", "casual"}, "--player needs --play and --autoplay"},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the joined words tell which one failed.
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        EXPECT_EQ(parse(c.args).error, c.error) << joined;
    }
}

TEST(DesktopOptions, TheHelpNamesTheScenes) {
    const std::string usage = desktopUsage();
    // The blank after a scene name is part of the search, so the name must be followed by a space
    // in the help.
    for (const char* word : {"--scene NAME", "test ", "sheets ", "widgets ", "stagebar ",
                             "credits ", "--sheet-folder", "sd, hd or ipadhd"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(DesktopOptions, ThePlayScreenTakesItsStageAutoplayAndReport) {
    // Stage 20 is the last one accepted, and --stage is valid here because the mode is 0.
    const DesktopOptions o =
        parse({"--play", "0", "--stage", "20", "--autoplay", "300", "--report", "r.json"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.play, 0);
    EXPECT_EQ(o.stage, 20);
    EXPECT_EQ(o.autoplay, 300);
    EXPECT_EQ(o.report, "r.json");
}
