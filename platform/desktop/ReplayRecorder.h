#pragma once
// Keeps the replay of the game being played: the start records, then each
// input and checkpoint as a line, in memory that a fatal-signal handler may
// read (fixed chunks that never move, filled before they are counted). At the
// end the whole text goes to the --record file; when the process crashes the
// handler writes it, with plain writes, to a file opened at the start, and
// gives that file its name replays/crash-<date-time>.qvr.
#include <atomic>
#include <cstddef>
#include <string>

#include "ReplayFile.h"

class ReplayRecorder {
public:
    ReplayRecorder();
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void start(const ReplayHeader& header);
    void record(const ReplayEvent& event);
    // The frames completed so far: where a crash replay ends.
    void frameDone(long frame) { frames_.store(frame, std::memory_order_relaxed); }
    // The end line; the text is then complete.
    void finish(long frames, std::uint64_t finalHash);
    // Everything recorded so far.
    std::string text() const;
    // False (with a log line naming the file) when it cannot be written.
    bool save(const std::string& path) const;

    // Opens the file a crash will fill, in `folder` (made if missing), and
    // installs the fatal-signal handlers for this recorder. Leftover files of
    // earlier runs that ended without crashing are removed. False (and a log
    // line) when the folder or file cannot be made; the game goes on without.
    bool armCrashFile(const std::string& folder);
    // A normal end: the handlers go and the file opened for a crash is removed.
    void disarmCrashFile();

    // For the signal handler.
    void writeCrashReplay() const;

private:
    struct Chunk {
        static constexpr std::size_t kSize = 64 * 1024;
        char bytes[kSize];
        std::size_t used = 0;
        std::atomic<Chunk*> next{nullptr};
    };
    void append(const std::string& text);

    Chunk* head_;
    Chunk* tail_;
    std::uint64_t tailIndex_ = 0;
    // The end of the last complete line: chunk number << 32 | bytes used in it.
    // A crash in the middle of an append writes no half line.
    std::atomic<std::uint64_t> committed_{0};
    std::atomic<long> frames_{0};
    int crashFd_ = -1;
    std::string pendingPath_;  // the armed file, until a crash names it
    std::string folder_;
};
