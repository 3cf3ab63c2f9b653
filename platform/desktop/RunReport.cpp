/*
 * Turns the figures of a finished run into indented JSON and writes it to a file, reporting any
 * failure through the result and the log.
 */
#include "RunReport.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "base/Log.h"

std::string runReportJson(const RunReport& r) {
    Json::Value v(Json::objectValue);
    v["mode"] = r.mode;
    v["stage"] = r.stage;
    if (!r.level.empty()) v["level"] = r.level;
    // The cast picks one jsoncpp constructor; a plain long is ambiguous where Int64 is another
    // type.
    v["moves"] = Json::Int64(r.moves);
    v["chains"] = Json::Int64(r.chains);
    v["score"] = Json::Int64(r.score);
    v["level_points"] = Json::Int64(r.levelPoints);
    v["levels_completed"] = r.levelsCompleted;
    v["result"] = r.gameOver ? "game over" : "playing";
    v["frames"] = Json::Int64(r.frames);
    v["game_seconds"] = r.gameSeconds;
    v["wall_seconds"] = r.wallSeconds;
    v["state_hash"] = r.stateHash;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, v) + "\n";
}

bool writeRunReport(const std::string& path, const RunReport& report) {
    const std::string text = runReportJson(report);
    std::FILE* f = std::fopen(path.c_str(), "w");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It also runs
    // after a short write, so the file does not stay open.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) eng::log("Quorvel: cannot write the report %s", path.c_str());
    return ok;
}
