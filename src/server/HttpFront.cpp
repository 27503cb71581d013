#include "server/HttpFront.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <random>
#include <optional>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/GameServer.h"
#include "server/ServerOptions.h"

namespace rw::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The cores this process may run on (taskset, a container's cpuset), not
// every core of the machine: more threads than that only take turns.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::chrono::milliseconds Ms(double seconds) {
    return std::chrono::milliseconds(std::max<std::int64_t>(1, std::int64_t(seconds * 1000.0)));
}

}  // namespace

// Members are destroyed in reverse order: the worker pool first (its jobs
// post into the network context), then the context, whose dropped handlers
// end sessions that still count themselves out of the tallies above it.
struct HttpFront::Impl {
    Impl(GameServer& g, const ServerOptions& o) : game(g), options(o), workers(WorkerCount(o)) {}

    static unsigned WorkerCount(const ServerOptions& o) {
        return o.threads > 0 ? unsigned(o.threads) : std::max(4u, UsableCores());
    }
    unsigned IoCount() const {
        return options.ioThreads > 0 ? unsigned(options.ioThreads) : std::max(2u, UsableCores() / 4);
    }

    bool Admit(const std::string& address) {
        std::lock_guard g(addressMutex);
        if (connections.load() >= options.maxConnections) return false;
        int& n = perAddress[address];
        if (n >= options.maxConnectionsPerAddress) return false;
        ++n;
        ++connections;
        return true;
    }
    void Leave(const std::string& address) {
        std::lock_guard g(addressMutex);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
        --connections;
    }

    void Accept(tcp::acceptor& on, bool admin);
    bool Trusts(const std::string& peer) const {
        for (const auto& p : trusted)
            if (p == peer) return true;
        return false;
    }

    GameServer& game;
    ServerOptions options;
    std::atomic<int> connections{0};
    std::atomic<int> queued{0};
    std::mutex addressMutex;
    std::unordered_map<std::string, int> perAddress;
    std::atomic<bool> stopped{false};
    asio::io_context io;
    tcp::acceptor acceptor{io};
    tcp::acceptor adminAcceptor{io};
    std::atomic<std::uint64_t> requests{0};
    std::string idPrefix;
    std::vector<std::string> trusted;  // balancers' addresses  // random per process, so ids of several servers do not collide
    asio::steady_timer acceptPause{io};
    asio::thread_pool workers;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpFront::Impl& impl, tcp::socket socket, std::string address, bool admin)
        : impl_(impl), stream_(std::move(socket)), address_(std::move(address)), admin_(admin) {}
    ~Session() { impl_.Leave(address_); }

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->AwaitRequest(); });
    }

