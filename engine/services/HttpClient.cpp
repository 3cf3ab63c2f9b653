/*
 * Runs HTTP requests on one worker thread through libcurl's multi interface and brings each
 * outcome back to the main thread. send() files the request in pending_ under a fresh id and gives
 * the worker a copy of its fields, so the worker never touches the request object. The worker
 * posts a result with that id to the MainThreadQueue, and deliver() looks the id up again: one
 * that is gone was cancelled, and its result is dropped. The worker's mutex guards its inbound
 * lists and its start and stop state; pending_ has no lock and must stay on one thread.
 */
#include "services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/RefPtr.h"
#include "services/CurlLibrary.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// Social answers are a few kilobytes; anything near this is not for us.
constexpr std::size_t kMaxAnswerBytes = 16u * 1024u * 1024u;
constexpr long kMaxRedirects = 3;

HttpClient* g_instance = nullptr;
// Not reset when the client is destroyed, so a result still queued from an old client cannot match
// a request of a new one.
std::uint64_t g_lastId = 0;

// Everything a transfer needs, held by value: the request may be cancelled and released on the
// main thread while the worker is still using this copy.
struct Job {
    std::uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    long long connectMs = 0;
    long long readMs = 0;
    std::string noProxy;
    std::string caFile;
};

// One transfer under way; lives on the worker thread only.
struct Transfer {
    Job job;
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<char> data;
    // While this is false the idle check in transfer() skips the transfer, and libcurl's connect
    // time-out is what bounds it.
    bool connected = false;
    bool tooLarge = false;
    bool badLength = false;  // a Content-Length that is not a length
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastUp = 0;

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list. Either may be
        // null when start() gave up early.
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }
};

// "host:port/path" of a URL, without its query: safe to log.
std::string describe(const CurlLibrary* curl, HttpRequest::Type type, const std::string& url) {
    std::string what = std::string(HttpRequest::typeName(type)) + " ";
    CURLU* u = curl ? curl->url() : nullptr;
    if (!u) return what + "(address)";
    if (curl->url_set(u, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK) {
        curl->url_cleanup(u);
        return what + "(malformed address)";
    }
    char* part = nullptr;
    if (curl->url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        what += part;
        curl->free(part);
    }
    // Without a flag asking for the default port, this succeeds only when the URL spells a port
    // out, so ordinary addresses are logged without one.
    if (curl->url_get(u, CURLUPART_PORT, &part, 0) == CURLUE_OK) {
        what += std::string(":") + part;
        curl->free(part);
    }
    if (curl->url_get(u, CURLUPART_PATH, &part, 0) == CURLUE_OK) {
        what += part;
        curl->free(part);
    }
    curl->url_cleanup(u);
    return what;
}

// Returning anything but the number of bytes offered makes libcurl end the transfer with a write
// error; tooLarge lets finish() name the real cause. An answer of exactly 16777216 bytes still
// passes, one byte more does not.
size_t onBody(char* bytes, size_t size, size_t count, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const size_t n = size * count;
    t->lastActivity = Clock::now();
    if (t->data.size() + n > kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->data.insert(t->data.end(), bytes, bytes + n);
    return n;
}

// A Content-Length header whose value is not a plain decimal count: with it
// the end of the body cannot be known, so a cut-off answer would pass as whole.
bool isBadContentLength(std::string_view line) {
    constexpr std::string_view name = "content-length:";
    if (line.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
    std::string_view value = line.substr(name.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    std::uint64_t length = 0;
    // The number must use up the whole trimmed value: "12" passes, while "12abc" stops at the "a"
    // and is bad. A sign, an empty value or a number beyond 64 bits is bad too.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    return value.empty() || ec != std::errc() || end != value.data() + value.size();
}

size_t onHeader(char* bytes, size_t size, size_t count, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const size_t n = size * count;
    t->lastActivity = Clock::now();
    if (isBadContentLength(std::string_view(bytes, n))) {
        t->badLength = true;
        return 0;  // aborts the transfer
    }
    return n;
}

// libcurl calls this regularly even when nothing moves, so only a changed upload count is taken as
// activity. Without it a long upload would look idle, since onBody() and onHeader() see incoming
// bytes only. Returning 0 lets the transfer go on.
int onProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(userp);
    if (ulnow != t->lastUp) {
        t->lastUp = ulnow;
        t->lastActivity = Clock::now();
    }
    return 0;
}

// Called once the connection stands (TLS included), before the request goes
// out: from here on the read time-out counts.
int onConnected(void* userp, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(userp);
    t->connected = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

}  // namespace

class HttpClient::Worker {
public:
    // libcurl is loaded and started on the worker's own thread: loading it
    // (its TLS and name libraries with it) takes some 15 ms, which the first
    // request would otherwise hold the game's frame for. Requests sent
    // meanwhile wait for it; without it every request fails.
    Worker() : thread_(&Worker::run, this) {}

    // The wakeup ends a poll that could otherwise hold the join for up to a second. When the
    // library is still loading, multi_ is null and no wakeup is needed: transfer() sees stop_ on
    // its first pass. Transfers cut off here post no result.
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            if (multi_) curl_->multi_wakeup(multi_);
        }
        thread_.join();
    }

    void submit(Job job) {
        std::string why;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failed_) {
                incoming_.push_back(std::move(job));
                if (multi_) curl_->multi_wakeup(multi_);
                return;
            }
            why = why_;
        }
        // Even this immediate failure goes through the queue, so send() never calls back into its
        // caller. The job is still whole here, as it is moved from only on the path that returns
        // above.
        post(job.id, Result{-1, {}, std::move(why)});
    }

    void cancel(std::uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed_) return;
        cancelled_.push_back(id);
        if (multi_) curl_->multi_wakeup(multi_);
    }

