#pragma once
// Real sound through SDL_mixer: effects on mixer channels, one music stream.
//
// SDL_mixer tells us a channel or the music has finished from its mixing
// thread. Those callbacks only post a notice to the MainThreadQueue; they read
// which play owned the channel from a table the main thread fills before the
// channel starts, so a short sound that ends at once is still reported under
// the right id.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "services/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

struct MixerLibrary;

class AudioSdlBackend : public AudioBackend {
public:
    // Loads SDL_mixer and opens the audio device. nullptr when either fails,
    // with the reason in `error` (the caller logs it).
    static std::unique_ptr<AudioSdlBackend> open(std::string& error);
    ~AudioSdlBackend() override;
    AudioSdlBackend(const AudioSdlBackend&) = delete;
    AudioSdlBackend& operator=(const AudioSdlBackend&) = delete;

    const char* name() const override { return "SDL_mixer"; }

    bool loadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    bool startEffect(unsigned id, const std::string& fullPath, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    float effectVolume(unsigned id) const override;

    bool loadMusic(const std::string& fullPath) override;
    bool startMusic(const std::string& fullPath, bool loop, float volume, unsigned serial) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

private:
    explicit AudioSdlBackend(const MixerLibrary* mix) : mix_(mix) {}
    int freeChannel();
    static void channelFinished(int channel);
    static void musicFinished();

    const MixerLibrary* mix_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<unsigned, int> channelOf_;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    int channels_ = 0;
};

}  // namespace eng
