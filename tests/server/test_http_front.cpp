// The front end against clients that misbehave on purpose: ambiguous
// framing, compressed or oversized bodies, slow senders and idle crowds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "platform/HttpClient.h"

namespace rw::server::test {
namespace {

using Clock = std::chrono::steady_clock;

// Gives back a loopback socket that the caller must close, or -1. Success only means the kernel
// finished the handshake; the server may not have accepted the connection yet and may still drop
// it. So a client over a connection cap also gets a descriptor here.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    // Turns off the merging of small writes, so that the single bytes the slow clients trickle go
    // out when they are sent.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// send may take only part of the data, so the loop drops what was taken and offers the rest.
// MSG_NOSIGNAL makes a write to a closed connection fail with an error; without it SIGPIPE would
// end the test program. True means the kernel took the bytes, not that the server read them.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// Everything the server sends until it closes or `seconds` pass.
std::string ReadUntilClose(int fd, double seconds) {
    std::string out;
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    char buf[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in 20 ms steps keeps recv from blocking past the deadline when the server holds
        // the connection open without sending.
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        // Zero is an orderly close and a negative result an error such as a reset; what arrived
        // before either is still returned.
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

// Bytes that arrive are thrown away, so a reply alone does not count as a close, and it cannot be
// read afterwards. An fd of -1 is ignored by poll, so a failed Connect gives false at the deadline
// and not a false "closed".
bool ClosedWithin(int fd, double seconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    char buf[256];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) return true;
    }
    return false;
}

// Without a line end, find gives npos and the whole text comes back, so an empty reply compares as
// an empty status line.
std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

// Each header passed in must bring its own CRLF; only the blank line before the body is added
// here. No length is added either, so the framing is entirely the caller's.
std::string Request(std::string headers, const std::string& body = "") {
    return "POST /Reedwater/connector43.php HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n" + body;
}

TEST(HttpFront, RefusesAmbiguousOrCompressedRequests) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    const std::string form = "QUERY=GET_WORLD_RANKING&PLAYER_ID=-1&TOKEN=x";
    const std::string len = "Content-Length: " + std::to_string(form.size()) + "\r\n";
    const std::string type = "Content-Type: application/x-www-form-urlencoded\r\n";
    // Compressed bodies are refused on their header: whatever they would
    // inflate to is never produced.
    const std::string gz = "\x1f\x8b\x08" + std::string(37, 'z');
    struct Case {
        const char* what;
        std::string request;
        std::string status;
    };
    // The NUL case passes its length, 10, because a plain literal would end at the NUL. The gzip
    // body is 3 + 37 = 40 bytes, as its Content-Length says, so the coding is the only thing wrong
    // with it.
    const std::vector<Case> cases = {
        {"plain", Request(type + len, form), "HTTP/1.1 200 OK"},
        {"a Range is ignored", Request(type + len + "Range: bytes=0-1\r\n", form), "HTTP/1.1 200 OK"},
        {"two equal lengths", Request(type + len + len, form), "HTTP/1.1 400 Bad Request"},
        {"two different lengths", Request(type + len + "Content-Length: 3\r\n", form), "HTTP/1.1 400 Bad Request"},
        {"length and chunked", Request(type + len + "Transfer-Encoding: chunked\r\n", form),
         "HTTP/1.1 400 Bad Request"},
        {"chunked and length", Request(type + "Transfer-Encoding: chunked\r\n" + len, form),
         "HTTP/1.1 400 Bad Request"},
        {"a coding other than chunked", Request(type + "Transfer-Encoding: gzip\r\n"), "HTTP/1.1 400 Bad Request"},
        {"NUL in a header", Request(type + len + std::string("X-A: a\0b\r\n", 10), form),
         "HTTP/1.1 400 Bad Request"},
        {"gzip body", Request(type + "Content-Encoding: gzip\r\nContent-Length: 40\r\n", gz),
         "HTTP/1.1 415 Unsupported Media Type"},
        {"brotli body", Request(type + "Content-Encoding: br\r\nContent-Length: 4\r\n", "\x1b\xff\xff\x0f"),
         "HTTP/1.1 415 Unsupported Media Type"},
        {"too many header lines",
         Request(type + len + [] {
             // Forty short lines come to only 350 bytes, so this case meets the limit on the
             // number of headers; the next one meets the size limit with a single long line.
             std::string h;
             for (int i = 0; i < 40; ++i) h += "X-" + std::to_string(i) + ": 1\r\n";
             return h;
         }(), form),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"header block too large", Request(type + len + "X-Big: " + std::string(9000, 'a') + "\r\n", form),
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto& c : cases) {
        int fd = Connect(s.port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, c.request)) << c.what;
        // An accepted HTTP/1.1 connection can stay open, and reading would then use up the whole
        // window, so it gets half a second. A refusal may take up to 3 s, but reading ends as soon
        // as the server closes.
        const std::string reply = ReadUntilClose(fd, c.status.find("200") != std::string::npos ? 0.5 : 3);
        close(fd);
        EXPECT_EQ(StatusLine(reply), c.status) << c.what;
        if (c.status.find("200") != std::string::npos) {
            // Had the two-byte Range been honoured, the reply would be a 206 with just "ER" as its
            // body.
            EXPECT_EQ(reply.find("206"), std::string::npos) << c.what;
            EXPECT_NE(reply.find("\r\n\r\nERROR"), std::string::npos) << c.what;  // whole, unauthenticated
        }
    }
}

TEST(HttpFront, OversizedChunkedBodyIsRefusedBeforeItIsAllSent) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    int fd = Connect(s.port);
    ASSERT_GE(fd, 0);
    // A small send buffer keeps the kernel from swallowing much data the server has not read,
    // which would push `sent` up.
    int small = 16384;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    ASSERT_TRUE(SendAll(fd, Request("Transfer-Encoding: chunked\r\n")));
    // Chunk sizes are hexadecimal: 4000 is 16,384 bytes, so the 10 MiB ceiling below is 640
    // chunks.
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < (10u << 20) && SendAll(fd, chunk)) sent += 0x4000;
    const std::string reply = ReadUntilClose(fd, 2);
    close(fd);
    EXPECT_LT(sent, 10u << 20);  // the server stopped reading long before 10 MiB
    // This refusal comes as the game's own ERROR body under status 200, unlike the framing errors
    // above, and must still be readable after the sends have failed.
    EXPECT_EQ(StatusLine(reply), "HTTP/1.1 200 OK");
    EXPECT_NE(reply.find("\r\n\r\nERROR"), std::string::npos);
}

