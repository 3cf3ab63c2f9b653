/*
 * Turns a recorded run into line-based text and back. The text is a header closed by the word
 * "inputs", then one event per line, then an "end" or "crash" line whose checksum covers all the
 * bytes before it. The two writers only return strings, header first; parseReplay walks the same
 * order line by line and gives up on the first line that does not fit, leaving the reason in
 * `error`. Writer and parser share the tag table and the hex helpers, so a change of format has to
 * be made on both sides.
 */
#include "ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

struct KindName {
    ReplayEvent::Kind kind;
    const char* name;
};
// The one table for both directions: nameOf looks a kind up by value, parseEvent by tag. A new
// kind needs a row here and a case in both replayEventLine and parseEvent.
constexpr KindName kKinds[] = {
    {ReplayEvent::Kind::TouchBegan, "tb"},  {ReplayEvent::Kind::TouchMoved, "tm"},
    {ReplayEvent::Kind::TouchEnded, "te"},  {ReplayEvent::Kind::TouchCancelled, "tc"},
    {ReplayEvent::Kind::BackKey, "back"},   {ReplayEvent::Kind::MenuKey, "menu"},
    {ReplayEvent::Kind::Tilt, "tilt"},      {ReplayEvent::Kind::Focus, "focus"},
    {ReplayEvent::Kind::Night, "night"},    {ReplayEvent::Kind::Day, "day"},
    {ReplayEvent::Kind::LoggedIn, "login"}, {ReplayEvent::Kind::Http, "http"},
    {ReplayEvent::Kind::Hash, "hash"},
};

const char* nameOf(ReplayEvent::Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    // No row carries this tag, so parseEvent refuses a line written with it.
    return "?";
}

std::string toHex(const std::string& bytes) {
    // split drops empty words, so an empty string needs a visible mark to keep the word count of
    // its line. Hex digits never contain "-", so the mark cannot be mistaken for data.
    if (bytes.empty()) return "-";
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char shifted right would index before the digits. Byte 0x4a
    // gives digits[4] and digits[10], "4a".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The reverse of toHex: lower-case digits only, two per byte. On false, `out` may hold the bytes
// decoded up to the bad pair.
bool fromHex(const std::string& text, std::string& out) {
    out.clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return true;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        // With trailing spaces, i is already at the end and j equals i, so no empty word is added.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise make a good number fail.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole word must be the number: "12x" stops at the x and is refused, as is a value too
    // large for long.
    if (*end || errno) return false;
    out = v;
    return true;
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end) return false;
    out = v;
    return true;
}

bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (*end) return false;
    out = v;
    return true;
}

// One event line after its frame number; false when it does not make sense.
bool parseEvent(const std::vector<std::string>& w, ReplayEvent& e) {
    // The caller has made sure there are at least two words. The word counts below include the
    // frame number and the tag, so a touch with finger, x and y has 5.
    const std::string& tag = w[1];
    bool known = false;
    for (const auto& k : kKinds) {
        if (tag == k.name) {
            e.kind = k.kind;
            known = true;
        }
    }
    if (!known) return false;
    long v = 0;
    using K = ReplayEvent::Kind;
    switch (e.kind) {
        case K::TouchBegan:
        case K::TouchMoved:
        case K::TouchEnded:
            if (w.size() != 5 || !toLong(w[2], v) || !toFloat(w[3], e.x) || !toFloat(w[4], e.y))
                return false;
            e.finger = static_cast<int>(v);
            return true;
        case K::TouchCancelled:
            if (w.size() != 3 || !toLong(w[2], v)) return false;
            e.finger = static_cast<int>(v);
            return true;
        case K::BackKey:
        case K::MenuKey:
            return w.size() == 2;
        case K::Tilt:
            return w.size() == 5 && toDouble(w[2], e.tx) && toDouble(w[3], e.ty) &&
                   toDouble(w[4], e.tz);
        case K::Focus:
        case K::Night:
        case K::Day:
            return w.size() == 3 && toLong(w[2], e.value);
        case K::LoggedIn: {
            long asked = 0;
            if (w.size() != 5 || !toLong(w[2], v) || !toLong(w[3], asked) || !toLong(w[4], e.value))
                return false;
            // The first number of a login record travels in `finger`, just as replayEventLine
            // writes it.
            e.finger = static_cast<int>(v);
            e.asked = static_cast<int>(asked);
            return true;
        }
        case K::Http: {
            long serial = 0;
            if (w.size() != 6 || !toLong(w[2], serial) || serial <= 0 || !toLong(w[3], e.value))
                return false;
            e.serial = static_cast<std::uint64_t>(serial);
            // Both texts are always present as words, "-" when empty, which is why the count is
            // fixed at 6.
            return fromHex(w[4], e.body) && fromHex(w[5], e.error);
        }
        case K::Hash: {
            std::uint64_t combined = 0;
            if (w.size() != 3 + StateHash::kParts || !parseHash(w[2], combined)) return false;
            for (int i = 0; i < StateHash::kParts; ++i)
                if (!parseHash(w[3 + i], e.hash.parts[i])) return false;
            // The combined hash is stored in front of its parts and computed again here, so a
            // record whose parts do not add up to it is refused.
            return e.hash.combined() == combined;
        }
    }
    return false;
}

}  // namespace

