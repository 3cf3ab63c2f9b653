// The replay file: every kind of record reads back as it was written, a file
// that is not a whole replay of this format is refused with a line that says
// why, and the crash writer (what runs inside the fatal-signal handler) leaves
// a file that reads back up to the last whole line.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplayFile.h"
#include "ReplayRecorder.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using K = ReplayEvent::Kind;

ReplayHeader sampleHeader() {
    ReplayHeader h;
    h.gameVersion = "0.1.0";
    h.seed = -42;
    h.width = 320;
    h.height = 480;
    h.lang = "ru";
    h.options["level"] = "7_h";
    h.options["mode"] = "4";
    h.settings = "{\"values\": {\"a b\": \"\\n\"}}\n";
    return h;
}

std::vector<ReplayEvent> sampleEvents() {
    std::vector<ReplayEvent> out;
    auto add = [&](long frame, K kind) -> ReplayEvent& {
        ReplayEvent e;
        e.frame = frame;
        e.kind = kind;
        out.push_back(e);
        return out.back();
    };
    ReplayEvent& began = add(3, K::TouchBegan);
    began.x = 0.1f;  // no decimal form: the text must still give back the same float
    began.y = 1279.99f;
    add(3, K::TouchMoved).x = -5;
    add(4, K::TouchEnded).finger = 2;
    add(4, K::TouchCancelled).finger = 1;
    add(5, K::BackKey);
    add(5, K::MenuKey);
    ReplayEvent& tilt = add(6, K::Tilt);
    tilt.tx = 1.0 / 3;
    tilt.tz = -1;
    add(7, K::Focus).value = 1;
    add(7, K::Night).value = 1;
    add(8, K::Day).value = 20446;
    ReplayEvent& login = add(8, K::LoggedIn);
    login.finger = 1;
    login.asked = 1;
    login.value = 0;
    ReplayEvent& http = add(9, K::Http);
    http.serial = 2;
    http.value = 200;
    http.body = std::string("{\"ok\":1}\n\0\xff", 11);
    ReplayEvent& failed = add(9, K::Http);
    failed.serial = 3;
    failed.value = -1;
    failed.error = "Could not resolve host";
    ReplayEvent& hash = add(60, K::Hash);
    for (int i = 0; i < StateHash::kParts; ++i)
        hash.hash.parts[i] = 0x0123456789abcdefull * (i + 1);
    return out;
}

std::string wholeReplay(long frames = 60, std::uint64_t finalHash = 0xfeed) {
    std::string text = replayHeaderText(sampleHeader());
    for (const ReplayEvent& e : sampleEvents()) text += replayEventLine(e);
    const std::uint64_t sum = replayChecksum(text.data(), text.size(), kReplayChecksumStart);
    return text + "end " + std::to_string(frames) + " " + hashText(finalHash) + " " +
           hashText(sum) + "\n";
}

bool sameEvent(const ReplayEvent& a, const ReplayEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.finger == b.finger && a.x == b.x &&
           a.y == b.y && a.tx == b.tx && a.ty == b.ty && a.tz == b.tz && a.value == b.value &&
           a.asked == b.asked && a.serial == b.serial && a.body == b.body && a.error == b.error &&
           a.hash == b.hash;
}

}  // namespace

