#pragma once
// One run of the desktop binary as a game that can be told again: it records
// the start and every input (kept for --record and for a crash replay), or
// plays a recording back (--replay) and checks its state hashes; it gives
// the --report its final state hash.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "DesktopOptions.h"
#include "ReplayFile.h"

class ReplayRecorder;

class RunSession {
public:
    RunSession();
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // The session the desktop loop reports its frames to, or null.
    static RunSession* current();

    // Before anything is set up. With --replay, reads the file and puts the
    // recording's start in place of the command line's: seed, size, language,
    // level and mode, and a fresh data folder holding the recorded settings
    // (the player's own progress is never touched). The autoplay is not run
    // again: its touches are in the file. Returns 0, or the exit code when
    // the file is refused (2, with one line on stderr).
    int prepare(DesktopOptions& options);
    // Once the data folder and the random seed are set: records the start,
    // prepares the crash replay and puts the recording (or the replay) between
    // the game and the platform bridge and HTTP client.
    void start(const DesktopOptions& options);
    // The end of frame `frame`; `last` when the run stops after it.
    void frameEnded(long frame, bool last);
    // After the loop: writes the recording, judges a replay.
    // Returns the process's exit code.
    int finish(int loopCode);

    bool isReplaying() const { return replaying_; }

private:
    void deliverInputs(long frame);
    void diverged(long frame, const std::string& what);

    DesktopOptions options_;
    std::unique_ptr<ReplayRecorder> recorder_;
    bool replaying_ = false;
    Replay replay_;
    std::size_t nextInput_ = 0;
    std::deque<ReplayEvent> hashes_;
    std::string replayData_;  // the replay's own data folder, removed at the end
    long divergedAt_ = 0;
    std::string divergence_;
    bool gotToEnd_ = false;
    std::uint64_t finalHash_ = 0;
    bool haveFinal_ = false;
    long frames_ = 0;
};
