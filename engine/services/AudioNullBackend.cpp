/*
 * Stands in for a sound device by checking file signatures and remembering the volume of each
 * started effect. Plays that do not loop queue their end notice at once, and the engine answers an
 * effect's notice with stopEffect, which drops the stored volume.
 */
#include "services/AudioNullBackend.h"

#include <cstring>
#include <fstream>

#include "base/Log.h"

namespace eng {

bool AudioNullBackend::looksLikeSound(const std::string& fullPath) {
    unsigned char head[12] = {};
    std::ifstream in(fullPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than 12 bytes fails the read, but gcount still tells how much arrived. A file
    // that cannot be opened gives 0 and matches nothing.
    const auto got = in ? sizeof head : static_cast<std::size_t>(in.gcount());
    // RIFF also holds other formats, so the type at bytes 8 to 11 must match too.
    const bool wav =
        got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool ogg = got >= 4 && std::memcmp(head, "OggS", 4) == 0;
    const bool flac = got >= 4 && std::memcmp(head, "fLaC", 4) == 0;
    const bool id3 = got >= 3 && std::memcmp(head, "ID3", 3) == 0;
    // An MP3 without a tag starts straight with a frame sync.
    const bool mpeg = got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    if (wav || ogg || flac || id3 || mpeg) return true;
    log("AudioEngine: cannot decode sound file %s", fullPath.c_str());
    return false;
}

bool AudioNullBackend::loadEffect(const std::string& fullPath) {
    return looksLikeSound(fullPath);
}

bool AudioNullBackend::startEffect(unsigned id, const std::string& fullPath, bool loop,
                                   float volume) {
    if (!looksLikeSound(fullPath)) return false;
    volumes_[id] = volume;
    if (!loop) postEffectFinished(id);
    return true;
}

float AudioNullBackend::effectVolume(unsigned id) const {
    auto it = volumes_.find(id);
    return it == volumes_.end() ? -1.0f : it->second;
}

bool AudioNullBackend::loadMusic(const std::string& fullPath) {
    return looksLikeSound(fullPath);
}

bool AudioNullBackend::startMusic(const std::string& fullPath, bool loop, float, unsigned serial) {
    if (!looksLikeSound(fullPath)) return false;
    if (!loop) postMusicFinished(serial);
    return true;
}

}  // namespace eng
