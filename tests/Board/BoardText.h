#pragma once
// A board drawn as text, top row first: '0'-'5' are shapes (each in its
// default colour), '.' an empty cell. Sets the settings' size and fills their
// board map with fresh records.
#include <string>
#include <vector>

#include "ElementPref.h"
#include "QvConstants.h"  // defaultPrefs
#include "QvGameSettings.h"

namespace boardtest {

inline void fillBoardFromText(QvGameSettings& s, const std::vector<std::string>& map) {
    s.rows = static_cast<int>(map.size());
    s.colums = s.rows ? static_cast<int>(map[0].size()) : 0;
    s.level_map.resize(static_cast<std::size_t>(s.colums));
    for (int c = 0; c < s.colums; ++c) {
        s.level_map[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(s.rows), nullptr);
        for (int r = 0; r < s.rows; ++r) {
            const char ch =
                map[static_cast<std::size_t>(s.rows - 1 - r)][static_cast<std::size_t>(c)];
            if (ch == '.') continue;
            auto* record = new ElementData(BOOST_NONE);
            record->column = c;
            record->row = r;
            record->elementType = ch - '0';
            record->colorType = defaultPrefs[ch - '0'].color;
            s.level_map[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = record;
        }
    }
}

}  // namespace boardtest
