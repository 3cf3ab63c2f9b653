#include "services/CurlLibrary.h"

#include <mutex>

#if ENG_CURL_AT_RUN_TIME
#include "services/SharedLibrary.h"
#endif

namespace eng {

namespace {

std::mutex g_mutex;
bool g_tried = false;
CurlLibrary g_table;
const CurlLibrary* g_loaded = nullptr;
std::string g_error;

#if ENG_CURL_AT_RUN_TIME
constexpr const char* kFile = "libcurl.so.4";
std::string g_file = kFile;

bool load(CurlLibrary& table, std::string& error) {
    SharedLibrary library;
    if (!library.open(g_file.c_str())) {
        error = library.error();
        return false;
    }
#define QV_CURL_FIND(name)                          \
    if (!library.find("curl_" #name, table.name)) { \
        error = library.error();                    \
        return false;                               \
    }
    QV_CURL_ENTRIES(QV_CURL_FIND)
#undef QV_CURL_FIND
    return true;
}
#else
bool load(CurlLibrary& table, std::string&) {
#define QV_CURL_LINK(name) table.name = &::curl_##name;
    QV_CURL_ENTRIES(QV_CURL_LINK)
#undef QV_CURL_LINK
    return true;
}
#endif

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_tried) {
        g_tried = true;
        CurlLibrary table{};
        if (load(table, g_error)) {
            g_table = table;
            // Never undone: the process ends with the library still in use by
            // any client that may be made again.
            if (const CURLcode rc = g_table.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
                g_error =
                    std::string("libcurl could not start (") + g_table.easy_strerror(rc) + ")";
            else
                g_loaded = &g_table;
        }
    }
    if (!g_loaded) error = g_error;
    return g_loaded;
}

bool setCurlLibraryFile([[maybe_unused]] const char* file) {
#if ENG_CURL_AT_RUN_TIME
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = file ? file : kFile;
    g_tried = false;
    g_loaded = nullptr;
    g_error.clear();
    return true;
#else
    return false;
#endif
}

}  // namespace eng
