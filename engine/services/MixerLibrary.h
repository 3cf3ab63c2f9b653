#pragma once
// SDL_mixer's functions, taken from the library on first use (see
// SharedLibrary.h): a run that plays no sound never maps the mixer, its
// decoders or its sound servers. The types are SDL_mixer's own; the table is
// checked against its header where it is filled.
#include <cstdint>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

struct MixerLibrary {
    int (*Init)(int flags);
    void (*Quit)();
    int (*OpenAudio)(int frequency, std::uint16_t format, int channels, int chunkSize);
    void (*CloseAudio)();
    int (*AllocateChannels)(int count);
    void (*ChannelFinished)(void (*finished)(int channel));
    void (*HookMusicFinished)(void (*finished)());
    Mix_Chunk* (*LoadWAV)(const char* file);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*HaltChannel)(int channel);
    int (*Volume)(int channel, int volume);
    void (*Pause)(int channel);
    void (*Resume)(int channel);
    int (*Paused)(int channel);
    _Mix_Music* (*LoadMUS)(const char* file);
    void (*FreeMusic)(_Mix_Music* music);
    int (*PlayMusic)(_Mix_Music* music, int loops);
    int (*HaltMusic)();
    int (*VolumeMusic)(int volume);
    void (*PauseMusic)();
    void (*ResumeMusic)();
};

// Loads the library the first time (from any thread, once). nullptr when it
// or one of its functions cannot be found, with the reason, naming the
// library or the function, in `error`.
const MixerLibrary* mixerLibrary(std::string& error);

// The library file to load (nullptr: "libSDL2_mixer-2.0.so.0", the one the
// game uses); what was loaded is forgotten, so the next use loads this one.
// For tests.
void setMixerLibraryFile(const char* file);

}  // namespace eng