private:
    const ServerOptions& o() const { return impl_.options; }

    // Between requests only the idle limit applies; the first byte of the
    // next request starts its whole-request deadline.
    void AwaitRequest() {
        if (buffer_.size() > 0) return BeginRequest();
        stream_.expires_after(Ms(o().idleSeconds));
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return;  // idle too long or gone: the socket closes with the session
            self->buffer_.commit(n);
            self->BeginRequest();
        });
    }

    void BeginRequest() {
        parser_.emplace();
        parser_->header_limit(std::uint32_t(o().maxHeaderBytes));
        parser_->body_limit(std::uint64_t(o().maxBodyBytes));
        stream_.expires_after(Ms(o().requestSeconds));
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnHeader(ec);
        });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) return RefuseUnreadable(ec);
        const auto& req = parser_->get();
        int fields = 0, lengths = 0;
        for (const auto& f : req) {
            ++fields;
            if (f.name() == http::field::content_length) ++lengths;
        }
        if (fields > o().maxHeaderFields) return Respond(http::status::request_header_fields_too_large, "", true);
        if (lengths > 1) return Respond(http::status::bad_request, "", true);
        auto te = req.find(http::field::transfer_encoding);
        if (te != req.end() && !beast::iequals(te->value(), "chunked"))
            return Respond(http::status::bad_request, "", true);
        // Nothing is ever inflated: a small compressed body can hide an
        // unbounded one.
        if (req.find(http::field::content_encoding) != req.end())
            return Respond(http::status::unsupported_media_type, "", true);
        const std::string_view target(req.target().data(), req.target().size());
        if (admin_) return ServeAdmin(target, req.method());
        // A balancer in front names the request; otherwise a name is made.
        requestId_.clear();
        if (auto given = req.find("X-Request-Id"); given != req.end() && given->value().size() <= 64) {
            for (char c : given->value())
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':')
                    requestId_ += c;
        }
        if (requestId_.empty()) requestId_ = impl_.idPrefix + std::to_string(++impl_.requests);
        clientAddress_ = address_;
        if (impl_.Trusts(address_)) {
            // The balancer appends the address it saw last.
            if (auto xff = req.find("X-Forwarded-For"); xff != req.end()) {
                std::string_view v(xff->value().data(), xff->value().size());
                v = v.substr(v.rfind(',') == std::string_view::npos ? 0 : v.rfind(',') + 1);
                while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
                beast::error_code bad;
                auto parsed = asio::ip::make_address(std::string(v), bad);
                if (!bad) clientAddress_ = parsed.to_string();
            }
        }
        const bool constant = !o().constantReplyPath.empty() && target == o().constantReplyPath;
        if (target != kEndpointPath && !constant) return Respond(http::status::not_found, "", true);
        if (req.method() != http::verb::post) return Respond(http::status::method_not_allowed, "", true);
        constant_ = constant;
        // Large forms come with "Expect: 100-continue"; the client waits for
        // this line before it sends the body.
        auto expect = req.find(http::field::expect);
        if (expect != req.end() && beast::iequals(expect->value(), "100-continue")) {
            continue_ = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnBody(ec);
        });
    }

    // The connection cannot be read on after any of these: answer (when
    // there is anything to say) and close.
    void RefuseUnreadable(beast::error_code ec) {
        if (ec == http::error::body_limit) return Respond(http::status::ok, "ERROR", true);
        if (ec == http::error::header_limit) return Respond(http::status::request_header_fields_too_large, "", true);
        if (ec.category() == beast::error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Respond(http::status::bad_request, "", true);
        // Time-out, reset, end of stream: nobody to answer.
    }

    void OnBody(beast::error_code ec) {
        if (ec) return RefuseUnreadable(ec);
        // The worker may wait on the store; a running request has no deadline.
        stream_.expires_never();
        if (impl_.queued.load() >= o().maxQueuedRequests) return Respond(http::status::service_unavailable, "", false, 1);
        ++impl_.queued;
        readAt_ = std::chrono::steady_clock::now();
        timed_ = true;
        asio::post(impl_.workers, [self = shared_from_this(), body = std::move(parser_->get().body())]() mutable {
            // A write is answered by the store's writer after its batch's
            // commit; the worker is free as soon as it is handed over.
            auto reply = [self](GameServer::Answer answer) {
                asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
                    self->Respond(http::status(answer.status), std::move(answer.body), false, answer.retryAfterSeconds);
                });
            };
            if (self->constant_) reply(GameServer::Answer("1\n"));
            else self->impl_.game.Serve(body, self->clientAddress_, self->requestId_, std::move(reply));
            --self->impl_.queued;
        });
    }

    // The admin port: health and metrics, read-only, nothing of the game.
    void ServeAdmin(std::string_view target, http::verb method) {
        if (o().testClock && target.substr(0, 10) == "/clock?ms=") return ServeClock(target.substr(10), method);
        if (target != "/healthz" && target != "/metrics") return Respond(http::status::not_found, "", true);
        if (method != http::verb::get) return Respond(http::status::method_not_allowed, "", true);
        const bool health = target == "/healthz";
        // The health check asks the store, which may be slow: a worker does it.
        asio::post(impl_.workers, [self = shared_from_this(), health] {
            http::status status = http::status::ok;
            std::string body;
            if (health) {
                const bool up = self->impl_.game.Healthy();
                status = up ? http::status::ok : http::status::service_unavailable;
                body = up ? "ok\n" : "store unavailable\n";
            } else {
                body = self->impl_.game.Metrics().Text(self->impl_.connections.load(), self->impl_.queued.load());
            }
            asio::post(self->stream_.get_executor(), [self, status, body = std::move(body)]() mutable {
                self->Respond(status, std::move(body), false);
            });
        });
    }

    // The test clock (end-to-end tests only): moves ahead, then answers.
    void ServeClock(std::string_view ms, http::verb method) {
        if (method != http::verb::post) return Respond(http::status::method_not_allowed, "", true);
        std::int64_t shift = -1;
        auto [end, ec] = std::from_chars(ms.data(), ms.data() + ms.size(), shift);
        if (ec != std::errc() || end != ms.data() + ms.size() || shift < 0)
            return Respond(http::status::bad_request, "", true);
        asio::post(impl_.workers, [self = shared_from_this(), shift] {
            const bool moved = self->impl_.game.AdvanceClock(shift);
            asio::post(self->stream_.get_executor(), [self, moved] {
                self->Respond(moved ? http::status::ok : http::status::bad_request, moved ? "ok\n" : "", false);
            });
        });
    }

    void Respond(http::status status, std::string body, bool close, int retryAfter = 0) {
        const bool keep = !close && parser_ && parser_->is_header_done() && parser_->keep_alive();
        res_ = {};
        res_.version(11);
        res_.result(status);
        if (!body.empty()) res_.set(http::field::content_type, "text/plain; charset=utf-8");
        if (retryAfter > 0) res_.set(http::field::retry_after, std::to_string(retryAfter));
        if (!requestId_.empty()) res_.set("X-Request-Id", requestId_);
        res_.keep_alive(keep);
        res_.body() = std::move(body);
        res_.prepare_payload();
        stream_.expires_after(Ms(o().requestSeconds));
        http::async_write(stream_, res_, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
            if (self->timed_) {
                self->timed_ = false;
                using Path = ServerMetrics::Path;
                self->impl_.game.Metrics().CountReply(
                    self->constant_ ? Path::Constant : Path::Endpoint,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - self->readAt_).count());
            }
            if (ec) return;
            if (!keep) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->parser_.reset();
            self->AwaitRequest();
        });
    }

    HttpFront::Impl& impl_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{16384};
    std::string address_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<http::response<http::empty_body>> continue_;
    http::response<http::string_body> res_;
    bool constant_ = false;
    bool admin_ = false;
    bool timed_ = false;  // a game or constant request: its reply time is counted
    std::chrono::steady_clock::time_point readAt_;
    std::string requestId_;
    std::string clientAddress_;  // the peer, or the client a trusted balancer names
};

}  // namespace

