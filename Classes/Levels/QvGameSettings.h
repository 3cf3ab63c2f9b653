#pragma once
// Everything needed to start one board. Field names follow the level files'
// keys (spelling included).
#include <cstdint>

#include "ElementData.h"
#include "ElementPref.h"
#include "QvLevelDropMatrix.h"
#include "base/Ref.h"
#include "zelArray.h"

class QvGameSettings : public eng::Ref {
public:
    using LevelMap = zelArray<zelArray<ElementData*>>;  // [column][row]; no record = empty cell

    QvGameSettings();
    // A copy shares the drop matrix and the map's records (the map itself is a
    // new array of columns); only the prefs are copied outright.
    QvGameSettings(const QvGameSettings& other);
    QvGameSettings& operator=(const QvGameSettings& other);
    // A move hands the drop matrix and the map's records over: the source is
    // left with neither, so it can no longer reach them once a board has
    // consumed them. Everything else is copied.
    QvGameSettings(QvGameSettings&& other) noexcept;
    QvGameSettings& operator=(QvGameSettings&& other) noexcept;
    // Neither the drop matrix nor the map's records belong to the record: the
    // board rules take over the matrix and the pools own the records.
    ~QvGameSettings() override;

    std::int32_t need_elements = 0;
    QvLevelDropMatrix* drop_matrix = nullptr;
    std::int32_t colums = 0;
    std::int32_t rows = 0;
    std::int32_t level = 0;
    float time_factor = 0;
    std::int32_t elements_type_count = 0;
    zelArray<ElementPref> prefs;
    LevelMap level_map;
    float progress = 0;
    std::int32_t score = 0;
    std::int32_t time = 0;
    std::int32_t game_type = 0;
    std::int32_t moving_type = 0;
    std::int32_t rotate = 0;

private:
    void copyFields(const QvGameSettings& other);
};