private:
    static void post(std::uint64_t id, Result result) {
        MainThreadQueue::getInstance().post([id, result = std::move(result)]() mutable {
            HttpClient::deliver(id, std::move(result));
        });
    }

    void run() {
        std::string why;
        const CurlLibrary* curl = curlLibrary(why);
        CURLM* multi = curl ? curl->multi_init() : nullptr;
        if (curl && !multi) why = "the HTTP engine could not start";
        std::vector<Job> unsent;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (multi) {
                curl_ = curl;
                multi_ = multi;
            } else {
                // The flag is set and the waiting jobs are taken under one lock. A job sent at the
                // same moment is therefore either in unsent or finds failed_ set in submit(), and
                // gets its one failure either way.
                failed_ = true;
                why_ = why;
                unsent.swap(incoming_);
                cancelled_.clear();
            }
        }
        if (!multi) {
            for (const Job& job : unsent) post(job.id, Result{-1, {}, why});
            return;
        }
        transfer();
        while (!active_.empty()) drop(active_.begin());
        // The multi handle is cleaned up only after every easy handle has been removed from it and
        // freed.
        curl_->multi_cleanup(multi_);
    }

    // Runs the transfers until told to stop.
    void transfer() {
        for (;;) {
            std::vector<Job> jobs;
            std::vector<std::uint64_t> cancelled;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) break;
                // Swapping empties the shared lists in one step, so the lock is not held while
                // libcurl works and the main thread hardly waits in submit() or cancel().
                jobs.swap(incoming_);
                cancelled.swap(cancelled_);
            }
            for (auto& job : jobs) start(std::move(job));
            // New jobs are started before the cancellations are applied, because a request sent
            // and cancelled between two passes has its id in both lists. The other way round the
            // cancel would find nothing and the transfer would run on. An id that has already
            // finished is simply not found.
            for (std::uint64_t id : cancelled) {
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [id](const auto& t) { return t->job.id == id; });
                if (it != active_.end()) drop(it);
            }

            int running = 0;
            curl_->multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The handle and the result are copied out first: finish() removes the handle from
                // the multi, after which msg may no longer be read.
                CURL* easy = msg->easy_handle;
                CURLcode rc = msg->data.result;
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [easy](const auto& t) { return t->easy == easy; });
                if (it != active_.end()) finish(it, rc);
            }

            long waitMs = 1000;
            // Taken after multi_perform, so whatever the callbacks have just seen already counts
            // as activity.
            const auto now = Clock::now();
            for (auto it = active_.begin(); it != active_.end();) {
                Transfer& t = **it;
                if (!t.connected) {
                    ++it;
                    continue;
                }
                const auto idle =
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - t.lastActivity)
                        .count();
                if (idle >= t.job.readMs) {
                    Result r{-1, {}, "no answer within " + std::to_string(t.job.readMs) + " ms"};
                    post(t.job.id, std::move(r));
                    it = drop(it);
                    continue;
                }
                // The poll must end when the nearest read time-out falls due. With a limit of
                // 10000 ms and 9700 ms idle the wait is 300 ms; with nothing due sooner it is the
                // full second. Network activity or a wakeup ends it earlier.
                waitMs = std::min<long>(waitMs, static_cast<long>(t.job.readMs - idle));
                ++it;
            }
            curl_->multi_poll(multi_, nullptr, 0, static_cast<int>(std::max<long>(waitMs, 1)),
                              nullptr);
        }
    }

    using Active = std::vector<std::unique_ptr<Transfer>>;

    void start(Job job) {
        // On the heap because libcurl keeps pointers to the transfer and its error buffer, and
        // these must stay valid when active_ grows or is shuffled by an erase.
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->curl = curl_;
        t->easy = curl_->easy_init();
        if (!t->easy) {
            post(t->job.id, Result{-1, {}, "could not create a transfer"});
            return;
        }
        CURL* e = t->easy;
        const Job& j = t->job;
        curl_->easy_setopt(e, CURLOPT_URL, j.url.c_str());
        // Keeps libcurl from using signals for its time-outs, which would be unsound in a program
        // with several threads.
        curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(j.connectMs));
        curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_->easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is held to the same two schemes, so a server cannot send the client on to a
        // local file, for instance.
        curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_->easy_setopt(e, CURLOPT_USERAGENT, "Quorvel");
        // Shutting down must not wait for a name lookup still under way.
        curl_->easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        if (!j.noProxy.empty()) curl_->easy_setopt(e, CURLOPT_NOPROXY, j.noProxy.c_str());
        // Stated rather than left to the defaults: a request may carry a token.
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!j.caFile.empty()) {
            curl_->easy_setopt(e, CURLOPT_CAINFO, j.caFile.c_str());
            // Only that file: not the system's certificate folder beside it.
            curl_->easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        }
        curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
        curl_->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_->easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        // Progress reports are off by default, and onProgress() would never be called without
        // this.
        curl_->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_->easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        curl_->easy_setopt(e, CURLOPT_PREREQDATA, t.get());
        // When the option is refused, connected stays false and the idle check never applies, so
        // the limit has to be set here. A connect limit of 5000 ms and a read limit of 10000 ms
        // then allow 15000 ms for everything.
        if (curl_->easy_setopt(e, CURLOPT_PREREQFUNCTION, &onConnected) != CURLE_OK) {
            // An older libcurl: bound the whole transfer instead.
            curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(j.connectMs + j.readMs));
        }

        // No "Expect: 100-continue" pause before larger bodies.
        t->headers = curl_->slist_append(t->headers, "Expect:");
        for (const auto& h : j.headers) t->headers = curl_->slist_append(t->headers, h.c_str());
        curl_->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        // A GET's data is ignored, and a DELETE sends a body only when it has one. POST and PUT go
        // through the body step even when empty, so their length is stated as 0.
        const bool withBody = j.type != HttpRequest::Type::GET &&
                              (j.type != HttpRequest::Type::DELETE || !j.body.empty());
        switch (j.type) {
            case HttpRequest::Type::GET:
                curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
                break;
            case HttpRequest::Type::POST:
                curl_->easy_setopt(e, CURLOPT_POST, 1L);
                break;
            case HttpRequest::Type::PUT:
                curl_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
                break;
            case HttpRequest::Type::DELETE:
                curl_->easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        if (withBody) {
            // The size has to be set before the copy is made: libcurl then copies exactly that
            // many bytes, zero bytes included, instead of stopping at the first zero. The fields
            // also turn the request into a POST, which is why PUT and DELETE set their verb as a
            // custom request.
            curl_->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(j.body.size()));
            curl_->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, j.body.empty() ? "" : j.body.data());
        }

        // On failure the transfer never enters active_, and leaving the function frees its handle
        // and headers.
        if (curl_->multi_add_handle(multi_, e) != CURLM_OK) {
            post(t->job.id, Result{-1, {}, "could not start the transfer"});
            return;
        }
        active_.push_back(std::move(t));
    }

    void finish(Active::iterator it, CURLcode rc) {
        Transfer& t = **it;
        Result r;
        if (rc == CURLE_OK) {
            long code = -1;
            curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
            // libcurl reports 0 when no status was received; -1 is the value deliver() treats as
            // unanswered. An HTTP error status such as 404 keeps its code and its body.
            r.code = code > 0 ? code : -1;
            r.data = std::move(t.data);
            if (r.code < 200 || r.code >= 300) r.error = "HTTP status " + std::to_string(r.code);
        } else {
            // A broken or cut-off answer is no answer: the caller must not
            // read half a body as a whole one.
            r.code = -1;
            // Our own reasons come before libcurl's text, which would only speak of a refused
            // write.
            if (t.tooLarge)
                r.error = "answer larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
            else if (t.badLength)
                r.error = "answer with a Content-Length that is not a length";
            else
                r.error = t.errorBuffer[0] ? t.errorBuffer : curl_->easy_strerror(rc);
        }
        post(t.job.id, std::move(r));
        drop(it);
    }

    Active::iterator drop(Active::iterator it) {
        // The handle has to leave the multi before erase() destroys the Transfer, whose destructor
        // cleans it up. The iterator returned lets the idle loop in transfer() carry on after a
        // removal.
        curl_->multi_remove_handle(multi_, (*it)->easy);
        return active_.erase(it);
    }

    // Set once by the worker thread, under the lock, before any transfer.
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<Job> incoming_;
    std::vector<std::uint64_t> cancelled_;
    bool stop_ = false;
    bool failed_ = false;  // no library or no HTTP engine: why_ says which
    std::string why_;
    Active active_;       // worker thread only
    std::thread thread_;  // last: starts once everything above is made
};

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient;
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = g_instance;
    // Cleared before the delete, so a result delivered from here on finds no client and is
    // dropped.
    g_instance = nullptr;
    delete client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // The worker is joined first, so no transfer is running when the requests are released.
    // Results it had already queued are discarded by deliver().
    worker_.reset();
    for (auto& [id, p] : pending_) p.request->release();
    pending_.clear();
}

