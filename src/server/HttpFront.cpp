#include "server/HttpFront.h"

#include <algorithm>

#include <httplib.h>

#include "server/GameServer.h"
#include "server/ServerOptions.h"

namespace rw::server {

HttpFront::HttpFront(GameServer& game, const ServerOptions& options)
    : game_(game), address_(options.address), port_(options.port), http_(std::make_unique<httplib::Server>()) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Each keep-alive connection holds a thread while it lives, so fewer
    // than a handful would starve a few idle game clients' neighbours.
    const unsigned threads = options.threads > 0 ? unsigned(options.threads) : std::max(8u, cores);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second
    // server start on the same port and silently take half the requests.
    http_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    http_->set_keep_alive_max_count(100000);
    // Short enough that a stop never waits long on an idle game client.
    http_->set_keep_alive_timeout(2);
    http_->set_read_timeout(5);
    http_->set_write_timeout(5);
    http_->set_payload_max_length(options.maxBodyBytes);
    http_->Post(kEndpointPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto type = req.get_header_value("Content-Type");
        std::string body = type.rfind("multipart/", 0) == 0 ? std::string() : game_.Handle(req.body, req.remote_addr);
        if (body.empty()) body = "ERROR";
        res.set_content(body, "text/plain; charset=utf-8");
    });
    // A body over the limit is answered in the protocol's own words rather
    // than with a bare status the game would take for a lost connection.
    http_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 413 && req.path == kEndpointPath) {
            res.status = 200;
            res.set_content("ERROR", "text/plain; charset=utf-8");
        }
    });
}

HttpFront::~HttpFront() {
    Stop();
    if (ticker_.joinable()) ticker_.join();
}

int HttpFront::Bind(std::string* error) {
    int bound = port_ == 0 ? http_->bind_to_any_port(address_) : (http_->bind_to_port(address_, port_) ? port_ : -1);
    if (bound < 0) {
        *error = "cannot listen on " + address_ + ":" + std::to_string(port_) + " (in use, or not an address here)";
        return -1;
    }
    port_ = bound;
    return bound;
}

void HttpFront::Run() {
    {
        std::lock_guard g(tickMutex_);
        if (stopping_) return;
    }
    runEntered_ = true;
    ticker_ = std::thread([this] {
        std::unique_lock lock(tickMutex_);
        while (!stopping_) {
            lock.unlock();
            game_.Tick();
            game_.Checkpoint();
            lock.lock();
            tickWake_.wait_for(lock, std::chrono::milliseconds(500));
        }
    });
    http_->listen_after_bind();
    runExited_ = true;
    Stop();
    if (ticker_.joinable()) ticker_.join();
}

void HttpFront::Stop() {
    {
        std::lock_guard g(tickMutex_);
        stopping_ = true;
    }
    tickWake_.notify_all();
    // The listener only honours stop once it is running; a stop that lands
    // between Run's start and the listen loop waits for it briefly.
    for (int i = 0; i < 400; ++i) {
        if (http_->is_running()) {
            http_->stop();
            return;
        }
        if (!runEntered_ || runExited_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace rw::server
