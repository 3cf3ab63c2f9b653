/*
 * Builds the text of a recording in a chain of fixed chunks and gets it to disk by one of two
 * ways: whole through save(), or from a signal handler when the process dies. start(), record()
 * and finish() all add text through append(), which copies the bytes first and then moves the mark
 * committed_; writeCrashReplay() reads no further than that mark. armCrashFile() does the work a
 * handler may not do, such as opening the file, and disarmCrashFile() undoes it. finish() must
 * come before save() for the saved text to have its end line.
 */
#include "ReplayRecorder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr const char* kPendingPrefix = "crash-pending-";

// One recorder at a time can be armed; arming another replaces this pointer.
ReplayRecorder* g_armed = nullptr;
// Set once and not cleared, so a second fatal signal during the crash write skips the write and
// goes on to the previous handler.
volatile sig_atomic_t g_handling = 0;
struct sigaction g_previous[NSIG];

void onFatalSignal(int sig, siginfo_t* info, void*) {
    if (!g_handling) {
        g_handling = 1;
        if (g_armed) g_armed->writeCrashReplay();
    }
    // Whoever handled the signal before us (the default, or a sanitizer's
    // report) now takes it. A fault comes back by itself when the faulting
    // instruction runs again, with its own context for that report; a signal
    // that was sent (an abort, a kill) is sent again.
    sigaction(sig, &g_previous[sig], nullptr);
    // On Linux a fault raised by the kernel has a positive si_code, while kill() and raise() give
    // zero or less.
    if (!info || info->si_code <= 0) raise(sig);
}

// --- formatting without the library, for the signal handler ---------------

struct Text {
    // Lives on the stack because a handler must not allocate. Text that does not fit is cut, and n
    // + 1 < sizeof buf keeps room for the terminating zero.
    char buf[PATH_MAX + 128];
    std::size_t n = 0;
    void add(const char* s) {
        while (*s && n + 1 < sizeof buf) buf[n++] = *s++;
        buf[n] = 0;
    }
    // Digits come out lowest first, are padded with zeros up to width, then copied in reverse:
    // number(7, 2) gives "07". The do loop makes 0 print one digit.
    void number(unsigned long long v, int width = 1) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (k < width) digits[k++] = '0';
        while (k && n + 1 < sizeof buf) buf[n++] = digits[--k];
        buf[n] = 0;
    }
    void hex16(std::uint64_t v) {
        for (int i = 15; i >= 0 && n + 1 < sizeof buf; --i)
            buf[n++] = "0123456789abcdef"[(v >> (4 * i)) & 15];
        buf[n] = 0;
    }
};

// Seconds since 1970 as year, month, day (the proleptic Gregorian calendar).
void civilFromSeconds(long long t, Text& out) {
    // Division rounds toward zero, so a time before 1970 leaves negative seconds: t = -1 becomes
    // day -1, second 86399.
    long long days = t / 86400, secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last, so
    // month lengths follow one formula; an era is 400 years, or 146097 days. Example for t = 0:
    // days 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which gives day 1, month 1 and,
    // with one added for January, year 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    out.number(static_cast<unsigned long long>(y), 4);
    out.number(static_cast<unsigned long long>(m), 2);
    out.number(static_cast<unsigned long long>(d), 2);
    out.add("-");
    out.number(static_cast<unsigned long long>(secs / 3600), 2);
    out.number(static_cast<unsigned long long>(secs / 60 % 60), 2);
    out.number(static_cast<unsigned long long>(secs % 60), 2);
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

ReplayRecorder::ReplayRecorder() : head_(new Chunk), tail_(head_) {}

ReplayRecorder::~ReplayRecorder() {
    disarmCrashFile();
    for (Chunk* c = head_; c;) {
        Chunk* next = c->next.load();
        delete c;
        c = next;
    }
}

// A text may cross chunks. With 65500 bytes used, a 100-byte line puts 36 in this chunk and 64 in
// a fresh one, and the mark then becomes (tailIndex_ << 32) + 64.
void ReplayRecorder::append(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (tail_->used == Chunk::kSize) {
            Chunk* fresh = new Chunk;
            tail_->next.store(fresh, std::memory_order_release);
            tail_ = fresh;
            ++tailIndex_;
        }
        const std::size_t n = std::min(Chunk::kSize - tail_->used, text.size() - at);
        std::memcpy(tail_->bytes + tail_->used, text.data() + at, n);
        tail_->used += n;
        at += n;
    }
    // Keeps the compiler from moving the copies below the store, so a handler that interrupts this
    // thread finds the bytes the mark counts.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    committed_.store(tailIndex_ << 32 | tail_->used, std::memory_order_relaxed);
}