TEST(HttpFront, SlowAndIdleConnectionsAreClosed) {
    TestServer s;
    s.options.requestSeconds = 0.3;
    s.options.idleSeconds = 0.3;
    s.options.maxConnectionsPerAddress = 3;
    ASSERT_TRUE(s.Start());
    // These three fill the cap of 3: one sends part of a request, one sends nothing and the third
    // only holds its place.
    int slow = Connect(s.port), idle = Connect(s.port), third = Connect(s.port);
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(SendAll(slow, "POST /Reedwater/connector43.php HTTP/1.1\r\nHo"));
    // Over the per-address cap: closed at once.
    int fourth = Connect(s.port);
    EXPECT_TRUE(ClosedWithin(fourth, 1.0));
    close(fourth);
    // A byte now and then does not buy more time than the whole-request limit.
    bool closed = false;
    const auto start = Clock::now();
    while (!closed && Clock::now() - start < std::chrono::seconds(3)) {
        // A send can still succeed just after the server has closed, so the read side is checked
        // too. That check also paces the loop at about one byte per 50 ms.
        closed = !SendAll(slow, "s") || ClosedWithin(slow, 0.05);
    }
    EXPECT_TRUE(closed);
    // If each byte renewed the 0.3 s limit, the loop would run to its own 3 s end and fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(ClosedWithin(idle, 2.0));
    close(slow);
    close(idle);
    close(third);
}

