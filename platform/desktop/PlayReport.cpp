/*
 * Gathers the figures of a run and writes them as JSON. One shared state holds the source that
 * describes the game, the frame count, the start time and the state hash. startPlayReportClock()
 * sets the zero point of both clocks, the source and the hash are set while the run goes on, and
 * writePlayReport() puts them together at the end.
 */
#include "PlayReport.h"

#include <json/json.h>

#include <chrono>
#include <fstream>

#include "PlayerModel.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/Scheduler.h"

namespace {

struct ClockTarget : eng::Ref {};

struct ReportState {
    std::function<void(PlayReport&)> source;
    std::string stateHash;
    long frames = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ClockTarget clockTarget;  // the frame counter's timer belongs to it
};

// Built at the first call, so it can be used from anywhere without depending on the order in which
// statics are set up.
ReportState& state() {
    static ReportState s;
    return s;
}

}  // namespace

std::string PlayReport::toJson() const {
    Json::Value v(Json::objectValue);
    v["mode"] = mode;
    v["stage"] = stage;
    // The width of long differs between platforms and jsoncpp takes integers of fixed width, hence
    // the casts.
    v["moves"] = static_cast<Json::Int64>(moves);
    v["chains"] = static_cast<Json::Int64>(chains);
    v["score"] = static_cast<Json::Int64>(score);
    v["start_score"] = static_cast<Json::Int64>(startScore);
    v["moves_left"] = movesLeft;
    v["level_points"] = static_cast<Json::Int64>(levelPoints);
    v["levels_completed"] = levelsCompleted;
    v["result"] = gameOver ? "game over" : "playing";
    v["frames"] = static_cast<Json::Int64>(frames);
    // Game time follows from the frame count at 60 a second, whatever the real speed: 5400 frames
    // are 90 seconds.
    v["game_seconds"] = static_cast<double>(frames) / 60.0;
    v["wall_seconds"] = wallSeconds;
    v["state_hash"] = stateHash;
    // Both keys are left out when the source gave neither games nor screens, as for a play screen
    // opened directly.
    if (!screens.empty() || !games.empty()) {
        Json::Value list(Json::arrayValue);
        for (const Game& g : games) {
            Json::Value game(Json::objectValue);
            game["mode"] = g.mode;
            game["stage"] = g.stage;
            game["moves"] = static_cast<Json::Int64>(g.moves);
            game["chains"] = static_cast<Json::Int64>(g.chains);
            game["score"] = static_cast<Json::Int64>(g.score);
            game["levels_completed"] = g.levelsCompleted;
            game["result"] = g.result.empty() ? "playing" : g.result;
            list.append(game);
        }
        v["games"] = list;
        Json::Value names(Json::arrayValue);
        for (const std::string& name : screens) names.append(name);
        v["screens"] = names;
    }
    if (player) {
        Json::Value p(Json::objectValue);
        p["name"] = player->name;
        p["think_seconds"] = player->thinkSeconds;
        p["think_spread_seconds"] = player->thinkSpread;
        p["cell_seconds"] = player->cellSeconds;
        p["combo_think_share"] = player->comboHurry;
        p["longest_chain"] = player->longest;
        // Places taken in by one think time; 0: the whole board at once.
        p["places_per_look"] = player->choice == PlayerModel::Choice::FirstSeen ? player->looks : 0;
        v["player"] = p;
    }
    // For mode 0 the list is written even when it is empty; other modes have no such key.
    if (mode == 0) {
        Json::Value runs(Json::arrayValue);
        for (const LevelRun& run : levels) {
            Json::Value l(Json::objectValue);
            l["name"] = run.name;
            l["completed"] = run.completed;
            l["seconds"] = run.seconds;
            l["lowest_fill"] = run.lowestFill;
            runs.append(l);
        }
        v["levels"] = runs;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, v) + "\n";
}

// Replaces the source set before. Without one, reports keep the default values of their fields.
void setPlayReportSource(std::function<void(PlayReport&)> source) {
    state().source = std::move(source);
}

PlayReport currentPlayReport() {
    PlayReport report;
    if (state().source) state().source(report);
    return report;
}

void setPlayReportStateHash(const std::string& hash) {
    state().stateHash = hash;
}

void startPlayReportClock() {
    ReportState& s = state();
    s.frames = 0;
    s.start = std::chrono::steady_clock::now();
    eng::Director::getInstance().getScheduler()->scheduleUpdate(&s.clockTarget, 0, false,
                                                                [](float) { ++state().frames; });
}

bool writePlayReport(const std::string& path) {
    ReportState& s = state();
    PlayReport report;
    // The source goes first because it may assign the whole report, as the launch driver does;
    // frames, hash and wall time set earlier would be lost.
    if (s.source) s.source(report);
    report.frames = s.frames;
    report.stateHash = s.stateHash;
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    // Binary mode keeps the line ends the same on every platform, and an older report at this path
    // is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.toJson();
    out.close();
    // Tested after close(), since buffered output may fail only when it is flushed there. This one
    // test also covers a file that could not be opened.
    if (!out) {
        eng::log("report: %s cannot be written", path.c_str());
        return false;
    }
    eng::log("report: written to %s", path.c_str());
    return true;
}
