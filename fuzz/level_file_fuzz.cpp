// A level file: read, every layout made into the game's settings, and checked
// the way the level validator checks shipped files.
#include "FuzzSupport.h"
#include "QvGameSettings.h"
#include "QvLevelChecker.h"
#include "QvLevelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qvfuzz::put("level_fuzz.json", qvfuzz::bytes(data, size));
    QvLevelFile file;
    if (file.load(path)) {
        for (int layout = 0; layout < file.getLayoutCount(); ++layout)
            if (QvGameSettings* settings = file.createSettings(layout)) {
                if (settings->drop_matrix) settings->drop_matrix->release();  // the caller's
                settings->release();
            }
    }
    QvLevelChecker::checkFile(path);
    return 0;
}