// The game's own requests keep their pace while 200 clients trickle headers
// and 2,000 hold idle connections.
TEST(HttpFront, RankingsStayFastBesideSlowSendersAndIdleCrowds) {
    TestServer s;
    // All clients share the loopback address, so the cap must exceed 2,200. The two time limits
    // are long enough that the crowd is not timed out during the measurement.
    s.options.maxConnectionsPerAddress = 5000;
    s.options.requestSeconds = 20;
    s.options.idleSeconds = 60;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann");
    ASSERT_GT(ann.id, 0);

    std::vector<int> idle, slow;
    for (int i = 0; i < 2000; ++i) {
        int fd = Connect(s.port);
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    for (int i = 0; i < 200; ++i) {
        int fd = Connect(s.port);
        ASSERT_GE(fd, 0) << i;
        ASSERT_TRUE(SendAll(fd, "POST /Reedwater/connector43.php HTTP/1.1\r\n"));
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) SendAll(fd, "X");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Connect can return before the server has accepted, so the count gets up to 2 s to catch up.
    for (int i = 0; i < 200 && s.front->Connections() < 2201; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(s.front->Connections(), 2200);

    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        const auto t0 = Clock::now();
        const std::string reply = s.Ask(ann, i % 2 ? "GET_WORLD_RANKING" : "GET_FISH_WEEKLY_RECORDS");
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ASSERT_EQ(reply.find("<"), std::string::npos) << reply;
    }
    // The flag must be set before the join, or the join never returns. The thread must also end
    // before the sockets are closed, or it would write to descriptors that may have been reused.
    done = true;
    trickle.join();
    std::sort(ms.begin(), ms.end());
    // Of 300 sorted times this is index 297, so two requests may be slower than the bound.
    EXPECT_LT(ms[ms.size() * 99 / 100], 50.0) << "median " << ms[ms.size() / 2] << " ms";
    std::printf("p99 %.2f ms\n", ms[ms.size() * 99 / 100]);
    EXPECT_GE(s.front->Connections(), 2200);  // nobody was pushed out
    for (int fd : idle) close(fd);
    for (int fd : slow) close(fd);
}

// Over the rate limit the server answers 429 with Retry-After; the game's
// HTTP client waits that long and asks again, so the caller only ever sees
// the real answer.
TEST(HttpFront, TheGameWaitsOutARateLimitAndRetries) {
    TestServer s;
    s.options.ratePerSecond = 2;
    s.options.rateBurst = 1;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann");
    ASSERT_EQ(s.Ask(ann, "GET_WORLD_RANKING"), "");
    // The test clock has not moved since the request before, which used up the burst of one. Ask
    // does not retry, so the bare status shows.
    EXPECT_EQ(s.Ask(ann, "GET_WORLD_RANKING"), "<status 429>");

    rw::HttpClient http;
    std::vector<rw::HttpRequestPtr> reqs;
    const std::string url = "http://127.0.0.1:" + std::to_string(s.port) + kEndpointPath;
    for (int i = 0; i < 3; ++i)
        reqs.push_back(http.PostForm(url, rw::HttpForm{{"QUERY", "GET_FISH_WEEKLY_RECORDS"}, {"PLAYER_ID", ann.Id()},
                                                       {"TOKEN", ann.token}}));
    // The server's clock is the test's: move it along with real time.
    for (int i = 0; i < 1500 && http.InFlight() > 0; ++i) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Each 10 ms of sleep moves the server 10 ms on, which refills the rate allowance; the
        // loop gives up after about 15 s.
        s.Advance(0.01);
    }
    int retries = 0;
    for (const auto& r : reqs) {
        EXPECT_EQ(r->Error(), "");
        EXPECT_EQ(r->Status(), 200);
        EXPECT_EQ(r->Text().substr(0, 4), "-1*0");
        retries += r->Retries();
    }
    // The allowance is empty when the three requests go out, and at 2 per second it refills only
    // after 0.5 s, so each should be refused at least once.
    EXPECT_GE(retries, 3);
}

}  // namespace
}  // namespace rw::server::test
