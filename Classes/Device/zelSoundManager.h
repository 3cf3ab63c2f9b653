#pragma once
// The game's sounds by number: registered once at launch under a package id
// and a sound id, played, stopped and preloaded by those two numbers over the
// engine's audio (effects on channels, one background-music track).
//
// A node so it can be a call-back target, never added to a scene.
#include <cstdint>
#include <map>
#include <vector>

#include "base/Selectors.h"
#include "scene/Node.h"
#include "zelString.h"

class zelSoundManager : public eng::Node {
public:
    enum zelSoundType {
        SOUND_TYPE_EFFECT = 0,
        SOUND_TYPE_MUSIC = 1,
    };
    enum zelTypeMethodPlay {
        METHOD_PLAY_SINGLE = 0,
        METHOD_PLAY_MULTIPLE = 1,
    };

    struct zelPackageSoundInfo {
        std::int32_t soundId = 0;
        zelString fileName;
        zelTypeMethodPlay playMethod = METHOD_PLAY_SINGLE;
        zelSoundType soundType = SOUND_TYPE_EFFECT;
        std::int32_t count = 0;  // kept from the registration
        // Effect plays started by playSound and not yet stopped by stopSound.
        std::vector<std::uint32_t> playingChannels;
    };

    // The game's instance, built on first use and kept for the whole run.
    static zelSoundManager* sharedSoundManager();

    // Sets both volumes to full. The game goes through sharedSoundManager();
    // tests build their own.
    zelSoundManager();

    // Creates or overwrites the entry, with no channels.
    void addSoundInfo(int packageId, int soundId, const zelString& fileName, int count,
                      zelSoundType soundType, zelTypeMethodPlay playMethod);

    // Music replaces the background track and records nothing; an effect's
    // channel is recorded for stopSound. A pair never registered plays an
    // empty file name, which the audio engine refuses with a log line.
    void playSound(int packageId, int soundId, bool loop);
    // Stops every recorded channel of the sound; the music is not touched.
    void stopSound(int packageId, int soundId);
    // Stops the music (keeping it loaded) and every effect.
    void stopAll();
    void setPauseAll(bool pause);

    void setEffectVolume(float volume);
    float getEffectVolume() const;
    void setMusicVolume(float volume);
    float getMusicVolume() const;

    // Preloads the package's sounds in ascending id. Before the k-th of n,
    // `callback` (when both it and the target are given) hears k / n, so a
    // loading bar ends on exactly 1.
    void loadPackage(int packageId, eng::Ref* target, eng::SEL_SCHEDULE callback);
    // Stops all sound, frees the music and the package's effects. The package
    // stays registered and can be played or loaded again.
    void removePackage(int packageId);

    // The registry in the log, one line per text.
    void printfSoundInfoStructure() const;

    // The entry as it stands, without creating one; null when not registered.
    const zelPackageSoundInfo* findSoundInfo(int packageId, int soundId) const;

private:
    zelPackageSoundInfo& soundInfo(int packageId, int soundId);

    std::map<int, std::map<int, zelPackageSoundInfo>> packages_;
};
