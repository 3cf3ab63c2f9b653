/*
 * Drives the audio engine with short generated WAV files, mostly through its silent backend and
 * once through SDL_mixer in real time. The fixture points the resource root at a temporary folder
 * and shuts the engine down before and after each test, since engine, queue and file lookup are
 * process-wide singletons. A sound's end reaches the engine as work on the main-thread queue, so a
 * test sees it only after runFrame() has emptied that queue. Ids of 0 mean that nothing was
 * started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {

// Writes the lowest byte first whatever the byte order of the host, as WAV fields need. With value
// 22050 (0x5622) and 4 bytes, it appends 22 56 00 00 in hex. Bytes above the requested count are
// dropped.
void putLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM WAV holding a short tone.
std::string makeWav(int milliseconds, int rate = 22050) {
    // Multiplying before dividing keeps the fraction of a second: 60 ms at 22050 Hz gives 1323
    // samples. The product is held in 32 bits, so at this rate it would wrap from about 194
    // seconds on.
    const std::uint32_t samples = static_cast<std::uint32_t>(rate) * milliseconds / 1000;
    std::string pcm;
    // Each sample goes through a signed 16-bit value first, so that a negative one keeps its two's
    // complement bits: -1 becomes 0xFFFF and is stored as FF FF.
    for (std::uint32_t i = 0; i < samples; ++i)
        putLE(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.25))),
              2);
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header make 36, plus the samples. For 60 ms that is 36 + 2646 = 2682.
    putLE(wav, 36 + static_cast<std::uint32_t>(pcm.size()), 4);
    wav += "WAVEfmt ";
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, 1, 2);  // mono
    putLE(wav, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. These three must agree
    // with each other: one channel of 16 bits is 2 bytes a frame, so 22050 Hz gives 44100 bytes a
    // second.
    putLE(wav, rate * 2, 4);
    putLE(wav, 2, 2);
    putLE(wav, 16, 2);
    wav += "data";
    putLE(wav, static_cast<std::uint32_t>(pcm.size()), 4);
    return wav + pcm;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::writeFile(dir.file("sounds/beep.wav"), makeWav(60));
        qvtest::writeFile(dir.file("sounds/other.wav"), makeWav(60));
        qvtest::writeFile(dir.file("sounds/broken.mp3"), "this is not a sound at all");
        // The old root has to be read before it is replaced, because TearDown puts it back for the
        // tests that follow in the same process.
        savedRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(dir.path());
        // Work left by an earlier test is run off first; then the engine is shut down, so the test
        // starts with no live plays and with its backend still to be chosen.
        MainThreadQueue::getInstance().runPending();
        audio().end();
    }
    void TearDown() override {
        // The engine stops before the queue is emptied, so that notices posted up to the shutdown
        // are used up here and do not reach the next test.
        audio().end();
        MainThreadQueue::getInstance().runPending();
        FileUtils::getInstance().setResourceRoot(savedRoot);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    static void runFrame() { MainThreadQueue::getInstance().runPending(); }

    qvtest::TempDir dir;
    std::string savedRoot;
};

// The switch in the settings plays its click before it changes the volume:
// turning sound off must still be heard, turning it on must not be. So the
// effects volume reaches the plays that start after it, not those under way.
void expectVolumeOnlyForLaterPlays(AudioEngine& audio) {
    // All three plays loop, so none can end by itself before its volume is read. The volume goes
    // 1, 0, 0.5 with one play started after each step, and each play must still report the value
    // that held at its own start.
    audio.setEffectsVolume(1.0f);
    unsigned loud = audio.playEffect("sounds/beep.wav", true);
    audio.setEffectsVolume(0.0f);
    unsigned silent = audio.playEffect("sounds/other.wav", true);
    audio.setEffectsVolume(0.5f);
    unsigned half = audio.playEffect("sounds/beep.wav", true);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(loud, 0u);
    ASSERT_NE(silent, 0u);
    ASSERT_NE(half, 0u);
    EXPECT_NEAR(audio.getEffectVolume(loud), 1.0f, 0.01f);
    EXPECT_NEAR(audio.getEffectVolume(silent), 0.0f, 0.01f);
    EXPECT_NEAR(audio.getEffectVolume(half), 0.5f, 0.01f);
    audio.stopEffect(loud);
    // A stopped id and one never handed out both give -1, which cannot be mistaken for the real
    // volume 0 of a silent play.
    EXPECT_EQ(audio.getEffectVolume(loud), -1.0f);
    EXPECT_EQ(audio.getEffectVolume(12345), -1.0f);
    audio.stopAllEffects();
}

class NullAudioTest : public AudioTest {
protected:
    // The base SetUp must come first: it ends the engine, which would undo a backend picked before
    // it.
    void SetUp() override {
        AudioTest::SetUp();
        audio().useNullBackend();
        ASSERT_STREQ(audio().backendName(), "null");
    }
};

}  // namespace

TEST_F(NullAudioTest, EffectIdsAndTheirEndsArriveThroughTheQueue) {
    unsigned once = audio().playEffect("sounds/beep.wav");
    unsigned looped = audio().playEffect("sounds/beep.wav", true);
    unsigned other = audio().playEffect("sounds/other.wav", true);
    EXPECT_NE(once, 0u);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(once, looped);
    EXPECT_NE(looped, other);

    // Nothing changes until the frame runs the queue.
    EXPECT_TRUE(audio().isEffectPlaying(once));
    // The play that does not loop ends with this first run of the queue, without a wait for the
    // sound's 60 ms, so these tests need no sleeping.
    runFrame();
    EXPECT_FALSE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(looped));

    // Stopping the same id twice, or an id that was never given out, must do nothing, and in
    // particular must leave the other play running.
    audio().stopEffect(looped);
    audio().stopEffect(looped);
    audio().stopEffect(12345);
    EXPECT_FALSE(audio().isEffectPlaying(looped));
    EXPECT_TRUE(audio().isEffectPlaying(other));

    // Ids are not handed out again, even after a shutdown.
    audio().end();
    audio().useNullBackend();
    unsigned later = audio().playEffect("sounds/beep.wav", true);
    EXPECT_GT(later, other);
    EXPECT_FALSE(audio().isEffectPlaying(other));
}

TEST_F(NullAudioTest, PauseAllAndResumeAllCoverEveryLivePlay) {
    unsigned a = audio().playEffect("sounds/beep.wav", true);
    unsigned b = audio().playEffect("sounds/beep.wav", true);
    unsigned c = audio().playEffect("sounds/other.wav", true);
    // One play is paused by itself beforehand. Pausing all must cope with it being paused already,
    // and resuming all must wake it too, not only the plays that the common pause stopped.
    audio().pauseEffect(b);
    EXPECT_TRUE(audio().isEffectPaused(b));
    EXPECT_FALSE(audio().isEffectPlaying(b));

    audio().pauseAllEffects();
    for (unsigned id : {a, b, c}) {
        EXPECT_TRUE(audio().isEffectPaused(id));
        EXPECT_FALSE(audio().isEffectPlaying(id));
    }
    audio().resumeAllEffects();
    for (unsigned id : {a, b, c}) EXPECT_TRUE(audio().isEffectPlaying(id));

    // Unloading a file stops only the plays of that file.
    audio().unloadEffect("sounds/beep.wav");
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_FALSE(audio().isEffectPlaying(b));
    EXPECT_TRUE(audio().isEffectPlaying(c));

    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(c));
}

TEST_F(NullAudioTest, VolumesAreClampedToTheUnitRange) {
    // Pairs of the volume set and the volume read back. NaN needs its own case because it compares
    // false with both bounds, so a plain range check could let it through; here it must come out
    // as 0.
    const struct {
        float given, kept;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f},
                 {1.7f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio().setEffectsVolume(c.given);
        audio().setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.kept) << c.given;
    }
}

TEST_F(NullAudioTest, EffectsVolumeReachesOnlyPlaysStartedAfterIt) {
    expectVolumeOnlyForLaterPlays(audio());
}

TEST_F(NullAudioTest, MissingOrBrokenFilesLogOneLineAndPlayNothing) {
    // The second field is text that the log line must contain. An empty path would leave nothing
    // to look for, so that case expects the pair of quotes around it.
    const struct {
        const char* path;
        const char* named;
    } cases[] = {{"sounds/nowhere.wav", "sounds/nowhere.wav"},
                 {"sounds/broken.mp3", "broken.mp3"},
                 {"", "''"},
                 {"sounds", "'sounds'"}};  // a folder is no sound file
    // The same path goes through effect, music and preload in turn. The log is cleared between
    // them, so each call must write exactly one line of its own, even when the same file has
    // failed just before.
    for (const auto& c : cases) {
        LogCapture logs;
        EXPECT_EQ(audio().playEffect(c.path), 0u) << c.path;
        // This has to be an ASSERT, since the next line reads the first entry and there would be
        // none if nothing was logged.
        ASSERT_EQ(logs.lines().size(), 1u) << c.path;
        EXPECT_NE(logs.lines()[0].find(c.named), std::string::npos) << logs.lines()[0];

        logs.clear();
        audio().playBackgroundMusic(c.path, true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_EQ(logs.lines().size(), 1u) << c.path;

        logs.clear();
        audio().preloadEffect(c.path);
        EXPECT_EQ(logs.lines().size(), 1u) << c.path;
    }
}

TEST_F(NullAudioTest, MusicPausesResumesAndEndsOnlyForItsOwnStart) {
    audio().playBackgroundMusic("sounds/beep.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // A stop is final: resuming afterwards must not bring the stopped track back.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // A track that does not loop ends; a late notice of that end must not stop
    // the looping track started after it.
    audio().playBackgroundMusic("sounds/beep.wav", false);
    audio().playBackgroundMusic("sounds/other.wav", true);
    runFrame();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    // Here no later track takes over, so the same kind of notice does count: the music still reads
    // as playing until the queue runs, and as ended after it.
    audio().playBackgroundMusic("sounds/beep.wav", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    runFrame();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

// Real sound through SDL_mixer with SDL's dummy driver, which mixes in real
// time: the 60 ms sound takes that long to end.
TEST_F(AudioTest, SdlMixerPlaysAGeneratedWavAndReportsItsEnd) {
    if (std::string(audio().backendName()) != "SDL_mixer") GTEST_SKIP() << "no audio device here";

    // Polls every 2 ms for up to 3 seconds and runs the queue each time, as the end of a sound
    // would otherwise never be seen. The condition is asked once more at the end, so a change made
    // by the last pass still counts.
    auto waitUntil = [](auto done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            runFrame();
        }
        return done();
    };

    expectVolumeOnlyForLaterPlays(audio());

    audio().setEffectsVolume(0.5f);
    unsigned once = audio().playEffect("sounds/beep.wav");
    unsigned looped = audio().playEffect("sounds/other.wav", true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    EXPECT_TRUE(audio().isEffectPlaying(once));
    EXPECT_TRUE(waitUntil([&] { return !audio().isEffectPlaying(once); }));
    EXPECT_TRUE(audio().isEffectPlaying(looped));
    audio().stopEffect(looped);
    runFrame();
    EXPECT_FALSE(audio().isEffectPlaying(looped));

    audio().playBackgroundMusic("sounds/beep.wav", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(waitUntil([&] { return !audio().isBackgroundMusicPlaying(); }));

    LogCapture logs;
    EXPECT_EQ(audio().playEffect("sounds/broken.mp3"), 0u);
    EXPECT_TRUE(logs.contains("broken.mp3"));
}

TEST_F(AudioTest, NoDeviceFallsBackToSilenceWithOneLine) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::string keep = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture logs;
        // SetUp ended the engine, so this call is where a backend gets chosen, with the unusable
        // driver name already in place. That is why the test builds on AudioTest and not on the
        // fixture that picks the null backend itself.
        EXPECT_STREQ(audio().backendName(), "null");
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("no audio device"));
        EXPECT_NE(audio().playEffect("sounds/beep.wav", true), 0u);
    }
    // The checks above are EXPECTs, which go on after a failure, so this point is reached and
    // later tests get their driver back. A variable that was not set is removed, which is not the
    // same as setting it to an empty text.
    if (saved)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