// `h` is the running value: pass kReplayChecksumStart first, then each result, and text hashed in
// pieces gives the same sum as the whole in one go.
std::uint64_t replayChecksum(const char* data, std::size_t size, std::uint64_t h) {
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

std::string replayEventLine(const ReplayEvent& e) {
    char buf[160];
    using K = ReplayEvent::Kind;
    std::string line = std::to_string(e.frame) + " " + nameOf(e.kind);
    switch (e.kind) {
        case K::TouchBegan:
        case K::TouchMoved:
        case K::TouchEnded:
            // Nine significant digits are enough for a float to read back as exactly the same
            // value; the tilt's doubles need 17. Fewer would let the replayed input drift from the
            // recorded one.
            std::snprintf(buf, sizeof buf, " %d %.9g %.9g", e.finger, double(e.x), double(e.y));
            line += buf;
            break;
        case K::TouchCancelled:
            line += " " + std::to_string(e.finger);
            break;
        case K::BackKey:
        case K::MenuKey:
            break;
        case K::Tilt:
            std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", e.tx, e.ty, e.tz);
            line += buf;
            break;
        case K::Focus:
        case K::Night:
        case K::Day:
            line += " " + std::to_string(e.value);
            break;
        case K::LoggedIn:
            std::snprintf(buf, sizeof buf, " %d %d %ld", e.finger, e.asked, e.value);
            line += buf;
            break;
        case K::Http:
            line += " " + std::to_string(e.serial) + " " + std::to_string(e.value) + " " +
                    toHex(e.body) + " " + toHex(e.error);
            break;
        case K::Hash:
            line += " " + hashText(e.hash.combined());
            for (std::uint64_t p : e.hash.parts) line += " " + hashText(p);
            break;
    }
    return line + "\n";
}

std::string replayHeaderText(const ReplayHeader& h) {
    // The parser takes the version from the first line only, so this one has to stay on top.
    std::string out = "QVR " + std::to_string(h.formatVersion) + "\n";
    out += "game " + (h.gameVersion.empty() ? std::string("-") : h.gameVersion) + "\n";
    out += "seed " + std::to_string(h.seed) + "\n";
    out += "size " + std::to_string(h.width) + " " + std::to_string(h.height) + "\n";
    out += "lang " + (h.lang.empty() ? std::string("-") : h.lang) + "\n";
    // Keys and values are written as they are and read back by splitting at spaces, so neither may
    // contain a space or a line break.
    for (const auto& [key, value] : h.options)
        out += "option " + key + " " + (value.empty() ? std::string("-") : value) + "\n";
    // Hex keeps any spaces and line breaks in the settings from splitting the record.
    out += "settings " + toHex(h.settings) + "\n";
    out += "inputs\n";
    return out;
}

bool parseReplay(const std::string& text, Replay& out, std::string& error) {
    // Starts from a clean result, but a failure further down leaves what was read so far in `out`;
    // use it only after true.
    out = Replay{};
    if (text.compare(0, 4, "QVR ") != 0) {
        error = "not a replay (it does not start with \"QVR\")";
        return false;
    }
    std::size_t pos = 0, lineNo = 0;
    bool inputs = false, ended = false;
    // Returns false so that a caller can set the message and leave in one statement.
    auto damaged = [&](const std::string& what) {
        error = "damaged at line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // Each line, the last included, must end in a line break; without one the writing stopped
        // midway.
        if (nl == std::string::npos) {
            error = "truncated (its last line is cut off)";
            return false;
        }
        const std::size_t start = pos;
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (ended) return damaged("text after the end");
        const auto w = split(line);
        if (w.empty()) return damaged("an empty line");
        if (lineNo == 1) {
            long version = 0;
            if (w.size() != 2 || !toLong(w[1], version)) return damaged("no format version");
            // Checked before anything else is read, so a file in another format is reported as
            // such and not as damaged.
            if (version != kReplayFormatVersion) {
                error = "format version " + w[1] + ", this game reads version " +
                        std::to_string(kReplayFormatVersion);
                return false;
            }
            out.header.formatVersion = static_cast<int>(version);
            continue;
        }
        if (w[0] == "end" || w[0] == "crash") {
            const bool crash = w[0] == "crash";
            std::uint64_t sum = 0, hash = 0;
            long frames = 0;
            if (!inputs) return damaged("no inputs");
            // "end" has four words (frames, final hash, checksum), "crash" three, as it has no
            // final hash; finalHash then stays 0.
            if (w.size() != (crash ? 3u : 4u) || !toLong(w[1], frames) || frames < 0 ||
                !parseHash(w.back(), sum) || (!crash && !parseHash(w[2], hash)))
                return damaged("a broken end line");
            // `start` is the first byte of this closing line, so the sum covers everything before
            // it and not the line itself.
            if (sum != replayChecksum(text.data(), start, kReplayChecksumStart))
                return damaged("the checksum does not match");
            out.frames = frames;
            out.crashed = crash;
            out.finalHash = hash;
            ended = true;
            continue;
        }
        if (!inputs) {
            // The conditions also do the parsing: a record with the right name but a bad value,
            // such as a width of 63, falls through to the last branch. "settings" has an empty
            // body because fromHex has already filled the field.
            ReplayHeader& h = out.header;
            long a = 0, b = 0;
            if (w[0] == "inputs" && w.size() == 1) {
                inputs = true;
            } else if (w[0] == "game" && w.size() == 2) {
                h.gameVersion = w[1] == "-" ? "" : w[1];
            } else if (w[0] == "seed" && w.size() == 2 && toLong(w[1], a)) {
                h.seed = a;
            } else if (w[0] == "size" && w.size() == 3 && toLong(w[1], a) && toLong(w[2], b) &&
                       a >= 64 && b >= 64 && a <= 8192 && b <= 8192) {
                h.width = static_cast<int>(a);
                h.height = static_cast<int>(b);
            } else if (w[0] == "lang" && w.size() == 2) {
                h.lang = w[1] == "-" ? "" : w[1];
            } else if (w[0] == "option" && w.size() == 3) {
                h.options[w[1]] = w[2] == "-" ? "" : w[2];
            } else if (w[0] == "settings" && w.size() == 2 && fromHex(w[1], h.settings)) {
            } else {
                return damaged("unknown start record \"" + w[0] + "\"");
            }
            continue;
        }
        ReplayEvent e;
        if (w.size() < 2 || !toLong(w[0], e.frame) || e.frame < 1)
            return damaged("no frame number");
        // Several events may share a frame: 5 after 5 passes, 4 after 5 does not.
        if (!out.events.empty() && e.frame < out.events.back().frame)
            return damaged("frames out of order");
        if (!parseEvent(w, e)) return damaged("a broken \"" + w[1] + "\" record");
        out.events.push_back(std::move(e));
    }
    // Reached when the text stops cleanly between two lines, or is only a header.
    if (!ended) {
        error = "truncated (no end line)";
        return false;
    }
    return true;
}

bool readReplayFile(const std::string& path, Replay& out, std::string& error) {
    // Binary, so that no line ending is translated and the checksum sees the bytes as they were
    // stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseReplay(text.str(), out, error);
}
