/*
 * Holds the fixed list of stages: number, points needed and level names. table builds it through
 * makeStage on the first call and returns the same constant array ever after, so code that has to
 * change a stage works on a copy.
 */
#include "StageVO.h"

#include <cstring>
#include <initializer_list>

namespace {

// levelCount comes from the length of the list, so adding a name needs no second edit. A stage
// must not list more names than levels has rows; the bonus stage has the most, 15.
StageVO makeStage(int number, int needPoints, std::initializer_list<const char*> names) {
    StageVO stage;
    stage.number = number;
    stage.needPoints = needPoints;
    stage.levelCount = static_cast<std::int32_t>(names.size());
    int slot = 0;
    // Copies at most kNameSize - 1 characters and leaves the last byte as StageVO initialised it.
    for (const char* name : names) std::strncpy(stage.levels[slot++], name, StageVO::kNameSize - 1);
    return stage;
}

}  // namespace

// Position carries meaning: index i holds stage i + 1, and QvLevelManager treats the last entry as
// the bonus stage. Thresholds rise from entry to entry, so stages open in order.
const std::array<StageVO, StageVO::kStageCount>& StageVO::table() {
    // Names ending in _w and _h are further level files, chosen by name only.
    static const std::array<StageVO, kStageCount> stages = {
        makeStage(1, 500, {"1", "6", "4", "2", "9", "7"}),
        makeStage(2, 2000, {"3", "11", "16", "9", "7", "6"}),
        makeStage(3, 5000, {"13", "11", "1_w", "12", "10", "14"}),
        makeStage(4, 40000, {"21", "4_w", "4", "2_w", "9", "15"}),
        makeStage(5, 100000, {"7", "9", "1_h", "5", "17_w", "18"}),
        makeStage(6, 150000, {"9", "3_w", "18", "4_w", "5", "7"}),
        makeStage(7, 200000, {"10", "3_h", "2", "15_h", "9_h", "20"}),
        makeStage(8, 300000, {"11", "21", "9_w", "22", "4_h", "14"}),
        makeStage(9, 500000, {"12", "11_h", "20", "20_w", "9_w", "19"}),
        makeStage(10, 750000, {"13", "10_h", "15_w", "12_h", "20", "22"}),
        makeStage(11, 1000000, {"14", "14_w", "15_h", "17_h", "23", "20_w"}),
        makeStage(12, 1250000, {"15", "12_w", "12", "24", "25", "17_w"}),
        makeStage(13, 1500000, {"16", "13_w", "13_h", "4_w", "4_h", "2_w"}),
        makeStage(14, 2000000, {"17", "17_h", "16_w", "22_w", "25", "24"}),
        makeStage(15, 3000000, {"18", "18_h", "19_h", "16", "22_h", "13"}),
        makeStage(16, 4000000, {"19", "13_h", "16_h", "21_h", "22_w", "22"}),
        makeStage(17, 5000000, {"20", "17_w", "23_w", "24_w", "25_w", "14"}),
        makeStage(18, 10000000, {"21", "15_h", "23_h", "24_h", "25_h", "13"}),
        makeStage(19, 15000000, {"20_w", "21_h", "18_w", "23_h", "24_w", "25_h"}),
        makeStage(20, 20000000, {"20_h", "21_w", "19_h", "23_w", "24_h", "25_w"}),
        // The bonus stage.
        makeStage(21, 25000000,
                  {"6", "7", "9", "10", "13", "14", "16", "17", "18", "19", "20", "21", "22", "24",
                   "25"}),
    };
    return stages;
}