TEST(ReplayFile, EveryRecordReadsBackAsWritten) {
    Replay r;
    std::string error;
    ASSERT_TRUE(parseReplay(wholeReplay(60, 0xfeed), r, error)) << error;
    const ReplayHeader want = sampleHeader();
    EXPECT_EQ(r.header.gameVersion, want.gameVersion);
    EXPECT_EQ(r.header.seed, want.seed);
    EXPECT_EQ(r.header.width, want.width);
    EXPECT_EQ(r.header.height, want.height);
    EXPECT_EQ(r.header.lang, want.lang);
    EXPECT_EQ(r.header.options, want.options);
    EXPECT_EQ(r.header.settings, want.settings);
    EXPECT_EQ(r.frames, 60);
    EXPECT_EQ(r.finalHash, 0xfeedu);
    EXPECT_FALSE(r.crashed);
    const auto events = sampleEvents();
    ASSERT_EQ(r.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_TRUE(sameEvent(r.events[i], events[i])) << replayEventLine(events[i]);
}

TEST(ReplayFile, RefusesWhatIsNotAWholeReplayOfThisFormat) {
    const std::string good = wholeReplay();
    std::string flipped = good;
    flipped[flipped.find(" tb ") + 6] = '9';  // a touch moved: the checksum no longer holds
    std::string badHash = good;
    char& digit = badHash[badHash.find(" hash ") + 6];  // the combined hash no longer matches
    digit = digit == 'f' ? 'e' : 'f';
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"a picture", "\x89PNG\r\n", "not a replay"},
        {"another version", "QVR 2\n" + good.substr(good.find('\n') + 1), "format version 2"},
        {"cut in a line", good.substr(0, good.size() - 10), "truncated"},
        {"cut after a line", good.substr(0, good.find("inputs\n") + 7), "truncated (no end line)"},
        {"a changed byte", flipped, "checksum"},
        {"a broken hash record", badHash, "broken \"hash\" record"},
        {"an unknown record", "QVR 1\nwho knows\n", "unknown start record"},
        {"frames going back", "QVR 1\ninputs\n5 back\n4 back\n", "frames out of order"},
        {"text after the end", good + "3 back\n", "text after the end"},
    };
    for (const auto& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(parseReplay(c.text, r, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": more than one line";
    }
}

TEST(ReplayRecorder, ACrashLeavesTheWholeLinesSoFarUnderACrashName) {
    const fs::path folder = fs::temp_directory_path() / ("qv-crash-" + std::to_string(getpid()));
    fs::remove_all(folder);
    // A file armed by a run that is gone is cleaned away; one of a live run stays.
    fs::create_directories(folder);
    std::ofstream(folder / "crash-pending-999999999.qvr") << "";
    std::ofstream(folder / ("crash-pending-" + std::to_string(getppid()) + ".qvr")) << "";
    {
        ReplayRecorder recorder;
        recorder.start(sampleHeader());
        // More than one chunk of memory, so the writer walks the chain.
        ReplayEvent e;
        e.kind = K::Http;
        e.serial = 1;
        e.value = 200;
        e.body.assign(100000, 'x');
        e.frame = 1;
        recorder.record(e);
        e.kind = K::TouchBegan;
        e.frame = 2;
        recorder.record(e);
        recorder.frameDone(2);
        ASSERT_TRUE(recorder.armCrashFile(folder.string()));
        recorder.writeCrashReplay();
        recorder.disarmCrashFile();
    }
    std::vector<fs::path> crashes;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
        if (names.back().rfind("crash-2", 0) == 0) crashes.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(names.size(), 2u) << "only the live run's armed file stays beside the crash";
    EXPECT_EQ(crashes[0].filename().string().size(),
              std::string("crash-20261224-203000.qvr").size());
    Replay r;
    std::string error;
    ASSERT_TRUE(readReplayFile(crashes[0].string(), r, error)) << error;
    EXPECT_TRUE(r.crashed);
    EXPECT_EQ(r.frames, 2);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].body.size(), 100000u);
    EXPECT_EQ(r.events[1].kind, K::TouchBegan);
    fs::remove_all(folder);
}

TEST(ReplayRecorder, AFaultWritesTheCrashReplayAndStillKillsTheProcess) {
    GTEST_FLAG_SET(death_test_style, qvtest::deathTestStyle());
    // The same folder in the child that dies (a fresh run of this program)
    // and here: in this build's test data when the tests are run by CTest.
    const char* data = std::getenv("QUORVEL_DATA_DIR");
    const fs::path folder =
        (data && *data ? fs::path(data) : fs::temp_directory_path()) / "replay-fault-crash";
    fs::remove_all(folder);
    // A write to a page that may not be written: a real fault, that comes back
    // to whoever handled it before (the default, or a sanitizer) once the
    // replay is written.
    EXPECT_DEATH(
        {
            ReplayRecorder recorder;
            recorder.start(sampleHeader());
            recorder.frameDone(7);
            if (recorder.armCrashFile(folder.string())) {
                void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                *static_cast<volatile int*>(page) = 1;
            }
        },
        "the inputs so far are in .*crash-");
    int crashes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        Replay r;
        std::string error;
        ASSERT_TRUE(readReplayFile(entry.path().string(), r, error)) << error;
        EXPECT_TRUE(r.crashed);
        EXPECT_EQ(r.frames, 7);
        ++crashes;
    }
    EXPECT_EQ(crashes, 1);
    fs::remove_all(folder);
}
