#pragma once
// A tiny HTTP server on 127.0.0.1 for the client's tests. It serves on a free
// port from its own thread, reads each request whole and answers the way it
// was told. It stops by itself after a few seconds or a few dozen connections,
// and at once when destroyed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class LoopbackHttpServer {
public:
    enum class Mode {
        Answer,    // the given status and body
        Silent,    // reads the request, then never answers
        Redirect,  // sends every request on to another path, forever
        Raw,       // the body given is the whole answer, head and all, then the connection closes
    };
    struct Received {
        std::string method;
        std::string target;  // path and query
        std::string body;
    };

    explicit LoopbackHttpServer(Mode mode, int status = 200, std::string body = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;
    // Waits (bounded by `timeout`) until `count` requests have been read.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout);
    std::vector<Received> received() const;

    // A loopback port nothing listens on: bound, then closed.
    static int closedPort();

private:
    void serve();
    void handle(int fd);

    Mode mode_;
    int status_;
    std::string body_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Received> received_;
    std::thread thread_;
};

}  // namespace qvtest
