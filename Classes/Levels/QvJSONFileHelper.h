#pragma once
// Reads level files into settings records.
#include <string>

#include "QvGameSettings.h"

class QvJSONFileHelper {
public:
    // A new record (one reference for the caller, who also takes over its drop
    // matrix) for the level file `name`, with one of its layouts drawn at random.
    // A file that gives no layout at all (missing, not JSON, nothing in "fields")
    // yields the fallback board instead, so the game can go on.
    static QvGameSettings* getMainLevelSettings(const std::string& name);

    // A plain 8 x 8 board that falls down, with all six kinds of element.
    static QvGameSettings* createFallbackSettings();
};
