#pragma once
// libcurl's functions as the HTTP client calls them. On the desktop they are
// taken from the library on its first request (see SharedLibrary.h): a run
// that sends nothing never maps libcurl or its TLS, Kerberos, LDAP and SSH
// libraries. A phone's build links libcurl and the table points at it.
#include <curl/curl.h>

#include <string>

namespace eng {

struct CurlLibrary {
// clang-format off
#define QV_CURL_ENTRIES(X) \
    X(global_init) X(free) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) \
    X(easy_strerror) X(slist_append) X(slist_free_all) X(url) X(url_set) X(url_get) \
    X(url_cleanup) X(multi_init) X(multi_cleanup) X(multi_wakeup) X(multi_perform) \
    X(multi_info_read) X(multi_poll) X(multi_add_handle) X(multi_remove_handle)
    // clang-format on
#define QV_CURL_MEMBER(name) decltype(&::curl_##name) name;
    QV_CURL_ENTRIES(QV_CURL_MEMBER)
#undef QV_CURL_MEMBER
};

// Loads the library the first time and runs curl_global_init once (from any
// thread; the first call must come before the client's worker thread
// exists). nullptr when the library or one of its functions cannot be found,
// with the reason, naming the library or the function, in `error`.
const CurlLibrary* curlLibrary(std::string& error);

// The library file to load (nullptr: "libcurl.so.4", the one the game uses);
// what was loaded is forgotten, so the next use loads this one. False,
// changing nothing, in a build that links libcurl. For tests.
bool setCurlLibraryFile(const char* file);

}  // namespace eng
