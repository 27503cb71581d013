#pragma once
// The HTTP face of the game server: the one endpoint path, POST only,
// small bodies, nothing a client can use to hold the server hostage.
//
// Connections are served event-driven by a few network threads; a
// connection costs a socket and a buffer, never a thread, so slow or idle
// clients cannot crowd out the rest. A request read whole is handed to a
// bounded pool of workers that run the game's rules (and wait on the
// store); the reply goes back through the network threads.
//
// What is refused, and how:
//   - headers and body not complete within `requestSeconds` of the first
//     byte, or a kept-alive connection silent for `idleSeconds`: closed;
//   - headers over `maxHeaderBytes` or `maxHeaderFields`: 431, closed;
//   - a Content-Encoding (nothing is ever inflated): 415;
//   - ambiguous framing (Content-Length twice, Content-Length with
//     Transfer-Encoding, a coding other than chunked, bytes HTTP forbids in
//     a header such as NUL): 400, closed;
//   - a body over `maxBodyBytes`, also chunked: "ERROR" as soon as the limit
//     is passed, closed;
//   - connections over the caps (overall, per address): closed at accept;
//   - more than `maxQueuedRequests` waiting for a worker: 503 with
//     Retry-After.
// Range is ignored: the endpoint always answers whole.
// A ticker thread moves the tournament schedule along while no requests
// arrive; a keeper thread copies the store's log into its file.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/Protocol.h"

namespace rw::server {

class GameServer;
struct ServerOptions;

using protocol::kEndpointPath;

class HttpFront {
public:
    HttpFront(GameServer& game, const ServerOptions& options);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds the address and port (0 = any free port); returns the bound
    // port, or -1 with a message.
    int Bind(std::string* error);
    // Binds the admin port when the options ask for one: the bound port,
    // 0 when there is none, -1 with a message.
    int BindAdmin(std::string* error);
    // Serves until Stop; blocks. Join the thread that runs it before the
    // front is destroyed.
    void Run();
    // Safe from any thread, also before Run has begun serving.
    void Stop();

    // Open connections now (tests, the log).
    int Connections() const;

    struct Impl;

private:
    GameServer& game_;
    std::unique_ptr<Impl> impl_;
    std::thread ticker_;
    std::thread keeper_;
    std::mutex tickMutex_;
    std::condition_variable tickWake_;
    bool stopping_ = false;
};

}  // namespace rw::server
