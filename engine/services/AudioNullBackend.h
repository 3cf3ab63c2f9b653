#pragma once
// Plays nothing. Used by the tests, by --headless runs and whenever no audio
// device can be opened. It still refuses files that are not sound files, so a
// broken asset shows up the same way with or without a device.
//
// Without a device a sound has no length: a play that does not loop is reported
// finished through the queue right away (at the next frame), a looping one
// lasts until it is stopped.
#include <map>

#include "services/AudioBackend.h"

namespace eng {

class AudioNullBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }

    bool loadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string&) override {}
    bool startEffect(unsigned id, const std::string& fullPath, bool loop, float volume) override;
    void stopEffect(unsigned id) override { volumes_.erase(id); }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    float effectVolume(unsigned id) const override;

    bool loadMusic(const std::string& fullPath) override;
    bool startMusic(const std::string& fullPath, bool loop, float volume, unsigned serial) override;
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}

    // True when the file starts like a WAV, OGG, FLAC or MP3 file. Writes one
    // line naming the file when it does not.
    static bool looksLikeSound(const std::string& fullPath);

private:
    std::map<unsigned, float> volumes_;  // of the plays not yet stopped
};

}  // namespace eng