const CurlLibrary* HttpClient::library() {
    // For the log's description of a request that failed: by then the worker
    // has loaded libcurl (or found it missing), unless nothing went out (a
    // replay's recorded answers), when it is loaded here. The library's table
    // keeps the outcome; a missing library is said once.
    std::string error;
    const CurlLibrary* curl = curlLibrary(error);
    if (!curl && !saidMissing_) {
        saidMissing_ = true;
        log("HttpClient: %s, requests fail", error.c_str());
    }
    return curl;
}

void HttpClient::setTimeoutForConnectMs(long long milliseconds) {
    if (milliseconds <= 0) {
        log("HttpClient: ignored connect time-out of %lld ms", milliseconds);
        return;
    }
    // Each job copies the limits when it is sent, so a change affects later requests only.
    connectMs_ = milliseconds;
}

void HttpClient::setTimeoutForReadMs(long long milliseconds) {
    if (milliseconds <= 0) {
        log("HttpClient: ignored read time-out of %lld ms", milliseconds);
        return;
    }
    readMs_ = milliseconds;
}

void HttpClient::send(HttpRequest* request) {
    assert(request && "send without a request");
    if (!request) return;
    Job job;
    job.id = ++g_lastId;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body = request->getRequestData();
    job.headers = request->getHeaders();
    job.connectMs = connectMs_;
    job.readMs = readMs_;
    job.noProxy = noProxy_;
    job.caFile = caFile_;

    // This reference keeps the request alive while it is pending. It is given up in one of three
    // places: deliver(), cancelRequestsForTarget() or the destructor.
    request->retain();
    pending_[job.id] = Pending{request, job.type, job.url};
    // Offline, no worker is made and the request waits in pending_ until deliverRecorded() answers
    // it by its id or it is cancelled.
    if (offline_) return;
    if (!worker_) worker_ = std::make_unique<Worker>();
    worker_->submit(std::move(job));
}