void ReplayRecorder::start(const ReplayHeader& header) {
    append(replayHeaderText(header));
}

void ReplayRecorder::record(const ReplayEvent& event) {
    append(replayEventLine(event));
}

void ReplayRecorder::finish(long frames, std::uint64_t finalHash) {
    // The text is taken before the end line is added, because the checksum covers just the lines
    // above it.
    const std::string body = text();
    const std::uint64_t sum = replayChecksum(body.data(), body.size(), kReplayChecksumStart);
    append("end " + std::to_string(frames) + " " + hashText(finalHash) + " " + hashText(sum) +
           "\n");
    frames_.store(frames);
}

std::string ReplayRecorder::text() const {
    std::string out;
    for (const Chunk* c = head_; c; c = c->next.load()) out.append(c->bytes, c->used);
    return out;
}

bool ReplayRecorder::save(const std::string& path) const {
    const std::string body = text();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the stream, so a full disk may show only here; the test must come after it.
    out.close();
    if (!out) {
        eng::log("replay: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool ReplayRecorder::armCrashFile(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Files armed by earlier runs that ended without a crash, or were killed.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPendingPrefix, 0) != 0) continue;
        // atol stops at the dot: "crash-pending-4321.qvr" gives 4321. A name without a number
        // gives 0 and the file is removed.
        const long pid = std::atol(name.c_str() + std::strlen(kPendingPrefix));
        // Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs
        // to someone else. A live process keeps its file.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        fs::remove(entry.path(), ec);
    }
    folder_ = folder;
    pendingPath_ =
        (fs::path(folder) / (kPendingPrefix + std::to_string(::getpid()) + ".qvr")).string();
    crashFd_ = ::open(pendingPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (crashFd_ < 0) {
        eng::log("replay: cannot prepare a crash replay in %s: %s", folder.c_str(),
                 std::strerror(errno));
        pendingPath_.clear();
        return false;
    }
    // Set before the handlers are installed, so the first signal they catch already finds the
    // recorder.
    g_armed = this;
    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    // SA_NODEFER leaves the signal unblocked inside its handler, so raise() there takes effect at
    // once.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (int sig : kFatalSignals) sigaction(sig, &sa, &g_previous[sig]);
    return true;
}

void ReplayRecorder::disarmCrashFile() {
    // A repeated call, such as the destructor's after an explicit one, ends here.
    if (crashFd_ < 0) return;
    // The handlers go before the descriptor is closed, so a crash in between does not write to a
    // closed file.
    if (g_armed == this) {
        for (int sig : kFatalSignals) sigaction(sig, &g_previous[sig], nullptr);
        g_armed = nullptr;
    }
    ::close(crashFd_);
    crashFd_ = -1;
    ::unlink(pendingPath_.c_str());
    pendingPath_.clear();
}

// Runs inside a fatal-signal handler: only plain writes, no allocation, no lock.
void ReplayRecorder::writeCrashReplay() const {
    if (crashFd_ < 0) return;
    const std::uint64_t committed = committed_.load(std::memory_order_relaxed);
    const std::uint64_t lastChunk = committed >> 32;
    const std::size_t lastUsed = static_cast<std::size_t>(committed & 0xffffffffu);
    std::uint64_t sum = kReplayChecksumStart;
    std::uint64_t index = 0;
    for (const Chunk* c = head_; c && index <= lastChunk; c = c->next.load(), ++index) {
        // For the last chunk the mark counts, not used, which may already include part of an
        // unfinished line.
        const std::size_t n = index == lastChunk ? lastUsed : c->used;
        writeAll(crashFd_, c->bytes, n);
        // Feeding each chunk's result into the next gives the same hash as one pass over the whole
        // text.
        sum = replayChecksum(c->bytes, n, sum);
    }
    Text end;
    end.add("crash ");
    end.number(static_cast<unsigned long long>(frames_.load(std::memory_order_relaxed)));
    end.add(" ");
    end.hex16(sum);
    end.add("\n");
    writeAll(crashFd_, end.buf, end.n);
    ::fsync(crashFd_);

    Text path;
    path.add(folder_.c_str());
    if (path.n && path.buf[path.n - 1] != '/') path.add("/");
    path.add("crash-");
    civilFromSeconds(static_cast<long long>(::time(nullptr)), path);
    path.add(".qvr");
    // If the rename fails the data is still under the pending name, so the message gives that path
    // instead.
    const bool named = ::rename(pendingPath_.c_str(), path.buf) == 0;
    Text line;
    line.add("Quorvel: the game crashed; the inputs so far are in ");
    line.add(named ? path.buf : pendingPath_.c_str());
    line.add("\n");
    writeAll(2, line.buf, line.n);
}
