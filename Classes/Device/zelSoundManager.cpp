/*
 * Maps a package id and a sound id to a file and its kind, and turns requests made with those
 * numbers into calls on the audio engine. Registration fills the map, which playing, preloading
 * and unloading then read. Effect channels noted while playing are what lets a single sound be
 * stopped later. Volumes and the music track live in the engine, not here, so separate instances
 * share them.
 */
#include "zelSoundManager.h"

#include <string>

#include "base/Log.h"
#include "services/AudioEngine.h"

namespace {
eng::AudioEngine& audio() {
    return eng::AudioEngine::getInstance();
}
}  // namespace

zelSoundManager* zelSoundManager::sharedSoundManager() {
    // Never released: it lives as long as the process, like the audio engine.
    static zelSoundManager* instance = [] {
        auto* manager = new zelSoundManager();
        manager->init();
        return manager;
    }();
    return instance;
}

// Writes to the shared engine, so building another instance puts the volumes back to full for
// everyone.
zelSoundManager::zelSoundManager() {
    setEffectVolume(1.0f);
    setMusicVolume(1.0f);
}

// Creates the package and the entry when either is absent, so even playing or stopping an
// unregistered pair leaves a default entry behind, an effect without a file name. The reference
// stays valid while other entries are added, as map nodes do not move.
zelSoundManager::zelPackageSoundInfo& zelSoundManager::soundInfo(int packageId, int soundId) {
    auto& info = packages_[packageId][soundId];
    info.soundId = soundId;
    return info;
}

const zelSoundManager::zelPackageSoundInfo* zelSoundManager::findSoundInfo(int packageId,
                                                                           int soundId) const {
    // Looked up with find because indexing would insert, which a const method cannot do.
    const auto package = packages_.find(packageId);
    if (package == packages_.end()) return nullptr;
    const auto sound = package->second.find(soundId);
    return sound == package->second.end() ? nullptr : &sound->second;
}

void zelSoundManager::addSoundInfo(int packageId, int soundId, const zelString& fileName, int count,
                                   zelSoundType soundType, zelTypeMethodPlay playMethod) {
    auto& info = soundInfo(packageId, soundId);
    info.fileName = fileName;
    info.playMethod = playMethod;
    info.soundType = soundType;
    info.count = count;
    // Registering again forgets the recorded channels without stopping them, so stopSound no
    // longer reaches plays started before.
    info.playingChannels.clear();
}

void zelSoundManager::playSound(int packageId, int soundId, bool loop) {
    auto& info = soundInfo(packageId, soundId);
    if (info.soundType == SOUND_TYPE_MUSIC) {
        audio().playBackgroundMusic(info.fileName, loop);
        return;
    }
    // Channel 0 is the audio engine's "did not play": nothing to stop later.
    if (const unsigned channel = audio().playEffect(info.fileName, loop); channel != 0)
        info.playingChannels.push_back(channel);
}

void zelSoundManager::stopSound(int packageId, int soundId) {
    auto& info = soundInfo(packageId, soundId);
    // A music entry never gets channels, so for it this loop does nothing.
    for (const std::uint32_t channel : info.playingChannels) audio().stopEffect(channel);
    info.playingChannels.clear();
}

void zelSoundManager::stopAll() {
    audio().stopBackgroundMusic(false);
    audio().stopAllEffects();
}

void zelSoundManager::setPauseAll(bool pause) {
    if (pause) {
        audio().pauseAllEffects();
        audio().pauseBackgroundMusic();
    } else {
        audio().resumeAllEffects();
        audio().resumeBackgroundMusic();
    }
}

void zelSoundManager::setEffectVolume(float volume) {
    audio().setEffectsVolume(volume);
}
float zelSoundManager::getEffectVolume() const {
    return audio().getEffectsVolume();
}
void zelSoundManager::setMusicVolume(float volume) {
    audio().setBackgroundMusicVolume(volume);
}
float zelSoundManager::getMusicVolume() const {
    return audio().getBackgroundMusicVolume();
}

void zelSoundManager::loadPackage(int packageId, eng::Ref* target, eng::SEL_SCHEDULE callback) {
    const auto package = packages_.find(packageId);
    if (package == packages_.end()) return;
    const auto& sounds = package->second;
    // Never zero inside the loop, since the loop body runs only when there is a sound. With four
    // sounds the callback hears 0.25, 0.5, 0.75 and 1.
    const float total = static_cast<float>(sounds.size());
    int k = 0;
    for (const auto& [soundId, info] : sounds) {
        ++k;
        // Called before the load it counts, so 1 means the last sound is about to be preloaded,
        // not that it is done.
        if (target && callback) (target->*callback)(static_cast<float>(k) / total);
        if (info.soundType == SOUND_TYPE_MUSIC)
            audio().preloadBackgroundMusic(info.fileName);
        else
            audio().preloadEffect(info.fileName);
    }
}

void zelSoundManager::removePackage(int packageId) {
    // Sound stops before the lookup, so an unknown package id also silences everything, other
    // packages included.
    audio().stopAllEffects();
    audio().stopBackgroundMusic(true);
    const auto package = packages_.find(packageId);
    if (package == packages_.end()) return;
    for (auto& [soundId, info] : package->second) {
        // These channels were stopped above, so the numbers are of no more use; only this
        // package's lists are emptied.
        info.playingChannels.clear();
        // Music is left out because the stop call above, given true, has already released the
        // track.
        if (info.soundType == SOUND_TYPE_EFFECT) audio().unloadEffect(info.fileName);
    }
}

void zelSoundManager::printfSoundInfoStructure() const {
    // Put together by hand rather than with placeholders, so a file name that
    // happens to hold "%2" stays as it is.
    for (const auto& [packageId, sounds] : packages_) {
        eng::log("%s", ("\nPackage ID: " + std::to_string(packageId) + " \n").c_str());
        for (const auto& [soundId, info] : sounds) {
            const std::string line =
                "\n\tSound ID = " + std::to_string(soundId) +
                " fileName = " + info.fileName.getString() +
                " soundType = " + (info.soundType == SOUND_TYPE_MUSIC ? "music" : "effect") +
                " playMethod = " +
                (info.playMethod == METHOD_PLAY_MULTIPLE ? "mulptile" : "single");
            // Passed as an argument rather than as the format, so a percent sign in a file name is
            // printed literally.
            eng::log("%s", line.c_str());
        }
        eng::log("\n");
    }
    eng::log("\n");
}
