/*
 * Turns a level file into the settings for one board. It loads the file, draws one layout at
 * random and builds that; when there is no layout it logs the problems and builds a fixed board
 * instead.
 */
#include "QvJSONFileHelper.h"

#include "QvEnums.h"
#include "QvLevelFile.h"
#include "QvLine.h"
#include "base/Log.h"
#include "base/Random.h"

namespace {

constexpr int kFallbackSide = 8;
constexpr int kFallbackKinds = 6;
constexpr int kFallbackNeedElements = 100;

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
}

}  // namespace

QvGameSettings* QvJSONFileHelper::getMainLevelSettings(const std::string& name) {
    eng::log("run next level with name %s", name.c_str());
    QvLevelFile file;
    file.load(name);
    if (file.getLayoutCount() == 0) {
        eng::log("QvJSONFileHelper: level file %s gives no layout (%s); playing the fallback board",
                 name.c_str(), joined(file.getProblems()).c_str());
        return createFallbackSettings();
    }
    unsigned long draw = static_cast<unsigned long>(eng::random48());
    // The draw is unsigned, so the remainder is never negative: 7 with 3 layouts picks layout 1.
    // The check for zero layouts above keeps the divisor from being 0.
    int layout = static_cast<int>(draw % static_cast<unsigned long>(file.getLayoutCount()));
    QvGameSettings* settings = file.createSettings(layout);
    // Checked after the build, since building a layout can add problems to those from loading.
    if (!file.getProblems().empty())
        eng::log("QvJSONFileHelper: level file %s: %s", name.c_str(),
                 joined(file.getProblems()).c_str());
    eng::log("level parsed and loaded... OK!");
    return settings;
}

QvGameSettings* QvJSONFileHelper::createFallbackSettings() {
    auto* settings = new QvGameSettings();
    settings->time_factor = 1.0f;
    settings->need_elements = kFallbackNeedElements;
    settings->game_type = MODE_STAGES;
    settings->moving_type = 0;
    settings->elements_type_count = kFallbackKinds;
    settings->colums = kFallbackSide;
    settings->rows = kFallbackSide;
    auto* matrix = new QvLevelDropMatrix();
    // Must come before addLine: it clears all marks and sets the size that bounds the line's
    // cells, here all 64 as DROP_DOWN.
    matrix->initWith(0, kFallbackSide, kFallbackSide);
    // A line along the bottom edge, both sides: the whole board falls down.
    matrix->addLine(new QvLine({0, 0}, {float(kFallbackSide), 0}, QvLine::BOTH_SIDES));
    settings->drop_matrix = matrix;
    return settings;
}
