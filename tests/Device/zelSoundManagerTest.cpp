/*
 * Drives zelSoundManager against the audio engine's silent backend and checks both sides: the
 * channels the manager records and what the engine says is playing. The fixture builds a new
 * manager for each test and registers eight sounds as package 0, with id 0 as music and ids 1 to 7
 * as effects. The audio engine, resource root and main-thread queue are process-wide singletons,
 * so set-up and tear-down have to put them in a known state around each test. Log capture serves
 * as a second witness, giving the order of progress reports and preloads and the exact text of the
 * registry dump.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/RefPtr.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "zelSoundManager.h"

using Sounds = zelSoundManager;

namespace {

eng::AudioEngine& audio() {
    return eng::AudioEngine::getInstance();
}

// A fresh registry over the silent audio backend, with the game's table of
// package 0 on small stand-in files.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The position in this array is the sound id used throughout the tests, so 1 is "click", 2
        // is "chain" and 7 is "combo". Reordering it changes which file each id plays.
        const char* files[] = {"gameplay", "click",        "chain",  "finish_chain",
                               "play_btn", "change_level", "finish", "combo"};
        for (int id = 0; id < 8; ++id) {
            const std::string name = std::string("sound/quorvel_") + files[id] + ".wav";
            qvtest::writeFile(dir.file(name), "RIFF----WAVEfmt ");
            names.push_back(name);
        }
        // The root is saved before it is replaced, because the names registered below are relative
        // and must resolve inside the temporary folder.
        savedRoot = eng::FileUtils::getInstance().getResourceRoot();
        eng::FileUtils::getInstance().setResourceRoot(dir.path());
        // The engine is shared by the whole process, so whatever an earlier test left is ended
        // before the silent backend is chosen.
        audio().end();
        audio().useNullBackend();
        sounds = eng::RefPtr<Sounds>::adopt(new Sounds());
        for (int id = 0; id < 8; ++id)
            sounds->addSoundInfo(
                0, id, names[id], id == 2 ? 5 : 1,
                id == 0 ? Sounds::SOUND_TYPE_MUSIC : Sounds::SOUND_TYPE_EFFECT,
                id == 0 ? Sounds::METHOD_PLAY_SINGLE : Sounds::METHOD_PLAY_MULTIPLE);
    }
    // The manager goes first, while the engine is still up, and then the engine is ended. Work
    // still queued for the main thread is run here so that it cannot spill into the next test, and
    // the resource root is put back last.
    void TearDown() override {
        sounds.reset();
        audio().end();
        eng::MainThreadQueue::getInstance().runPending();
        eng::FileUtils::getInstance().setResourceRoot(savedRoot);
    }
    // Returns a copy, so a test can keep the channel ids after the manager has cleared its own
    // list. An unregistered sound also gives an empty list, so emptiness alone does not prove that
    // the entry exists.
    std::vector<std::uint32_t> channels(int package, int sound) const {
        const auto* info = sounds->findSoundInfo(package, sound);
        return info ? info->playingChannels : std::vector<std::uint32_t>{};
    }

    qvtest::TempDir dir;
    std::string savedRoot;
    std::vector<std::string> names;
    eng::RefPtr<Sounds> sounds;
};

// Writes what it hears into the log, so its order against the preloads shows.
class ProgressListener : public eng::Ref {
public:
    void onProgress(float value) {
        values.push_back(value);
        eng::log("progress");
    }
    std::vector<float> values;
};

}  // namespace

TEST_F(SoundManagerTest, EffectChannelsAreRecordedUntilTheSoundIsStopped) {
    sounds->playSound(0, 7, true);
    sounds->playSound(0, 7, true);
    sounds->playSound(0, 1, true);
    // Taken before stopSound, which empties the recorded list; without this copy there would be no
    // ids left to ask the engine about.
    const auto combo = channels(0, 7);
    ASSERT_EQ(combo.size(), 2u);
    EXPECT_NE(combo[0], combo[1]);
    EXPECT_TRUE(audio().isEffectPlaying(combo[0]));
    EXPECT_TRUE(audio().isEffectPlaying(combo[1]));

    sounds->stopSound(0, 7);
    EXPECT_TRUE(channels(0, 7).empty());
    EXPECT_FALSE(audio().isEffectPlaying(combo[0]));
    EXPECT_FALSE(audio().isEffectPlaying(combo[1]));
    // The size is asserted before indexing, and it shows that stopping sound 7 left the channel of
    // sound 1 both recorded and playing.
    ASSERT_EQ(channels(0, 1).size(), 1u);
    EXPECT_TRUE(audio().isEffectPlaying(channels(0, 1)[0]));

    // Registering again starts with no channels.
    sounds->addSoundInfo(0, 1, names[1], 1, Sounds::SOUND_TYPE_EFFECT,
                         Sounds::METHOD_PLAY_MULTIPLE);
    EXPECT_TRUE(channels(0, 1).empty());
}

TEST_F(SoundManagerTest, MusicPlaysInTheBackgroundAndRecordsNothing) {
    sounds->playSound(0, 0, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(channels(0, 0).empty());

    // Music has no recorded channel, so stopSound finds nothing to stop and the music plays on.
    // The stopAll call further down is what ends it.
    sounds->stopSound(0, 0);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    sounds->playSound(0, 3, true);
    // at(0) throws if nothing was recorded, which fails the test instead of reading past the end
    // of an empty vector.
    const unsigned effect = channels(0, 3).at(0);
    sounds->stopAll();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().isEffectPlaying(effect));
}

TEST_F(SoundManagerTest, PauseAllHoldsEffectsAndMusicAndResumesBoth) {
    sounds->playSound(0, 0, true);
    sounds->playSound(0, 2, true);
    const unsigned chain = channels(0, 2).at(0);

    // A paused effect keeps its channel id, so the same id can be checked as paused here and as
    // playing after the resume.
    sounds->setPauseAll(true);
    EXPECT_TRUE(audio().isEffectPaused(chain));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    sounds->setPauseAll(false);
    EXPECT_TRUE(audio().isEffectPlaying(chain));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, VolumesPassThroughAndStartAtFull) {
    sounds->setEffectVolume(0.25f);
    sounds->setMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds->getEffectVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds->getMusicVolume(), 0.0f);

    // The first manager has just been set to 0.25 and 0, yet a second one reads 1.0 for both, so
    // volumes do not carry over from one manager to the next.
    auto another = eng::RefPtr<Sounds>::adopt(new Sounds());
    EXPECT_FLOAT_EQ(another->getEffectVolume(), 1.0f);
    EXPECT_FLOAT_EQ(another->getMusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, AnUnregisteredSoundIsRefusedAndLeavesAnEmptyEntry) {
    // Looking a sound up does not create it. The empty entry found further down comes from
    // playSound, which also writes the single log line.
    EXPECT_EQ(sounds->findSoundInfo(3, 9), nullptr);
    eng::LogCapture log;
    sounds->playSound(3, 9, false);
    EXPECT_EQ(log.lines().size(), 1u);
    const auto* info = sounds->findSoundInfo(3, 9);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->fileName.empty());
    EXPECT_EQ(info->soundType, Sounds::SOUND_TYPE_EFFECT);
    EXPECT_TRUE(info->playingChannels.empty());  // a play that did not start has nothing to stop
}

TEST_F(SoundManagerTest, LoadPackageReportsEachStepBeforeItsPreload) {
    // Files that are not there make every preload write its own line.
    for (int id = 0; id < 8; ++id)
        sounds->addSoundInfo(1, 7 - id, "missing_" + std::to_string(7 - id), 1,
                             id == 7 ? Sounds::SOUND_TYPE_MUSIC : Sounds::SOUND_TYPE_EFFECT,
                             Sounds::METHOD_PLAY_MULTIPLE);
    // The sounds of package 1 were registered from id 7 down to 0, while the checks below expect
    // ids 0 to 7, so loading must follow id order and not the order of registration.
    auto listener = eng::RefPtr<ProgressListener>::adopt(new ProgressListener());
    eng::LogCapture log;
    sounds->loadPackage(1, listener.get(), eng::schedule_selector(&ProgressListener::onProgress));

    // Step k of eight reports (k + 1) / 8, so the first is 0.125 and the last 1.0. Eighths are
    // exact in binary, which is why plain equality is enough.
    const std::vector<float> expected = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
    EXPECT_EQ(listener->values, expected);
    ASSERT_EQ(log.lines().size(), 16u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(log.lines()[2 * k], "progress") << k;
        EXPECT_NE(log.lines()[2 * k + 1].find("missing_" + std::to_string(k)), std::string::npos)
            << k;
    }

    // Without a listener the sounds still load, and an unknown package is nothing to do.
    log.clear();
    sounds->loadPackage(1, nullptr, eng::schedule_selector(&ProgressListener::onProgress));
    sounds->loadPackage(1, listener.get(), nullptr);
    sounds->loadPackage(42, listener.get(), eng::schedule_selector(&ProgressListener::onProgress));
    // The first two calls write eight preload lines each and no progress, giving 16. Package 42
    // adds none, and the listener still holds the eight values from before.
    EXPECT_EQ(log.lines().size(), 16u);
    EXPECT_EQ(listener->values.size(), 8u);
    EXPECT_EQ(sounds->findSoundInfo(42, 0), nullptr);
}

TEST_F(SoundManagerTest, RemovePackageStopsEverythingAndKeepsTheEntries) {
    sounds->playSound(0, 0, true);
    sounds->playSound(0, 5, true);
    sounds->playSound(0, 6, true);
    const unsigned change = channels(0, 5).at(0);

    sounds->removePackage(0);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().isEffectPlaying(change));
    EXPECT_TRUE(channels(0, 5).empty());
    EXPECT_TRUE(channels(0, 6).empty());

    ASSERT_NE(sounds->findSoundInfo(0, 5), nullptr);
    // The entry survived the removal with its file name and settings, so the sound plays again
    // without being registered anew and records one new channel.
    sounds->playSound(0, 5, true);
    EXPECT_EQ(channels(0, 5).size(), 1u);
}

TEST_F(SoundManagerTest, TheRegistryIsPrintedOneTextPerLine) {
    auto fresh = eng::RefPtr<Sounds>::adopt(new Sounds());
    // Registered out of order on purpose, since the dump is expected sorted by package and then by
    // sound. The "%2" in the name must come out unchanged, which would fail if the text were used
    // as a format string.
    fresh->addSoundInfo(2, 1, "sound/b%2.mp3", 1, Sounds::SOUND_TYPE_EFFECT,
                        Sounds::METHOD_PLAY_MULTIPLE);
    fresh->addSoundInfo(2, 0, "sound/a.mp3", 1, Sounds::SOUND_TYPE_MUSIC,
                        Sounds::METHOD_PLAY_SINGLE);
    fresh->addSoundInfo(0, 4, "sound/c.mp3", 1, Sounds::SOUND_TYPE_EFFECT,
                        Sounds::METHOD_PLAY_SINGLE);
    eng::LogCapture log;
    fresh->printfSoundInfoStructure();
    const std::vector<std::string> expected = {
        "\nPackage ID: 0 \n",
        "\n\tSound ID = 4 fileName = sound/c.mp3 soundType = effect playMethod = single",
        "\n",
        "\nPackage ID: 2 \n",
        "\n\tSound ID = 0 fileName = sound/a.mp3 soundType = music playMethod = single",
        "\n\tSound ID = 1 fileName = sound/b%2.mp3 soundType = effect playMethod = mulptile",
        "\n",
        "\n",
    };
    EXPECT_EQ(log.lines(), expected);
}
