/*
 * Copies and moves the record that starts a board. Both go through one field-by-field copy; a move
 * then strips the source of its drop matrix and map.
 */
#include "QvGameSettings.h"

#include <utility>

QvGameSettings::QvGameSettings() = default;

QvGameSettings::QvGameSettings(const QvGameSettings& other) : eng::Ref() {
    copyFields(other);
}

QvGameSettings& QvGameSettings::operator=(const QvGameSettings& other) {
    // The reference count is the object's own, never copied.
    if (this != &other) copyFields(other);
    return *this;
}

QvGameSettings::QvGameSettings(QvGameSettings&& other) noexcept : eng::Ref() {
    *this = std::move(other);
}

QvGameSettings& QvGameSettings::operator=(QvGameSettings&& other) noexcept {
    // Without this a self-move would drop the record's own matrix and map.
    if (this == &other) return *this;
    copyFields(other);
    level_map = std::move(other.level_map);
    // A moved-from array is only sure to be valid, not empty, so a new one replaces it.
    other.level_map = LevelMap();
    other.drop_matrix = nullptr;
    return *this;
}

QvGameSettings::~QvGameSettings() = default;

void QvGameSettings::copyFields(const QvGameSettings& other) {
    // A field added to the class must be added here too, or copies and moves lose it.
    need_elements = other.need_elements;
    drop_matrix = other.drop_matrix;
    colums = other.colums;
    rows = other.rows;
    level = other.level;
    time_factor = other.time_factor;
    elements_type_count = other.elements_type_count;
    prefs = other.prefs;
    level_map = other.level_map;
    progress = other.progress;
    score = other.score;
    time = other.time;
    game_type = other.game_type;
    moving_type = other.moving_type;
    rotate = other.rotate;
}
