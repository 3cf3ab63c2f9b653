#pragma once
// A Graph- or VKontakte-like server on 127.0.0.1 for the social tests: the
// script social_server.py beside this file, run by the system's Python. It
// records every request it receives and answers from a list of answers (see
// the script). It ends by itself after a minute or fifty requests, and at once
// when this object goes.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qvtest {

class SocialServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string when;     // a text the request's path, query or body must hold
        double delay = 0;     // seconds before the answer
        bool silent = false;  // never answers
    };
    struct Received {
        std::string method, path, rawQuery, contentType, body;
        std::map<std::string, std::string> query, form;  // as a standard form decoder reads them
    };

    // With `tlsFolder`, HTTPS with a certificate signed by a CA made for the
    // run, written to tlsFolder + "/ca.pem".
    explicit SocialServer(std::vector<Answer> answers, const std::string& tlsFolder = {});
    ~SocialServer();
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    bool started() const { return port_ > 0; }
    // "http://127.0.0.1:PORT" + path (https with a CA).
    std::string url(const std::string& path) const;
    // Waits (at most `timeout`) until `count` requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout);
    const std::vector<Received>& received() const { return received_; }

private:
    bool readLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int toServer_ = -1, fromServer_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::string buffered_;
    std::vector<Received> received_;
};

}  // namespace qvtest
