// A separate process for the engine tests that need a real restart or a real
// crash of the settings store.
//
//   eng_test_child <settings file> write KEY VALUE [KEY VALUE ...]
//       sets each key (a whole number as an integer, anything else as text),
//       flushes, exits 0 when the flush succeeded, 1 otherwise.
//   eng_test_child <settings file> write-unflushed KEY VALUE [KEY VALUE ...]
//       sets each key and returns from main without a flush.
//   eng_test_child <settings file> crash-at <TempWritten|Renamed> KEY VALUE ...
//       the same, but the process kills itself with SIGKILL at that point of
//       the save; exit code 3 means the save never got there.
//   eng_test_child <settings file> read KEY [KEY ...]
//       prints "KEY=VALUE" per key ("KEY" alone when the key is missing).
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "services/UserDefault.h"

using eng::UserDefault;

namespace {

void setFromText(UserDefault& store, const std::string& key, const std::string& value) {
    int32_t number = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (!value.empty() && ec == std::errc() && ptr == value.data() + value.size())
        store.setIntegerForKey(key, number);
    else
        store.setStringForKey(key, value);
}

int usage() {
    std::fprintf(stderr,
                 "usage: eng_test_child FILE write|write-unflushed|crash-at STAGE|read ARGS...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    UserDefault::setFilePath(argv[1]);
    std::string mode = argv[2];
    int first = 3;

    if (mode == "crash-at") {
        if (argc < 4) return usage();
        UserDefault::FlushStage stage;
        if (std::strcmp(argv[3], "TempWritten") == 0)
            stage = UserDefault::FlushStage::TempWritten;
        else if (std::strcmp(argv[3], "Renamed") == 0)
            stage = UserDefault::FlushStage::Renamed;
        else
            return usage();
        UserDefault::setFlushStageHookForTesting([stage](UserDefault::FlushStage reached) {
            if (reached == stage) raise(SIGKILL);
        });
        first = 4;
    } else if (mode == "read") {
        UserDefault& store = UserDefault::getInstance();
        for (int i = first; i < argc; ++i) {
            if (store.hasKey(argv[i]))
                std::printf("%s=%s\n", argv[i], store.getStringForKey(argv[i]).c_str());
            else
                std::printf("%s\n", argv[i]);
        }
        return 0;
    } else if (mode != "write" && mode != "write-unflushed") {
        return usage();
    }

    if ((argc - first) % 2 != 0) return usage();
    UserDefault& store = UserDefault::getInstance();
    for (int i = first; i + 1 < argc; i += 2) setFromText(store, argv[i], argv[i + 1]);
    if (mode == "write-unflushed") return 0;
    bool ok = store.flush();
    return mode == "crash-at" ? 3 : (ok ? 0 : 1);
}
