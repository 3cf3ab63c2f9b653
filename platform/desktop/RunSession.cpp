/*
 * Drives one run of the game, either recording it or replaying an earlier one and comparing the
 * two. prepare() comes first and turns a replay's header into options; start() then connects
 * input, platform bridge and HTTP client to the recorder, or to the recorded events. During the
 * run deliverInputs() hands over the events that are due, and frameEnded() records or compares
 * state hashes. The first difference is kept by diverged() and ends the replay; finish() closes
 * the recording or prints the verdict, and gives the exit code.
 */
#include "RunSession.h"

#include <stdlib.h>  // mkdtemp

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DesktopInput.h"
#include "DesktopPlatformBackend.h"
#include "PlatformWrapper.h"
#include "PlayReport.h"
#include "ReplayPlatformBackend.h"
#include "ReplayRecorder.h"
#include "StateHash.h"
#include "base/Log.h"
#include "core/Director.h"
#include "services/Application.h"
#include "services/FileUtils.h"
#include "services/HttpClient.h"
#include "services/UserDefault.h"

#ifndef QV_GAME_VERSION
#define QV_GAME_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {

RunSession* g_current = nullptr;

// True for events that deliverInputs() pushes into the game. Night, Day and LoggedIn are answers
// the game fetches by asking, and Hash is a checkpoint to compare.
bool isInput(ReplayEvent::Kind k) {
    using K = ReplayEvent::Kind;
    return k != K::Hash && k != K::Night && k != K::Day && k != K::LoggedIn;
}

// A folder of its own for a replay's data, so the game it plays saves nowhere
// that matters. Empty when none can be made.
std::string makeReplayDataFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quorvel-replay-XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer, so pattern holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

RunSession::RunSession() {
    g_current = this;
}

RunSession::~RunSession() {
    if (g_current == this) g_current = nullptr;
    DesktopInput::get().reset();
    // Set only by prepare() for a replay, so a recorded run's data folder is not touched.
    if (!replayData_.empty()) {
        std::error_code ec;
        fs::remove_all(replayData_, ec);
    }
}

RunSession* RunSession::current() {
    return g_current;
}

// Returns 0 to go on, also when no replay was asked for, and 2 when the replay cannot be read or
// has no folder for its data. It must run before the options are used, because it overwrites them.
int RunSession::prepare(DesktopOptions& options) {
    if (options.replay.empty()) return 0;
    std::string error;
    if (!readReplayFile(options.replay, replay_, error)) {
        std::fprintf(stderr, "replay: %s: %s\n", options.replay.c_str(), error.c_str());
        return 2;
    }
    const ReplayHeader& h = replay_.header;
    if (h.gameVersion != QV_GAME_VERSION)
        eng::log("replay: %s was recorded by version %s of the game, this is %s; it may differ",
                 options.replay.c_str(), h.gameVersion.c_str(), QV_GAME_VERSION);
    options.seed = h.seed;
    options.width = h.width;
    options.height = h.height;
    options.lang = h.lang;
    // The recording supplies both the inputs and the length, so these settings from the command
    // line must not interfere; frameEnded() stops the run at replay_.frames.
    options.autoplay = -1;
    options.frames = -1;
    options.crashAfter = -1;
    for (const auto& [key, value] : h.options) {
        if (key == "level") {
            options.level = value;
        } else if (key == "mode") {
            options.mode = std::atoi(value.c_str());
        } else if (key == "scene") {
            options.scene = value;
        } else if (key == "play") {
            options.play = std::atoi(value.c_str());
        } else if (key == "stage") {
            options.stage = std::atoi(value.c_str());
        } else if (key != "autoplay") {
            // "autoplay" does not get here: it is a known option, but is deliberately not applied.
            eng::log("replay: option %s of the recording is not known here", key.c_str());
        }
    }
    replayData_ = makeReplayDataFolder();
    if (replayData_.empty()) {
        std::fprintf(stderr, "replay: %s: no folder can be made for its data\n",
                     options.replay.c_str());
        return 2;
    }
    // The inner block closes the file, and so flushes it, before the folder is handed on as the
    // data folder.
    if (!h.settings.empty()) {
        std::ofstream out(fs::path(replayData_) / "settings.json", std::ios::binary);
        out << h.settings;
    }
    options.dataDir = replayData_;
    replaying_ = true;
    return 0;
}

