#include "services/AudioSdlBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "base/Log.h"
#include "services/MixerLibrary.h"

namespace eng {

namespace {
// Enough for every sound the game layers at once; the mixer starts with fewer
// and grows when they are all busy.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;

// Written on the main thread before a channel starts and after it is freed,
// read by the mixing thread when the channel ends. 0 = free.
std::atomic<unsigned> g_channelOwner[kMaxChannels];
std::atomic<unsigned> g_musicSerial{0};

int toMixVolume(float volume) {
    return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

std::unique_ptr<AudioSdlBackend> AudioSdlBackend::open(std::string& error) {
    // The mixer is loaded only now, when the game first wants sound.
    const MixerLibrary* mix = mixerLibrary(error);
    if (!mix) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Best effort: WAV needs no decoder library, and the mixer loads the others
    // on demand anyway.
    mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = SDL_GetError();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioSdlBackend> backend(new AudioSdlBackend(mix));
    for (auto& owner : g_channelOwner) owner = 0;
    backend->channels_ = mix->AllocateChannels(kFirstChannels);
    mix->ChannelFinished(&AudioSdlBackend::channelFinished);
    mix->HookMusicFinished(&AudioSdlBackend::musicFinished);
    return backend;
}

AudioSdlBackend::~AudioSdlBackend() {
    // At process exit SDL may already be shut down by the window's owner; the
    // mixer is gone with it then, and the process frees the rest.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
    // Unhook first: what stops now is stopped on purpose and the engine has
    // already forgotten it.
    mix_->ChannelFinished(nullptr);
    mix_->HookMusicFinished(nullptr);
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    for (auto& [path, chunk] : chunks_) mix_->FreeChunk(chunk);
    if (music_) mix_->FreeMusic(music_);
    for (auto& owner : g_channelOwner) owner = 0;
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSdlBackend::channelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    if (unsigned id = g_channelOwner[channel].load()) postEffectFinished(id);
}

void AudioSdlBackend::musicFinished() {
    postMusicFinished(g_musicSerial.load());
}

bool AudioSdlBackend::loadEffect(const std::string& fullPath) {
    if (chunks_.count(fullPath)) return true;
    Mix_Chunk* chunk = mix_->LoadWAV(fullPath.c_str());
    if (!chunk) {
        log("AudioEngine: cannot decode sound file %s (%s)", fullPath.c_str(), SDL_GetError());
        return false;
    }
    chunks_[fullPath] = chunk;
    return true;
}

void AudioSdlBackend::unloadEffect(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) return;
    // Freeing a chunk halts any channel still playing it.
    mix_->FreeChunk(it->second);
    chunks_.erase(it);
}

int AudioSdlBackend::freeChannel() {
    for (int c = 0; c < channels_; ++c)
        if (g_channelOwner[c].load() == 0) return c;
    if (channels_ >= kMaxChannels) return -1;
    int first = channels_;
    channels_ = mix_->AllocateChannels(std::min(channels_ * 2, kMaxChannels));
    return first < channels_ ? first : -1;
}

bool AudioSdlBackend::startEffect(unsigned id, const std::string& fullPath, bool loop,
                                  float volume) {
    if (!loadEffect(fullPath)) return false;
    int channel = freeChannel();
    if (channel < 0) {
        log("AudioEngine: no free channel for %s", fullPath.c_str());
        return false;
    }
    g_channelOwner[channel] = id;
    mix_->Volume(channel, toMixVolume(volume));
    if (mix_->PlayChannel(channel, chunks_[fullPath], loop ? -1 : 0) < 0) {
        g_channelOwner[channel] = 0;
        log("AudioEngine: cannot play sound file %s (%s)", fullPath.c_str(), SDL_GetError());
        return false;
    }
    if (mix_->Paused(channel)) mix_->Resume(channel);
    channelOf_[id] = channel;
    return true;
}

void AudioSdlBackend::stopEffect(unsigned id) {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end()) return;
    int channel = it->second;
    channelOf_.erase(it);
    // Halting calls channelFinished at once with this id; the engine has
    // already let go of it, so that notice is ignored.
    mix_->HaltChannel(channel);
    g_channelOwner[channel] = 0;
}

void AudioSdlBackend::pauseEffect(unsigned id) {
    if (auto it = channelOf_.find(id); it != channelOf_.end()) mix_->Pause(it->second);
}

void AudioSdlBackend::resumeEffect(unsigned id) {
    if (auto it = channelOf_.find(id); it != channelOf_.end()) mix_->Resume(it->second);
}

float AudioSdlBackend::effectVolume(unsigned id) const {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end()) return -1.0f;
    return static_cast<float>(mix_->Volume(it->second, -1)) / MIX_MAX_VOLUME;
}

bool AudioSdlBackend::loadMusic(const std::string& fullPath) {
    if (music_ && musicPath_ == fullPath) return true;
    if (music_) {
        mix_->HaltMusic();
        mix_->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
    music_ = mix_->LoadMUS(fullPath.c_str());
    if (!music_) {
        log("AudioEngine: cannot decode music file %s (%s)", fullPath.c_str(), SDL_GetError());
        return false;
    }
    musicPath_ = fullPath;
    return true;
}

bool AudioSdlBackend::startMusic(const std::string& fullPath, bool loop, float volume,
                                 unsigned serial) {
    if (!loadMusic(fullPath)) return false;
    // Halt before taking the new serial: the halt reports the old start.
    mix_->HaltMusic();
    g_musicSerial = serial;
    mix_->VolumeMusic(toMixVolume(volume));
    if (mix_->PlayMusic(music_, loop ? -1 : 0) != 0) {
        log("AudioEngine: cannot play music file %s (%s)", fullPath.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void AudioSdlBackend::stopMusic(bool release) {
    mix_->HaltMusic();
    if (release && music_) {
        mix_->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void AudioSdlBackend::pauseMusic() {
    mix_->PauseMusic();
}
void AudioSdlBackend::resumeMusic() {
    mix_->ResumeMusic();
}
void AudioSdlBackend::setMusicVolume(float volume) {
    mix_->VolumeMusic(toMixVolume(volume));
}

}  // namespace eng
