#include "services/SharedLibrary.h"

#include <dlfcn.h>

namespace eng {

bool SharedLibrary::open(const char* file) {
    file_ = file;
    error_.clear();
    // Never closed: its functions may be called, and its threads may run,
    // until the process ends.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot load " + file_ + " (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    return true;
}

void* SharedLibrary::findAddress(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) error_ = file_ + " has no function " + name;
    return address;
}

}  // namespace eng