void HttpClient::cancelRequestsForTarget(Ref* target) {
    if (!target) return;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.request->isForTarget(target)) {
            // This only spares the network the rest of the transfer. What keeps the target from
            // being called is erasing the entry, since a result already in the queue then finds no
            // id.
            if (worker_) worker_->cancel(it->first);
            it->second.request->release();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClient::deliver(std::uint64_t id, Result result) {
    HttpClient* client = g_instance;
    if (!client) return;  // destroyed since: everything was dropped
    auto it = client->pending_.find(id);
    if (it == client->pending_.end()) return;  // cancelled
    // Takes over the reference held since send(), so each return below lets it go. The entry is
    // moved out and erased before any callback runs, because a callback may send or cancel and so
    // change pending_.
    auto request = RefPtr<HttpRequest>::adopt(it->second.request);
    const Pending sent = std::move(it->second);
    client->pending_.erase(it);

    // The receiver's object has gone: nobody is left to hear of it.
    if (request->hasReceiver() && !request->hasLiveReceiver()) return;
    // The observer has to see the result here, before its data and error text are moved into the
    // response.
    if (client->observer_) client->observer_(id, result);
    const bool answered = result.code >= 0;
    if (!answered || result.code < 200 || result.code >= 300) {
        const std::string what = describe(client->library(), sent.type, sent.url);
        if (!answered)
            log("HttpClient: %s failed: %s", what.c_str(), result.error.c_str());
        else
            log("HttpClient: %s answered %ld", what.c_str(), result.code);
    }

    auto response = RefPtr<HttpResponse>::adopt(new HttpResponse(
        request.get(), result.code, std::move(result.data), std::move(result.error)));
    request->deliver(client, response.get());
}

// True means that the id was pending, not that a callback ran: deliver() still stays silent when
// the receiver has gone.
bool HttpClient::deliverRecorded(std::uint64_t serial, Result result) {
    if (pending_.find(serial) == pending_.end()) return false;
    deliver(serial, std::move(result));
    return true;
}

}  // namespace eng
