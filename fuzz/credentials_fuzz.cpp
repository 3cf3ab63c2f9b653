// The credential store opening the credentials.json it finds.
#include "FuzzSupport.h"
#include "services/CredentialStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qvfuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Emptied first, so that nothing left in the folder by an earlier input can change how this
    // one behaves when it is replayed alone.
    qvfuzz::clearScratch();
    const std::string path = qvfuzz::put("credentials.json", qvfuzz::bytes(data, size));
    eng::FileCredentialBackend store(path);
    store.get("FB_TOKEN_ACCESS");
    store.get("VK_USER_ID");
    return 0;
}
