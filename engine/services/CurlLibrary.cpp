/*
 * Fills a table of libcurl function pointers, either by looking each name up in a library opened
 * at run time or by taking the addresses linked into the program. The table is given fill(), which
 * finds the functions first because libcurl's global start is itself called through them.
 */
#include "services/CurlLibrary.h"

#include "services/SharedLibrary.h"

namespace eng {

namespace {

#if ENG_CURL_AT_RUN_TIME
bool find(const char* file, CurlLibrary& table, std::string& error) {
    SharedLibrary library;
    if (!library.open(file)) {
        error = library.error();
        return false;
    }
// One entry names both the table's field and, with its prefix, the symbol: easy_init is looked up
// as curl_easy_init. The first symbol not found ends the search, leaving the table partly filled.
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
bool find(const char*, CurlLibrary& table, std::string&) {
#define QV_CURL_LINK(name) table.name = &::curl_##name;
    QV_CURL_ENTRIES(QV_CURL_LINK)
#undef QV_CURL_LINK
    return true;
}
#endif

// The functions found, and libcurl started. Never undone: the process ends
// with the library still in use by any client that may be made again.
bool fill(const char* file, CurlLibrary& table, std::string& error) {
    if (!find(file, table, error)) return false;
    if (const CURLcode rc = table.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        error = std::string("libcurl could not start (") + table.easy_strerror(rc) + ")";
        return false;
    }
    return true;
}

LibraryTable<CurlLibrary>& libraryTable() {
    static LibraryTable<CurlLibrary> t("libcurl.so.4", fill);
    return t;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string& error) {
    return libraryTable().get(error);
}

bool setCurlLibraryFile([[maybe_unused]] const char* file) {
#if ENG_CURL_AT_RUN_TIME
    libraryTable().setFile(file);
    return true;
#else
    return false;
#endif
}

}  // namespace eng
