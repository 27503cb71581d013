#pragma once
// The HTTP face of the game server: the one endpoint path, POST only, small
// bodies, TCP_NODELAY (without it every reply waits for the peer's delayed
// ACK) and long keep-alive. A ticker thread moves the tournament schedule
// along while no requests arrive.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/Protocol.h"

namespace httplib {
class Server;
}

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
    // Serves until Stop; blocks. Join the thread that runs it before the
    // front is destroyed.
    void Run();
    // Safe from any thread, also before Run has begun serving.
    void Stop();

private:
    GameServer& game_;
    std::string address_;
    int port_;
    std::unique_ptr<httplib::Server> http_;
    std::thread ticker_;
    std::mutex tickMutex_;
    std::condition_variable tickWake_;
    bool stopping_ = false;
    std::atomic<bool> runEntered_{false}, runExited_{false};
};

}  // namespace rw::server