void RunSession::start(const DesktopOptions& options) {
    options_ = options;
    auto& input = DesktopInput::get();
    // A simulation or a replay saves into a folder nobody relies on after a
    // power cut: its saves stay atomic but are not forced to the disk.
    if (options.fast || replaying_) eng::FileUtils::getInstance().setSyncWrites(false);
    if (replaying_) {
        std::deque<ReplayEvent> answers;
        // Splits the recording by who consumes it: checkpoints go to hashes_ for frameEnded(),
        // answers to the platform backend, and the rest stays in replay_.events, where
        // deliverInputs() walks it with nextInput_.
        for (const ReplayEvent& e : replay_.events) {
            if (e.kind == ReplayEvent::Kind::Hash)
                hashes_.push_back(e);
            else if (!isInput(e.kind))
                answers.push_back(e);
        }
        input.setReplaySource([this](long frame) { deliverInputs(frame); });
        PlatformWrapper::setBackend(std::make_unique<ReplayPlatformBackend>(
            std::move(answers),
            [this](const std::string& what) { diverged(DesktopInput::currentFrame(), what); }));
        // Responses come from deliverInputs() instead, in the frame where they arrived while
        // recording.
        eng::HttpClient::getInstance()->setOffline(true);
        return;
    }

    recorder_ = std::make_unique<ReplayRecorder>();
    ReplayHeader h;
    h.gameVersion = QV_GAME_VERSION;
    h.seed = options.seed.value_or(0);
    h.width = options.width;
    h.height = options.height;
    h.lang = eng::Application::getInstance().getCurrentLanguageCode();
    // The mode is stored only together with a level; a replay of a run without one keeps the mode
    // its own options give.
    if (!options.level.empty()) {
        h.options["level"] = options.level;
        h.options["mode"] = std::to_string(options.mode);
    }
    if (!options.scene.empty()) h.options["scene"] = options.scene;
    if (options.play >= 0) h.options["play"] = std::to_string(options.play);
    if (options.stage >= 0) h.options["stage"] = std::to_string(options.stage);
    if (options.autoplay >= 0) h.options["autoplay"] = std::to_string(options.autoplay);
    h.settings = eng::UserDefault::getInstance().contents();
    recorder_->start(h);
    // The callbacks hold this bare pointer while recorder_ keeps ownership, so the recorder must
    // outlive their use.
    ReplayRecorder* recorder = recorder_.get();
    auto record = [recorder](const ReplayEvent& e) { recorder->record(e); };
    input.setRecorder(record);
    PlatformWrapper::setBackend(std::make_unique<ReplayPlatformBackend>(
        std::make_unique<DesktopPlatformBackend>(), record));
    eng::HttpClient::getInstance()->setDeliveryObserver(
        [recorder](std::uint64_t serial, const eng::HttpClient::Result& r) {
            ReplayEvent e;
            e.frame = DesktopInput::currentFrame();
            e.kind = ReplayEvent::Kind::Http;
            e.serial = serial;
            e.value = r.code;
            e.body.assign(r.data.begin(), r.data.end());
            e.error = r.error;
            recorder->record(e);
        });
    // Armed after the header is in the recorder, so even a crash in the first frame leaves a text
    // that begins properly.
    recorder_->armCrashFile(eng::FileUtils::getInstance().getWritablePath() + "replays");
}

void RunSession::deliverInputs(long frame) {
    auto* http = eng::HttpClient::getInstance();
    // Takes everything up to and including this frame, in file order. With events at frames 3, 3
    // and 7, the call for frame 3 delivers two and leaves nextInput_ on the third until frame 7.
    // Since the test is <=, an event whose frame was passed over is delivered late rather than
    // lost.
    while (nextInput_ < replay_.events.size() && replay_.events[nextInput_].frame <= frame) {
        const ReplayEvent& e = replay_.events[nextInput_++];
        // Hashes and answers are still in this list, and stepping over them keeps nextInput_
        // moving.
        if (!isInput(e.kind)) continue;
        if (e.kind == ReplayEvent::Kind::Http) {
            eng::HttpClient::Result r;
            r.code = e.value;
            r.data.assign(e.body.begin(), e.body.end());
            r.error = e.error;
            // The serial ties a response to its request. A refusal means the game no longer sends
            // the same requests, which is itself a difference.
            if (!http->deliverRecorded(e.serial, std::move(r)))
                diverged(frame, "the recording answers HTTP request " + std::to_string(e.serial) +
                                    ", which the game did not send");
            continue;
        }
        DesktopInput::deliver(e);
    }
}

