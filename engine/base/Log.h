#pragma once
// printf-style diagnostic lines. Desktop writes them to stderr, Android to the
// system log (tag "quorvel"); a test can install a sink that captures them
// instead.
#include <functional>
#include <string>
#include <vector>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where lines go; an empty sink restores stderr. Returns the old sink.
LogSink setLogSink(LogSink sink);

// Captures every line written while it lives (restores the previous sink after).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace eng
