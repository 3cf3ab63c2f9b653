/*
 * Loads level files and gathers their problems as text. Checking a folder runs the single-file
 * check on each JSON file in name order, then compares the names found with the list the game
 * needs. The single-file check builds the layouts one by one, inspects each drop matrix while its
 * settings are alive, and releases both before the next.
 */
#include "QvLevelChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "QvEnums.h"
#include "QvLevelFile.h"
#include "StageVO.h"
#include "zelString.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTutorialBoards = 5;

void addUnique(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

// Conflicting cells and dead lines of one layout just built.
void checkLayout(const QvLevelFile& file, int layout, const QvGameSettings& settings,
                 std::vector<std::string>& out) {
    // Messages carry the index that getFieldIndex gives for the layout, not the layout number
    // itself.
    const std::string where = "\"fields\"[" + std::to_string(file.getFieldIndex(layout)) + "]";
    const QvLevelDropMatrix* matrix = settings.drop_matrix;
    if (!matrix) return;
    int conflicts = 0;
    int firstColumn = 0, firstRow = 0;
    // Cells are visited column by column, so the first one reported is the lowest conflict in the
    // leftmost column that has one.
    for (int c = 0; c < matrix->getColumns(); ++c)
        for (int r = 0; r < matrix->getRows(); ++r)
            if (matrix->getDropType(c, r) == DROP_CONFLICT && conflicts++ == 0) {
                firstColumn = c;
                firstRow = r;
            }
    if (conflicts > 0)
        out.push_back(where + ": " + std::to_string(conflicts) +
                      " cells end up DROP_CONFLICT, the first at (" + std::to_string(firstColumn) +
                      ", " + std::to_string(firstRow) + ")");
    // The claims are asked for without a layout number, so this has to run before the next layout
    // is built.
    const auto& claims = file.getLineClaims();
    for (std::size_t k = 0; k < claims.size(); ++k)
        if (claims[k] == 0)
            out.push_back(where + ".\"drop_matrix\"[" + std::to_string(k) + "] marks no cell");
}

}  // namespace

std::vector<std::string> QvLevelChecker::checkFile(const std::string& path) {
    QvLevelFile file;
    std::vector<std::string> layoutProblems;
    if (file.load(path)) {
        // With no layout the top-level values are still worth checking.
        const int layouts = std::max(file.getLayoutCount(), 1);
        for (int k = 0; k < layouts; ++k) {
            // With no layouts the loop still runs once, with k = 0 and -1 passed as the layout;
            // checkLayout is then skipped.
            QvGameSettings* settings = file.createSettings(k < file.getLayoutCount() ? k : -1);
            if (k < file.getLayoutCount()) checkLayout(file, k, *settings, layoutProblems);
            // The settings' destructor leaves the matrix alone, so its reference is given up here,
            // after checkLayout has read it.
            if (settings->drop_matrix) settings->drop_matrix->release();
            settings->release();
        }
    }
    // Top-level problems are noted once per layout read; report them once.
    std::vector<std::string> problems;
    // Also reached when load fails, so the problems it noted are still reported.
    for (const auto& p : file.getProblems()) addUnique(problems, p);
    for (auto& p : layoutProblems) problems.push_back(std::move(p));
    return problems;
}

QvLevelChecker::Report QvLevelChecker::checkFolder(const std::string& folder) {
    Report report;
    std::error_code ec;
    // With ec given, an error counts as "not a folder" instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        report.problems.push_back({folder, "not a folder"});
        return report;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());

    std::set<std::string> present;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        present.insert(name);
        ++report.filesChecked;
        for (auto& message : checkFile(fs::absolute(path).string()))
            report.problems.push_back({name, message});
    }
    for (const auto& name : requiredFileNames())
        if (!present.count(name))
            report.problems.push_back({name, "the game asks for this file but it is missing"});
    return report;
}

std::vector<std::string> QvLevelChecker::requiredFileNames() {
    std::vector<std::string> names;
    // Where stages share a level name, addUnique lists its file once.
    for (const StageVO& stage : StageVO::table())
        for (int k = 0; k < stage.levelCount; ++k)
            addUnique(names, zelString("level_%1.json").replaceArg(stage.levels[k]).getString());
    names.push_back("level_mini.json");
    for (int k = 1; k <= kTutorialBoards; ++k)
        names.push_back(zelString("tutorial_level_%1.json").arg(k));
    return names;
}
