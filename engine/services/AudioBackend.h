#pragma once
// What the audio engine asks of a sound backend. The engine keeps the
// bookkeeping (ids, what plays, what is paused, volumes); a backend only makes
// the noise. Paths reaching a backend are already resolved to full paths.
//
// A backend runs on the main thread. When a play ends by itself it reports so
// with postEffectFinished / postMusicFinished, which go through the
// MainThreadQueue: the engine's state only ever changes on the main thread,
// even when the backend learns of the end on its mixing thread.
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Loading failures write one line naming the file and return false.
    virtual bool loadEffect(const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;
    // Starts play `id` of `fullPath` at `volume`, which it keeps to its end.
    // False (logged) when it cannot start.
    virtual bool startEffect(unsigned id, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // The volume play `id` sounds at, -1 when the backend has no such play.
    virtual float effectVolume(unsigned id) const = 0;

    // One music track at a time. `serial` names this start of the track, so a
    // late notice about an earlier start cannot stop a newer one.
    virtual bool loadMusic(const std::string& fullPath) = 0;
    virtual bool startMusic(const std::string& fullPath, bool loop, float volume,
                            unsigned serial) = 0;
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;

protected:
    // Thread-safe: queue the notice for the engine on the main thread.
    static void postEffectFinished(unsigned id);
    static void postMusicFinished(unsigned serial);
};

}  // namespace eng
