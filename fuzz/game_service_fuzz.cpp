// The desktop game service's store (game_service.json): achievements and best
// scores kept between runs.
#include "DesktopPlatformBackend.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::clearScratch();
    qvfuzz::put(DesktopPlatformBackend::kStoreFile, qvfuzz::bytes(data, size));
    DesktopPlatformBackend backend(qvfuzz::scratch());
    backend.achievementValue("ACH_BOOSTS_USED");
    backend.bestScore("LEADERBOARD");
    backend.submitScore(10, "LEADERBOARD");
    return 0;
}