void HttpFront::Impl::Accept(tcp::acceptor& on, bool admin) {
    on.async_accept(asio::make_strand(io), [this, &on, admin](beast::error_code ec, tcp::socket socket) {
        if (stopped.load() || !on.is_open()) return;
        if (ec) {
            // Out of descriptors and the like: pause rather than spin.
            auto pause = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(50));
            pause->async_wait([this, &on, admin, pause](beast::error_code) { Accept(on, admin); });
            return;
        }
        beast::error_code ignored;
        auto remote = socket.remote_endpoint(ignored);
        std::string address = remote.address().to_string();
        if (Admit(address)) {
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(*this, std::move(socket), std::move(address), admin)->Start();
        } else {
            socket.close(ignored);
        }
        Accept(on, admin);
    });
}

HttpFront::HttpFront(GameServer& game, const ServerOptions& options)
    : game_(game), impl_(std::make_unique<Impl>(game, options)) {
    std::random_device random;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08x-", unsigned(random()));
    impl_->idPrefix = prefix;
    std::string list = options.trustedProxies;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        beast::error_code bad;
        auto a = asio::ip::make_address(list.substr(at, end - at), bad);
        if (!bad) impl_->trusted.push_back(a.to_string());
        at = end + 1;
    }
}

HttpFront::~HttpFront() {
    Stop();
    if (ticker_.joinable()) ticker_.join();
    if (keeper_.joinable()) keeper_.join();
    impl_->workers.join();
    // Replies still coming from the store's writer post into the network
    // context, which goes with the front.
    game_.FinishWrites();
}

int HttpFront::Connections() const { return impl_->connections.load(); }

namespace {

int Listen(tcp::acceptor& a, const std::string& host, int port, int backlog, std::string* error) {
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        *error = "cannot listen on " + host + ": not an address";
        return -1;
    }
    tcp::endpoint endpoint(address, std::uint16_t(port));
    a.open(endpoint.protocol(), ec);
    // No SO_REUSEPORT: a second server on the same port must fail, not
    // silently take half the requests.
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(backlog, ec);
    if (ec) {
        *error = "cannot listen on " + host + ":" + std::to_string(port) + " (" + ec.message() + ")";
        a.close(ec);
        return -1;
    }
    return a.local_endpoint().port();
}

}  // namespace

int HttpFront::Bind(std::string* error) {
    const auto& o = impl_->options;
    return Listen(impl_->acceptor, o.address, o.port, o.listenBacklog, error);
}

int HttpFront::BindAdmin(std::string* error) {
    const auto& o = impl_->options;
    if (o.adminPort < 0) return 0;
    return Listen(impl_->adminAcceptor, o.adminAddress, o.adminPort, 64, error);
}

void HttpFront::Run() {
    {
        std::lock_guard g(tickMutex_);
        if (stopping_) return;
        ticker_ = std::thread([this] {
            std::unique_lock lock(tickMutex_);
            while (!stopping_) {
                lock.unlock();
                game_.Tick();
                lock.lock();
                tickWake_.wait_for(lock, std::chrono::milliseconds(100));
            }
        });
        // Apart from the ticker: a pass can wait long on the disk's sync.
        keeper_ = std::thread([this] {
            std::unique_lock lock(tickMutex_);
            while (!stopping_) {
                lock.unlock();
                game_.Checkpoint();
                lock.lock();
                // Often enough that each pass has little to copy at full load.
                tickWake_.wait_for(lock, std::chrono::milliseconds(10));
            }
        });
    }
    impl_->Accept(impl_->acceptor, false);
    if (impl_->adminAcceptor.is_open()) impl_->Accept(impl_->adminAcceptor, true);
    std::vector<std::thread> extra;
    for (unsigned i = 1; i < impl_->IoCount(); ++i) extra.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : extra) t.join();
    Stop();
    if (ticker_.joinable()) ticker_.join();
    if (keeper_.joinable()) keeper_.join();
}

void HttpFront::Stop() {
    {
        std::lock_guard g(tickMutex_);
        stopping_ = true;
    }
    tickWake_.notify_all();
    impl_->stopped = true;
    // Sticky: a run that starts after this returns at once.
    impl_->io.stop();
}

}  // namespace rw::server
