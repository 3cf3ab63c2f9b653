// A localisation file ("KEY" = "Text"; a line), read as the game reads the
// player's language and looked up.
#include "FuzzSupport.h"
#include "LocalizedString.h"
#include "services/Application.h"
#include "services/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    eng::Application::getInstance().setLanguageOverride("en");
    eng::FileUtils::getInstance().setResourceRoot(qvfuzz::scratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::put("localized/Localized_en", qvfuzz::bytes(data, size));
    LocalizedStringResetForTesting();
    for (const char* key : {"WHITE_MODE", "TUTORIAL_1", "", "KEY"}) LocalizedString(key);
    return 0;
}
