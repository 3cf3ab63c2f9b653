#pragma once
// The shared HTTP client. Transfers run on one worker thread (libcurl's multi
// interface, so several can be under way at once); every answer is handed
// to the main thread through the MainThreadQueue and delivered there, once per
// frame, to the request's receiver if that receiver's object still lives.
//
// Log lines name the method, host and path and the reason of a failure, never
// a query string or a body: those may carry tokens.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "services/HttpRequest.h"
#include "services/HttpResponse.h"

namespace eng {

struct CurlLibrary;

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the worker at once, even with a transfer under way, and drops
    // every request not yet delivered (their receivers are not called).
    static void destroyInstance();

    // Time allowed to reach the server (name lookup, connect and TLS included).
    void setTimeoutForConnect(int seconds) { setTimeoutForConnectMs(seconds * 1000LL); }
    // Time allowed without any data moving once connected.
    void setTimeoutForRead(int seconds) { setTimeoutForReadMs(seconds * 1000LL); }
    void setTimeoutForConnectMs(long long milliseconds);
    void setTimeoutForReadMs(long long milliseconds);
    int getTimeoutForConnect() const { return static_cast<int>(connectMs_ / 1000); }
    int getTimeoutForRead() const { return static_cast<int>(readMs_ / 1000); }
    long long getTimeoutForConnectMs() const { return connectMs_; }
    long long getTimeoutForReadMs() const { return readMs_; }
    // Hosts reached without the proxy the environment names (comma-separated).
    void setNoProxy(const std::string& hosts) { noProxy_ = hosts; }
    // HTTPS servers are checked against the certificate authorities of this
    // PEM file in place of the system's bundle; empty goes back to the
    // system's. Certificate and host-name checks are never switched off.
    void setCaFile(const std::string& path) { caFile_ = path; }
    const std::string& getCaFile() const { return caFile_; }

    // Retains the request until it is delivered or dropped. The time-outs in
    // force now apply to it.
    void send(HttpRequest* request);
    // Drops every request whose receiver's object is `target`; their transfers
    // are abandoned.
    void cancelRequestsForTarget(Ref* target);
    // Requests sent and not yet delivered or dropped.
    std::size_t pendingCount() const { return pending_.size(); }

    // What the worker hands back for one transfer.
    struct Result {
        long code = -1;
        std::vector<char> data;
        std::string error;
    };

    // Recording and replaying games. Requests are numbered from 1 in the
    // order they are sent; the observer hears every answer handed to a
    // receiver, with its number. While offline nothing goes out: requests wait
    // until deliverRecorded hands them the answer a recording kept.
    using DeliveryObserver = std::function<void(std::uint64_t serial, const Result& result)>;
    void setDeliveryObserver(DeliveryObserver observer) { observer_ = std::move(observer); }
    void setOffline(bool offline) { offline_ = offline; }
    // False when no request with that number is waiting.
    bool deliverRecorded(std::uint64_t serial, Result result);

private:
    class Worker;
    struct Pending {
        HttpRequest* request;  // retained
        HttpRequest::Type type;
        std::string url;  // described for the log ("POST host/path") only if it fails
    };

    HttpClient();
    ~HttpClient();
    static void deliver(std::uint64_t id, Result result);
    // libcurl, for describing requests in the log; nullptr when it cannot be
    // loaded (said once in the log).
    const CurlLibrary* library();

    bool saidMissing_ = false;  // the log has named the missing library
    std::unique_ptr<Worker> worker_;
    std::map<std::uint64_t, Pending> pending_;
    long long connectMs_ = 30000;
    long long readMs_ = 60000;
    std::string noProxy_;
    std::string caFile_;
    DeliveryObserver observer_;
    bool offline_ = false;
};

}  // namespace eng
