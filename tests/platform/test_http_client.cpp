// The HTTP client against a real server on 127.0.0.1: form fields arrive
// in order, replies finish while the loop keeps running frames, and every
// failure (closed port, HTTP error, body too large, bad picture) ends the
// request with an error text instead of a hang or a crash.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>
#include <stb_image_write.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/HttpClient.h"
#include "platform/World.h"

using namespace rw;
using namespace std::chrono_literals;

namespace {

// Runs a real HTTP server on a loopback port for each fixture test and sends the client's requests
// to it. Setup registers the routes, binds, listens on a second thread and returns once the server
// reports that it is running, so a test can send at once. The tests move transfers along on their
// own thread, through world frames, Poll, PumpUntil or PumpAll, and then read status, text, error
// or picture from the request they hold. The picture routes share one small PNG whose pixel bytes
// follow a formula the tests can recompute.
std::string MakePng(int w, int h) {
    std::vector<unsigned char> px(size_t(w) * h * 4);
    // Byte i holds i * 7 modulo 256, so a test can work out any value: byte 5, the green of the
    // second pixel, is 35.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
    std::string out;
    // The lambda captures nothing because the writer takes a plain function pointer; the output
    // string travels through ctx instead. The last argument is the row stride in bytes, 12 for a
    // picture 3 pixels wide.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

struct HttpServer : ::testing::Test {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Made before the server thread starts and not changed afterwards, so the handlers read it
    // without a lock.
    std::string png = MakePng(3, 2);
    // Written on a server thread; the test reads it after the reply has arrived, when the handler
    // is done with it.
    std::string lastContentType;

    // The port is 0 until SetUp has bound the server, so an address built earlier would point
    // nowhere.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    void SetUp() override {
        server.set_tcp_nodelay(true);
        server.Post("/Reedwater/connector43.php", [this](const httplib::Request& req, httplib::Response& res) {
            lastContentType = req.get_header_value("Content-Type");
            // Sending the raw body back lets the test compare the exact field order and encoding
            // that went over the wire.
            res.set_content("fields:" + req.body, "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Holds up a server thread, not the test's own, so frames can go on while this reply
            // is outstanding.
            std::this_thread::sleep_for(200ms);
            res.set_content("slow done\n", "text/plain");
        });
        server.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.Get("/truncated.png", [this](const httplib::Request&, httplib::Response& res) {
            // The first half keeps the PNG signature but loses the end of the data, so it is
            // recognised as a picture and then fails to decode.
            res.set_content(png.substr(0, png.size() / 2), "image/png");
        });
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("ERROR", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 5 MiB is 5242880 bytes, above the client's limit of 4194304, and set_content
            // announces that length in the headers.
            res.set_content(std::string(5u << 20, 'x'), "text/plain");
        });
        // No length announced: the limit must hold while the bytes stream in.
        server.Get("/big-stream", [](const httplib::Request&, httplib::Response& res) {
            // Called again and again with the number of bytes sent so far. 64 KiB chunks reach 6
            // MiB after 96 calls; handing back the result of write ends the stream early when the
            // client hangs up.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= (6u << 20)) {
                    sink.done();
                    return true;
                }
                std::string chunk(64 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // Binding apart from listening makes the port number known before the blocking listen call
        // begins.
        port = server.bind_to_any_port("127.0.0.1");
        // A failed assert leaves SetUp before the thread exists, which is why TearDown asks
        // whether it is joinable.
        ASSERT_GT(port, 0);
        // listen_after_bind blocks until stop is called, so it needs its own thread. The wait
        // below keeps a stop from coming before the server listens, which would leave the join
        // waiting.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // Stopping makes the listen call return; joining first would wait for ever.
        server.stop();
        if (thread.joinable()) thread.join();
    }
};

// Has no behaviour of its own: it gives a routine an owner whose destruction a test can bring
// about.
struct Requester : Component {};

// The coroutine keeps its own copy of url, because the caller's temporary is gone when it resumes.
// http and log are references and must outlive it.
Routine AskServer(HttpClient& http, std::string url, std::vector<std::string>& log) {
    HttpForm form;
    form.AddField("QUERY", "CHECK_FISH_RECORD");
    form.AddField("PLAYER_ID", -1);
    form.AddField("FISH_ID", 3);
    form.AddField("FISH_WEIGHT", "1.5");
    auto req = http.PostForm(url, form);
    co_await req->Wait();
    // Exactly one entry is added when the routine gets this far, so an empty log means it has not
    // finished.
    log.push_back(req->Error().empty() ? req->Text() : "error:" + req->Error());
}

}  // namespace

// A repeated name stays as a second pair instead of replacing the first. A space becomes %20, not
// a plus sign, and the last letter of the name goes out as its two UTF-8 bytes, C5 and BC.
TEST(HttpForm, EncodesInOrderAndEscapes) {
    HttpForm f{{"QUERY", "GET_WORLD_RANKING"}, {"PLAYER_ID", "-1"}};
    f.AddField("NAME", "Ann & Bob=1;2*3 ż");
    f.AddField("QUERY", "again");
    EXPECT_EQ(f.Encode(), "QUERY=GET_WORLD_RANKING&PLAYER_ID=-1&NAME=Ann%20%26%20Bob%3D1%3B2%2A3%20%C5%BC&QUERY=again");
    EXPECT_EQ(HttpForm{}.Encode(), "");
}

TEST_F(HttpServer, PostAndGetFinishWhileFramesKeepRunning) {
    HttpClient http;
    World world(Services{.http = &http});
    // As a system of the world the client is moved along by Frame, so this test never polls it
    // directly.
    world.AddSystem(http);
    std::vector<std::string> log;
    auto& asker = world.CreateObject("asker").AddComponent<Requester>();
    asker.StartRoutine(AskServer(http, Url("/Reedwater/connector43.php"), log));
    auto slow = http.Get(Url("/slow"));

    int framesWhileWaiting = 0;
    auto longestFrame = 0ns;
    // The deadline turns a lost reply into a failed assert instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((!slow->Done() || log.empty()) && std::chrono::steady_clock::now() < deadline) {
        auto t0 = std::chrono::steady_clock::now();
        world.Frame(1.0f / 60);
        // Only the frame is timed; the sleep below lies outside the measurement.
        longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - t0);
        if (!slow->Done()) ++framesWhileWaiting;
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(slow->Done());
    EXPECT_EQ(slow->Error(), "");
    EXPECT_EQ(slow->Status(), 200);
    EXPECT_EQ(slow->Text(), "slow done\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "fields:QUERY=CHECK_FISH_RECORD&PLAYER_ID=-1&FISH_ID=3&FISH_WEIGHT=1.5");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    // The 200 ms reply spanned many frames, none of which waited for it.
    EXPECT_GE(framesWhileWaiting, 20);
    // Half of the server's 200 ms delay: a frame that blocked on the reply would go over it.
    EXPECT_LT(longestFrame, 100ms);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(HttpServer, FailuresEndWithAnErrorText) {
    HttpClient http;
    // A port that was just free: bound, never listened on, closed.
    int closedPort = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so bind picks a free one. getsockname then tells which, in
        // network byte order, hence ntohs.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        closedPort = ntohs(a.sin_port);
        close(fd);
    }
    struct Case {
        std::string url;
        // A part of the expected text, without its first letter where the capital may vary:
        // "onnect" fits both "Connection" and "connect".
        std::string errorHas;
        // 0 where no HTTP reply came at all. The oversized bodies still show 200, since the status
        // line arrives before the body passes the limit.
        long status;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", "onnect", 0},
        {Url("/missing"), "HTTP 404", 404},
        {Url("/big"), "larger than 4194304 bytes", 200},
        {Url("/big-stream"), "larger than 4194304 bytes", 200},
        {"file:///etc/passwd", "rotocol", 0},
        {"not a url at all", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = http.Get(c.url);
        ASSERT_TRUE(http.PumpUntil(*req, 10.0));
        EXPECT_FALSE(req->Error().empty());
        EXPECT_NE(req->Error().find(c.errorHas), std::string::npos) << req->Error();
        EXPECT_EQ(req->Status(), c.status);
        std::string why;
        EXPECT_EQ(req->Picture(&why), nullptr);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(HttpServer, PicturesAreDecodedOrRefused) {
    HttpOptions small;
    // Only the width is narrowed; the height keeps its default, which is why the refusal below
    // speaks of 2x4096.
    small.pictureLimits.maxWidth = 2;
    HttpClient http;
    HttpClient strict(small);

    auto good = http.Get(Url("/pic.png"));
    ASSERT_TRUE(http.PumpUntil(*good));
    std::string why;
    PicturePtr pic = good->Picture(&why);
    ASSERT_NE(pic, nullptr) << why;
    EXPECT_EQ(pic->width, 3);
    EXPECT_EQ(pic->height, 2);
    ASSERT_TRUE(pic->Valid());
    EXPECT_EQ(pic->rgba[5], static_cast<uint8_t>(5 * 7));
    EXPECT_EQ(good->Picture(), pic) << "decoded once";

    struct Case {
        HttpClient* client;
        std::string path;
        std::string errorHas;
    } cases[] = {
        {&http, "/text", "not a picture"},
        {&http, "/truncated.png", "damaged"},
        {&strict, "/pic.png", "3x2 pixels, larger than the limit of 2x4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto req = c.client->Get(Url(c.path));
        ASSERT_TRUE(c.client->PumpUntil(*req));
        // The transfer itself went well, so the request has no error; the refusal is told only
        // through Picture.
        EXPECT_EQ(req->Error(), "");
        EXPECT_EQ(req->Picture(&why), nullptr);
        EXPECT_NE(why.find(c.errorHas), std::string::npos) << why;
    }
}

TEST_F(HttpServer, RedirectsFollowedForGetsOnly) {
    HttpClient http;
    auto get = http.Get(Url("/redirect"));
    auto post = http.PostForm(Url("/redirect"), HttpForm{{"QUERY", "X"}});
    // Both requests are in flight together. The GET ends with the body of /text, where the
    // redirect leads.
    ASSERT_TRUE(http.PumpAll());
    EXPECT_EQ(get->Status(), 200);
    EXPECT_EQ(get->Text(), "<html>not a picture</html>");
    // The server has no POST route there; the point is it was not re-sent elsewhere.
    EXPECT_NE(post->Status(), 200);
}

TEST_F(HttpServer, AbandonedAndCancelledRequestsStop) {
    auto http = std::make_unique<HttpClient>();
    {
        auto dropped = http->Get(Url("/slow"));
    }  // nobody holds it any more
    auto cancelled = http->Get(Url("/slow"));
    // Cancel finishes the request on the spot: it is done, with its error text, before the client
    // is polled again.
    cancelled->Cancel();
    EXPECT_TRUE(cancelled->Done());
    EXPECT_EQ(cancelled->Error(), "cancelled");
    http->Poll();
    EXPECT_EQ(http->InFlight(), 0u);

    auto pending = http->Get(Url("/slow"));
    http->Poll();
    http.reset();  // the client goes away mid-transfer
    // The test still holds the request, so it outlives the client and must be finished by the
    // client's end; otherwise a waiter would never wake.
    EXPECT_TRUE(pending->Done());
    EXPECT_EQ(pending->Error(), "cancelled");
}

TEST_F(HttpServer, RoutineDestroyedWithItsComponentAbandonsTheRequest) {
    HttpClient http;
    World world(Services{.http = &http});
    world.AddSystem(http);
    std::vector<std::string> log;
    auto& obj = world.CreateObject("asker");
    // The routine's local variable is the only handle on the request, so destroying the routine
    // also lets go of the transfer.
    obj.AddComponent<Requester>().StartRoutine(AskServer(http, Url("/slow"), log));
    world.Frame(1.0f / 60);
    EXPECT_EQ(http.InFlight(), 1u);
    world.Destroy(obj);
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    EXPECT_EQ(http.InFlight(), 0u);
    // The routine was never resumed after its wait, or it would have logged a reply or an error.
    EXPECT_TRUE(log.empty());
}
