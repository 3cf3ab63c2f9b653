/*
 * Drives the HTTP client over loopback sockets and checks what reaches the callback, the log and
 * the live object count. A request goes from client()->send to a LoopbackHttpServer, and its
 * answer waits in MainThreadQueue until the test thread runs that queue, usually through
 * pumpUntil. Delivery then calls Receiver::onResponse, which fills an Answer on the test's stack.
 * The fixture compares the number of live Ref objects before and after each test, so a test has to
 * release the receivers it makes with new.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "services/HttpClient.h"

using namespace eng;
using qvtest::LoopbackHttpServer;
using namespace std::chrono_literals;

namespace {

// A copy of what the callback saw, so that the checks can still read it after the response and its
// request are gone. calls starts at 0 and is also the signal that pumpUntil waits for.
struct Answer {
    int calls = 0;
    long code = 0;
    bool succeeded = false;
    std::string body;
    std::string error;
    std::string tag;
};

// Starts with one reference from new, which the test gives up with release(). The Answer is
// borrowed and must outlive any callback that can still run.
struct Receiver : Ref {
    explicit Receiver(Answer* into) : into(into) {}
    void onResponse(HttpClient*, HttpResponse* response) {
        ++into->calls;
        into->code = response->getResponseCode();
        into->succeeded = response->isSucceed();
        // Copies by iterator range and not as a C string, so a zero byte would not cut the body
        // short.
        into->body.assign(response->getResponseData().begin(), response->getResponseData().end());
        into->error = response->getErrorBuffer();
        into->tag = response->getHttpRequest()->getTag();
    }
    Answer* into;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Callbacks left in the queue run first, so that whatever they free is not counted in
    // liveBefore. The one-second time-outs are shorter than the three seconds of pumpUntil, so a
    // transfer that times out is reported before the wait gives up.
    void SetUp() override {
        MainThreadQueue::getInstance().runPending();
        liveBefore = Ref::liveCount();
        client()->setNoProxy("127.0.0.1");
        client()->setTimeoutForConnectMs(1000);
        client()->setTimeoutForReadMs(1000);
    }
    // The order matters. Destroying the client ends its transfers, running the queue then lets go
    // of what queued callbacks hold, and clearing the pool frees the autoreleased requests. Only
    // after all three can the live count be compared.
    void TearDown() override {
        HttpClient::destroyInstance();
        MainThreadQueue::getInstance().runPending();
        AutoreleasePool::getInstance().clear();
        EXPECT_EQ(Ref::liveCount(), liveBefore) << "a request or response leaked";
    }
    // Asks for the instance each time. A stored pointer would dangle after destroyInstance().
    static HttpClient* client() { return HttpClient::getInstance(); }

    // Runs frames until `done` or a few seconds have passed.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            MainThreadQueue::getInstance().runPending();
        }
        // The loop ends either on success or at the deadline; asking again tells the two apart.
        return done();
    }

    // The request is autoreleased, so callers do not release it. The receiver is passed as the
    // callback's target, which is what cancelRequestsForTarget goes by.
    HttpRequest* request(HttpRequest::Type type, const std::string& url, Receiver* receiver) {
        HttpRequest* r = HttpRequest::create();
        r->setRequestType(type);
        r->setUrl(url);
        r->setResponseCallback(receiver, httpresponse_selector(&Receiver::onResponse));
        return r;
    }

    std::int64_t liveBefore = 0;
};

}  // namespace

TEST_F(HttpClientTest, AnswersArriveWithTheirStatusAndBody) {
    const struct {
        int status;
        HttpRequest::Type type;
        const char* method;
        // A std::string and not a const char*, because the POST body contains a zero byte: 24
        // characters of text and the bytes 0, 1 and 2 make the stated length of 27.
        std::string requestBody;
        bool succeeded;
    } cases[] = {
        {200, HttpRequest::Type::POST, "POST", std::string("message=hi SECRETBODY&x=\0\1\2", 27),
         true},
        {200, HttpRequest::Type::GET, "GET", "", true},
        {201, HttpRequest::Type::PUT, "PUT", "{\"a\":1}", true},
        {500, HttpRequest::Type::DELETE, "DELETE", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, c.status, "{\"id\":\"42\"}");
        Answer answer;
        auto* receiver = new Receiver(&answer);
        HttpRequest* r = request(c.type, server.url("/me/feed?access_token=SECRET"), receiver);
        r->setRequestData(c.requestBody.data(), c.requestBody.size());
        r->setHeaders({"X-Quorvel: yes"});
        r->setTag("post");
        LogCapture logs;
        client()->send(r);
        // A request counts as pending from send until its callback has been delivered, hence 1
        // here and 0 after the wait.
        EXPECT_EQ(client()->pendingCount(), 1u);

        ASSERT_TRUE(pumpUntil([&] { return answer.calls > 0; }));
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.code, c.status);
        EXPECT_EQ(answer.succeeded, c.succeeded);
        EXPECT_EQ(answer.body, "{\"id\":\"42\"}");
        EXPECT_EQ(answer.tag, "post");
        EXPECT_EQ(client()->pendingCount(), 0u);

        // The server records a request before it answers, so once the answer is here the list
        // needs no further wait.
        auto got = server.received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, c.method);
        EXPECT_EQ(got[0].target, "/me/feed?access_token=SECRET");
        EXPECT_EQ(got[0].body, c.requestBody);

        // An error status is worth one line; tokens and bodies never are.
        EXPECT_EQ(logs.lines().size(), c.succeeded ? 0u : 1u);
        if (!c.succeeded) {
            EXPECT_TRUE(logs.contains("127.0.0.1")) << logs.lines()[0];
        }
        // The token in the address and the text in the POST body both contain this word, so one
        // check covers both.
        EXPECT_FALSE(logs.contains("SECRET"));
        receiver->release();
    }
}

// Whatever the reason for having no usable answer, the receiver is still called, with code -1, an
// empty body and an error text, and one line is logged without the query's token.
TEST_F(HttpClientTest, NoAnswerGivesMinusOne) {
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    LoopbackHttpServer redirecting(LoopbackHttpServer::Mode::Redirect);
    const struct {
        const char* what;
        std::string url;
        // Only the read time-out has a lower bound: 250 ms against the 300 ms set below, which
        // leaves some room for timer rounding.
        std::chrono::milliseconds atLeast;
    } cases[] = {
        {"read time-out", silent.url("/slow?access_token=SECRET"), 250ms},
        {"refused",
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) +
             "/x?access_token=SECRET",
         0ms},
        {"endless redirects", redirecting.url("/loop?access_token=SECRET"), 0ms},
        {"malformed address", "http://[::1/broken?access_token=SECRET", 0ms},
    };
    client()->setTimeoutForReadMs(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer answer;
        auto* receiver = new Receiver(&answer);
        LogCapture logs;
        const auto started = std::chrono::steady_clock::now();
        client()->send(request(HttpRequest::Type::POST, c.url, receiver));
        ASSERT_TRUE(pumpUntil([&] { return answer.calls > 0; }));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, 2s);
        EXPECT_EQ(answer.code, -1);
        EXPECT_FALSE(answer.succeeded);
        EXPECT_TRUE(answer.body.empty());
        EXPECT_FALSE(answer.error.empty());
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("failed")) << logs.lines()[0];
        EXPECT_FALSE(logs.contains("SECRET")) << logs.lines()[0];
        receiver->release();
    }
    // The count includes the first request, so 4 means that three redirects were followed.
    EXPECT_LE(redirecting.received().size(), 4u) << "followed too many redirects";
}

TEST_F(HttpClientTest, AnswersWaitForTheMainThreadQueue) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, 200, "ok");
    Answer answer;
    auto* receiver = new Receiver(&answer);
    client()->send(request(HttpRequest::Type::GET, server.url("/"), receiver));

    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // Only looks at the count. pumpUntil would run the queue and so deliver the answer, which must
    // not have happened yet.
    while (MainThreadQueue::getInstance().pendingCount() == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(MainThreadQueue::getInstance().pendingCount(), 1u);
    EXPECT_EQ(answer.calls, 0);
    // The transfer is over, but the request stays pending until its answer is delivered.
    EXPECT_EQ(client()->pendingCount(), 1u);

    MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.body, "ok");
    EXPECT_EQ(client()->pendingCount(), 0u);
    receiver->release();
}

TEST_F(HttpClientTest, AnswerForAReceiverThatIsGoneIsDropped) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, 200, "late");
    int calls = 0;
    // Null is enough here: the callback is the lambda below, so onResponse never runs.
    auto* target = new Receiver(nullptr);
    HttpRequest* r = HttpRequest::create();
    r->setUrl(server.url("/"));
    r->setResponseCallback(target, [&calls](HttpClient*, HttpResponse*) { ++calls; });
    client()->send(r);
    AutoreleasePool::getInstance().clear();  // the client alone holds the request now
    // Gives up the test's reference while the request is still pending. The answer may already be
    // queued, but it cannot have been delivered, since this thread has not run the queue.
    target->release();

    LogCapture logs;
    // Waits for the pending count and not for calls, which is expected to stay at 0.
    ASSERT_TRUE(pumpUntil([&] { return client()->pendingCount() == 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logs.lines().empty());
}

// The two requests to cancel stand on either side of the one to keep, so cancelling has to pick by
// target and not by position.
TEST_F(HttpClientTest, CancelledRequestsAreNeverAnswered) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer, 200, "x");
    Answer kept, cancelled;
    auto* keep = new Receiver(&kept);
    auto* leave = new Receiver(&cancelled);
    client()->send(request(HttpRequest::Type::GET, server.url("/a"), leave));
    client()->send(request(HttpRequest::Type::GET, server.url("/b"), keep));
    client()->send(request(HttpRequest::Type::GET, server.url("/c"), leave));
    client()->cancelRequestsForTarget(leave);
    EXPECT_EQ(client()->pendingCount(), 1u);

    ASSERT_TRUE(pumpUntil([&] { return kept.calls > 0; }));
    // Gives the cancelled requests up to 300 ms to reach the server, so that a stray answer has a
    // chance to show up. The result is ignored, because a cancelled request may never be sent.
    server.waitForRequests(3, 300ms);
    MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(cancelled.calls, 0);
    keep->release();
    leave->release();
}

// With a read time-out of 30 s, a destroy that waited for the transfer would go far past the 500
// ms allowed. TearDown destroys once more, so doing so without a client has to be harmless.
TEST_F(HttpClientTest, DestroyDoesNotWaitForAHangingTransfer) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Silent);
    client()->setTimeoutForReadMs(30000);
    Answer answer;
    auto* receiver = new Receiver(&answer);
    client()->send(request(HttpRequest::Type::GET, server.url("/hang"), receiver));
    // Without this wait the client could be destroyed before the transfer had begun, and the test
    // would show nothing.
    ASSERT_TRUE(server.waitForRequests(1, 2s));

    const auto started = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    MainThreadQueue::getInstance().runPending();
    EXPECT_EQ(answer.calls, 0);
    receiver->release();
}

// Each answer says 200 and then closes the connection. A client that ignored a bad length would
// take the close for the end of the body and report cut-off JSON as a success. The whole body is 7
// bytes, so a stated length of 70 leaves 63 missing.
TEST_F(HttpClientTest, AnAnswerWhoseLengthCannotBeKnownIsNoAnswer) {
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    const struct {
        const char* what;
        std::string raw;
        bool succeeded;
    } cases[] = {
        {"a whole answer", head + "Content-Length: 7\r\n\r\n{\"a\":1}", true},
        {"cut off after its stated length", head + "Content-Length: 70\r\n\r\n{\"a\":1}", false},
        {"a length that is no number", head + "Content-Length: seven\r\n\r\n{\"a\":", false},
        {"a length with junk after it", head + "content-length: 7x\r\n\r\n{\"a\":", false},
        {"a negative length", head + "Content-Length: -1\r\n\r\n{\"a\":", false},
        {"a length past 64 bits", head + "Content-Length: 99999999999999999999999\r\n\r\n{", false},
        {"an empty length", head + "Content-Length:\r\n\r\n{\"a\":", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In Raw mode the server sends c.raw as it stands and does not use the status.
        LoopbackHttpServer server(LoopbackHttpServer::Mode::Raw, 200, c.raw);
        Answer answer;
        auto* receiver = new Receiver(&answer);
        LogCapture logs;
        client()->send(request(HttpRequest::Type::GET, server.url("/me"), receiver));
        ASSERT_TRUE(pumpUntil([&] { return answer.calls > 0; }));
        EXPECT_EQ(answer.succeeded, c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(answer.body, "{\"a\":1}");
        } else {
            EXPECT_EQ(answer.code, -1);
            EXPECT_TRUE(answer.body.empty()) << answer.body;
        }
        receiver->release();
    }
}
