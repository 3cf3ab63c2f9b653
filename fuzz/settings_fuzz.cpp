// The settings store opening a settings.json it finds in the data folder,
// reading it through every getter, and saving over it.
#include "FuzzSupport.h"
#include "services/UserDefault.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qvfuzz::clearScratch();
    const std::string path = qvfuzz::put("settings.json", qvfuzz::bytes(data, size));
    eng::UserDefault::setFilePath(path);
    auto& store = eng::UserDefault::getInstance();
    for (const char* key : {"a", "coins", "level", "name", ""}) {
        store.getBoolForKey(key);
        store.getIntegerForKey(key);
        store.getFloatForKey(key);
        store.getDoubleForKey(key);
        store.getStringForKey(key);
    }
    store.setIntegerForKey("coins", 1);
    eng::UserDefault::purgeSharedUserDefault();
    return 0;
}