void RunSession::diverged(long frame, const std::string& what) {
    // Later differences usually follow from the first, so only that one is kept.
    if (!divergence_.empty()) return;
    divergedAt_ = frame;
    divergence_ = what;
}

void RunSession::frameEnded(long frame, bool last) {
    frames_ = frame;
    auto& director = eng::Director::getInstance();
    if (recorder_) {
        recorder_->frameDone(frame);
        // A checkpoint each 60 frames narrows a difference down: if frame 60 matches and 120 does
        // not, it arose in between.
        if (frame % 60 == 0) {
            ReplayEvent e;
            e.frame = frame;
            e.kind = ReplayEvent::Kind::Hash;
            e.hash = computeStateHash();
            recorder_->record(e);
        }
    }
    bool stop = false;
    if (replaying_) {
        while (!hashes_.empty() && hashes_.front().frame < frame) hashes_.pop_front();
        // Checkpoints of passed frames are dropped above, so the front is either this frame's or a
        // later one. A frame without a checkpoint costs no hash here.
        if (!hashes_.empty() && hashes_.front().frame == frame) {
            const StateHash now = computeStateHash();
            const StateHash& then = hashes_.front().hash;
            if (!(now == then))
                diverged(frame, "the state differs in " + now.differences(then) + " (recorded " +
                                    hashText(then.combined()) + ", replayed " +
                                    hashText(now.combined()) + ")");
            hashes_.pop_front();
        }
        // Reaching the last frame is noted even when this frame also differs; finish() looks at
        // the difference first.
        if (frame >= replay_.frames) gotToEnd_ = true;
        // Stop at the first difference, or where the recording stops.
        stop = gotToEnd_ || !divergence_.empty();
        if (stop) director.end();
    }
    // The final hash covers the frames after the last checkpoint: in a run of 150 frames, 121 to
    // 150. It also goes to the play report.
    if (last || stop) {
        finalHash_ = computeStateHash().combined();
        haveFinal_ = true;
        setPlayReportStateHash(hashText(finalHash_));
    }
}

int RunSession::finish(int loopCode) {
    // The loop can end without a frame marked as last; the state is then hashed here.
    if (!haveFinal_) {
        finalHash_ = computeStateHash().combined();
        setPlayReportStateHash(hashText(finalHash_));
    }

    int rc = loopCode;
    if (recorder_) {
        // The end line must be in the text before it is saved. A failed save turns exit code 0
        // into 1 but does not hide another code.
        recorder_->finish(frames_, finalHash_);
        if (!options_.record.empty()) {
            if (recorder_->save(options_.record))
                eng::log("replay: %ld frames recorded to %s", frames_, options_.record.c_str());
            else if (rc == 0)
                rc = 1;
        }
        recorder_->disarmCrashFile();
    }
    if (replaying_) {
        // Checked before gotToEnd_, because a difference also stops the run early and would
        // otherwise be reported as a game that stopped short. The verdict replaces loopCode: 1 for
        // any difference, 0 for an identical run.
        if (!divergence_.empty()) {
            std::printf("replay: frame %ld differs: %s\n", divergedAt_, divergence_.c_str());
            rc = 1;
        } else if (!gotToEnd_) {
            std::printf(
                "replay: the game stopped at frame %ld; the recording goes on to frame %ld\n",
                frames_, replay_.frames);
            rc = 1;
        } else if (!replay_.crashed && finalHash_ != replay_.finalHash) {
            std::printf("replay: frame %ld differs: the final state (recorded %s, replayed %s)\n",
                        frames_, hashText(replay_.finalHash).c_str(), hashText(finalHash_).c_str());
            rc = 1;
        } else {
            std::printf("replay: identical (%ld frames%s)\n", frames_,
                        replay_.crashed ? ", up to the crash" : "");
            rc = 0;
        }
        std::fflush(stdout);
    }
    // The observer holds a bare pointer to the recorder, so it is removed before the session can
    // destroy it.
    eng::HttpClient::getInstance()->setDeliveryObserver(nullptr);
    return rc;
}
