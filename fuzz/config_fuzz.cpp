// The game's configuration (config/quorvel.json): the game-service identifiers.
#include "FuzzSupport.h"
#include "QvGameServiceIds.h"
#include "services/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    eng::FileUtils::getInstance().setResourceRoot(qvfuzz::scratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // put makes the config folder under scratch(), which LLVMFuzzerInitialize set as the resource
    // root. The file has to be in place before reload(), or the lookups would not concern this
    // input.
    qvfuzz::put("config/quorvel.json", qvfuzz::bytes(data, size));
    QvGameServiceIds::reload();
    QvGameServiceIds::achievement("ACH_BOOSTS_USED");
    QvGameServiceIds::achievement("");
    return 0;
}
