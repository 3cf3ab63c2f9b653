#pragma once
// Holds what the level manager hands out for one board: the record, its drop
// matrix and the records of its map, all released together.
#include "QvGameSettings.h"

namespace qvtest {

inline void releaseMap(QvGameSettings::LevelMap& map) {
    for (auto& column : map)
        for (ElementData* cell : column)
            if (cell) cell->release();
    map.clear();
}

class OwnedLevel {
public:
    explicit OwnedLevel(QvGameSettings* level) : level_(level) {}
    ~OwnedLevel() {
        releaseMap(level_->level_map);
        if (level_->drop_matrix) level_->drop_matrix->release();
        level_->release();
    }
    OwnedLevel(const OwnedLevel&) = delete;
    OwnedLevel& operator=(const OwnedLevel&) = delete;

    QvGameSettings* operator->() const { return level_; }
    QvGameSettings& operator*() const { return *level_; }
    ElementData& cell(int column, int row) const {
        return *level_->level_map[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }

private:
    QvGameSettings* level_;
};

}  // namespace qvtest
