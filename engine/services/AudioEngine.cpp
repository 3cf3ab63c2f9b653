/*
 * Keeps the record of what plays, what is paused and how loud, and hands the actual sound to a
 * backend created on first need. Requests resolve the path, start the sound in the backend and
 * record it only on success. Ends come back as queued notices that carry an effect id or a music
 * serial, and a notice that no longer matches the record is dropped. Stops and volume changes
 * touch the backend only if one exists, so they do not open the device.
 */
#include "services/AudioEngine.h"

#include <vector>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "services/AudioNullBackend.h"
#if ENG_HAVE_SDL
#include "services/AudioSdlBackend.h"
#include "services/MixerLibrary.h"
#endif
#include "services/FileUtils.h"

namespace eng {

namespace {
// NaN and out-of-range values from a settings slider must not reach the mixer.
float clampVolume(float volume) {
    // Written as a negated test because every comparison with NaN is false: NaN and -0.5 both give
    // 0, while 1.7 goes on to the upper limit and gives 1.
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}
}  // namespace

void AudioBackend::postEffectFinished(unsigned id) {
    // The id is captured by value because the notice runs later, when the play may already be
    // gone; onEffectFinished copes with that.
    MainThreadQueue::getInstance().post([id] { AudioEngine::getInstance().onEffectFinished(id); });
}

void AudioBackend::postMusicFinished(unsigned serial) {
    MainThreadQueue::getInstance().post(
        [serial] { AudioEngine::getInstance().onMusicFinished(serial); });
}

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() {
    // Destroying a std::thread that is still joinable ends the process, so the loader must be
    // joined even if its work finished long ago.
    if (libraryLoader_.joinable()) libraryLoader_.join();
}

void AudioEngine::loadLibraryInBackground() {
#if ENG_HAVE_SDL
    // A thread stays joinable after its function returns, until it is joined. This test therefore
    // also blocks a second load once the first is done.
    if (forceNull_ || backend_ || libraryLoader_.joinable()) return;
    // What it finds (or why it failed) is kept for the device's opening.
    libraryLoader_ = std::thread([] {
        std::string error;
        mixerLibrary(error);
    });
#endif
}

AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        if (!forceNull_) {
            std::string error;
#if ENG_HAVE_SDL
            backend_ = AudioSdlBackend::open(error);
#else
            error = "this build has no SDL_mixer";
#endif
            if (!backend_) log("AudioEngine: no audio device (%s), sounds are off", error.c_str());
        }
        // The null backend now fills backend_, so a failed open is neither retried nor logged
        // again on later calls. Only end() clears the way for another attempt.
        if (!backend_) backend_ = std::make_unique<AudioNullBackend>();
    }
    return *backend_;
}

void AudioEngine::useNullBackend() {
    forceNull_ = true;
    if (backend_ && std::string(backend_->name()) == "null") return;
    if (backend_) {
        // The stops must come before the reset, while the old backend can still act on them. The
        // null backend would not know the ids left in plays_.
        stopAllEffects();
        stopBackgroundMusic(true);
        backend_.reset();
    }
    backend();
}

const char* AudioEngine::backendName() {
    return backend().name();
}

std::string AudioEngine::resolve(const std::string& path) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) log("AudioEngine: sound file not found: '%s'", path.c_str());
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    // Loading another track replaces the one that plays.
    if (musicStarted_) stopBackgroundMusic(false);
    backend().loadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // A new request replaces the current track, even when the new one fails.
    stopBackgroundMusic(false);
    std::string full = resolve(path);
    if (full.empty()) return;
    // Each start gets a new serial, so an end notice still queued for the previous track cannot
    // match. If track 4 ends just as track 5 starts, onMusicFinished sees 4 against 5 and leaves
    // the new track marked as playing.
    ++musicSerial_;
    musicStarted_ = backend().startMusic(full, loop, musicVolume_, musicSerial_);
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic(bool release) {
    if (backend_) backend_->stopMusic(release);
    musicStarted_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!musicStarted_ || musicPaused_) return;
    // A started track implies an existing backend, so backend() opens nothing here.
    backend().pauseMusic();
    musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (!musicStarted_ || !musicPaused_) return;
    backend().resumeMusic();
    musicPaused_ = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return musicStarted_ && !musicPaused_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // A closed device gets the volume when the next track starts.
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::onMusicFinished(unsigned serial) {
    if (serial != musicSerial_) return;
    musicStarted_ = false;
    musicPaused_ = false;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) backend().loadEffect(full);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    unsigned id = ++lastId_;
    // Unsigned overflow wraps to 0, which callers read as failure, so that value is skipped.
    if (id == 0) id = ++lastId_;  // after four billion plays
    if (!backend().startEffect(id, full, loop, effectsVolume_)) return 0;
    // Recording after the start is early enough even for a backend that reports the end from
    // within startEffect: the notice waits in the queue and finds this entry when it runs.
    plays_[id] = Play{full, false};
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    auto it = plays_.find(id);
    if (it == plays_.end()) return;
    // The entry goes first, so the end notice that a halt may cause finds no play and is ignored.
    plays_.erase(it);
    backend().stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    auto it = plays_.find(id);
    if (it == plays_.end() || it->second.paused) return;
    backend().pauseEffect(id);
    it->second.paused = true;
}

void AudioEngine::resumeEffect(unsigned id) {
    auto it = plays_.find(id);
    if (it == plays_.end() || !it->second.paused) return;
    backend().resumeEffect(id);
    it->second.paused = false;
}

void AudioEngine::pauseAllEffects() {
    // pauseEffect only changes the flag of an entry and does not add or remove any, so the loop
    // over plays_ stays valid.
    for (auto& [id, play] : plays_) pauseEffect(id);
}

void AudioEngine::resumeAllEffects() {
    for (auto& [id, play] : plays_) resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    std::map<unsigned, Play> stopped;
    // After the swap plays_ is already empty while the backend halts the sounds, as in stopEffect.
    stopped.swap(plays_);
    if (backend_)
        for (auto& [id, play] : stopped) backend_->stopEffect(id);
}

void AudioEngine::unloadEffect(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) return;
    // The ids are collected first because stopEffect erases from plays_, which would invalidate
    // the iterator of a loop over it. The plays stop before the backend frees the data they use.
    std::vector<unsigned> ids;
    for (auto& [id, play] : plays_)
        if (play.fullPath == full) ids.push_back(id);
    for (unsigned id : ids) stopEffect(id);
    if (backend_) backend_->unloadEffect(full);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
}

float AudioEngine::getEffectVolume(unsigned id) const {
    if (!plays_.count(id) || !backend_) return -1.0f;
    return backend_->effectVolume(id);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    auto it = plays_.find(id);
    return it != plays_.end() && !it->second.paused;
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    auto it = plays_.find(id);
    return it != plays_.end() && it->second.paused;
}

void AudioEngine::onEffectFinished(unsigned id) {
    auto it = plays_.find(id);
    if (it == plays_.end()) return;  // stopped on purpose, or from before end()
    plays_.erase(it);
    // Lets the backend free the channel.
    if (backend_) backend_->stopEffect(id);
}

// Both stops need the backend, so it is reset after them. lastId_ and musicSerial_ keep counting:
// a notice queued before end() then cannot match a sound started afterwards.
void AudioEngine::end() {
    stopAllEffects();
    stopBackgroundMusic(true);
    backend_.reset();
    forceNull_ = false;
    effectsVolume_ = 1.0f;
    musicVolume_ = 1.0f;
}

}  // namespace eng
