/*
 * Formats a line on the calling thread's own stack or heap, then hands it to the installed sink,
 * or to the platform's output if there is none. One mutex covers both the hand-over and the
 * swapping of sinks, so lines from several threads do not interleave. LogCapture is built on that
 * swap, so nested captures must end in reverse order.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>  // Required for: __android_log_write()
#endif

namespace eng {

namespace {
// Workers (HTTP, audio) may log too, so the sink is guarded.
std::mutex g_logMutex;
LogSink g_sink;
}  // namespace

void log(const char* format, ...) {
    char stackBuf[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args; a long line needs a second pass over the same arguments.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // One extra byte holds the terminator vsnprintf writes, and is trimmed off again below.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);

    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_sink) {
        // Runs with the mutex held, so a sink must not call log or setLogSink: std::mutex is not
        // recursive.
        g_sink(line);
    } else {
#ifdef __ANDROID__
        // A phone has no terminal: the lines go to the system log (logcat).
        __android_log_write(ANDROID_LOG_INFO, "quorvel", line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
