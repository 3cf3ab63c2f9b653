#pragma once
// A recorded game (".qvr"): what the game started from and every input it
// received, each with the frame it arrived in, plus a state hash every 60
// frames. Plain text, one record a line:
//
//   QVR 1                       format version
//   game 0.1.0                  the game's version
//   seed 12345
//   size 720 1280               window size = design size
//   lang en
//   option level 1              the mode/level options, one a line
//   settings <hex>              the settings store at the start (its JSON)
//   inputs
//   <frame> tb <finger> <x> <y> touch began (design coordinates), tm moved,
//                               te ended, tc cancelled
//   <frame> back | menu         device keys
//   <frame> tilt <x> <y> <z>
//   <frame> focus 0|1           the window lost / gained the focus
//   <frame> night 0|1           the platform bridge's answers
//   <frame> day <n>
//   <frame> login <network> <asked> <answer>
//   <frame> http <serial> <status> <body hex> <error hex>   ("-" for empty)
//   <frame> hash <combined> <board> <chain> <score> <levels> <store>
//   end <frames> <final hash> <checksum>
//
// A crashed game ends with "crash <frames> <checksum>" instead of "end". The
// checksum is the FNV-1a hash of every byte before its line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "StateHash.h"

constexpr int kReplayFormatVersion = 1;

struct ReplayEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        BackKey,
        MenuKey,
        Tilt,
        Focus,
        Night,
        Day,
        LoggedIn,
        Http,
        Hash,
    };
    long frame = 0;
    Kind kind = Kind::Hash;
    int finger = 0;                 // touches; the network of a login
    float x = 0, y = 0;             // touches, tilt
    double tx = 0, ty = 0, tz = 0;  // tilt
    long value = 0;                 // focus, night, day, login answer, http status
    int asked = 0;                  // login: whether the sign-in was asked for
    std::uint64_t serial = 0;       // http: the request's number in the run
    std::string body, error;        // http
    StateHash hash;                 // hash
};

struct ReplayHeader {
    int formatVersion = kReplayFormatVersion;
    std::string gameVersion;
    long seed = 0;
    int width = 720, height = 1280;
    std::string lang;
    std::map<std::string, std::string> options;
    std::string settings;  // the settings store's JSON at the start
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEvent> events;
    long frames = 0;
    bool crashed = false;         // ended by "crash": no final hash
    std::uint64_t finalHash = 0;  // the combined hash after the last frame
};

// One line of the file for an event, with its newline.
std::string replayEventLine(const ReplayEvent& e);
// Every line up to "inputs".
std::string replayHeaderText(const ReplayHeader& h);
// FNV-1a of the bytes, the checksum of the end line.
std::uint64_t replayChecksum(const char* data, std::size_t size, std::uint64_t h);
constexpr std::uint64_t kReplayChecksumStart = 14695981039346656037ull;

// Reads a replay. False with `error` set to one line saying what is wrong:
// not a replay, another format version, truncated, damaged (with the line).
bool parseReplay(const std::string& text, Replay& out, std::string& error);
bool readReplayFile(const std::string& path, Replay& out, std::string& error);
