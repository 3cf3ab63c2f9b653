/*
 * Keeps one unowned probe pointer, null until set; a later set replaces it.
 */
#include "RunProbe.h"

namespace {
RunProbe* g_probe = nullptr;
}

void setRunProbe(RunProbe* probe) {
    g_probe = probe;
}

void clearRunProbe(const RunProbe* probe) {
    if (g_probe == probe) g_probe = nullptr;
}

RunProbe* currentRunProbe() {
    return g_probe;
}
