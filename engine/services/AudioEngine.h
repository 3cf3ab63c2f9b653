#pragma once
// The game's sound: one background-music track and sound effects on channels.
//
// Paths are asset names, found through FileUtils. A missing or undecodable
// file writes one line naming it and plays nothing. Everything here runs on
// the main thread; the end of a sound reaches it through the MainThreadQueue
// (run once per frame), so isEffectPlaying only changes between frames.
//
// The device opens on first use. When it cannot be opened the engine carries
// on silently with the null backend, which keeps the same bookkeeping.
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace eng {

class AudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Plays silently from now on (headless runs, tests). Whatever was playing
    // stops.
    void useNullBackend();
    // Loads the sound library on another thread now, so that the first sound
    // does not wait for it on the main thread. Nothing else changes: the
    // device still opens on first use. For a start with sound only.
    void loadLibraryInBackground();
    // "SDL_mixer" or "null"; opens the device if that has not happened yet.
    const char* backendName();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    // `release` also frees the loaded track.
    void stopBackgroundMusic(bool release = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while a track has started and is neither paused, stopped nor over.
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // The channel id of this play, 0 when it could not play (logged). Ids are
    // never handed out twice.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Stops the plays of this file and frees its data.
    void unloadEffect(const std::string& path);
    // The volume of the plays that start from now on. Plays under way keep the
    // volume they started with, so a click played just before the sound is
    // switched off is still heard, and one played just before it is switched
    // on is not.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    // The volume play `id` sounds at; -1 when there is no such play.
    float getEffectVolume(unsigned id) const;
    // True while the play runs: not paused, stopped or over.
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

    // Stops everything, closes the device and forgets all state (volumes back
    // to 1, the null choice undone). The next call opens the device again.
    void end();

private:
    friend class AudioBackend;
    AudioEngine();
    ~AudioEngine();
    AudioBackend& backend();
    std::string resolve(const std::string& path) const;
    void onEffectFinished(unsigned id);
    void onMusicFinished(unsigned serial);

    struct Play {
        std::string fullPath;
        bool paused = false;
    };

    std::thread libraryLoader_;
    std::unique_ptr<AudioBackend> backend_;
    bool forceNull_ = false;
    std::map<unsigned, Play> plays_;
    unsigned lastId_ = 0;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    unsigned musicSerial_ = 0;
};

}  // namespace eng
