#pragma once
// HTTP for the game: form POSTs to the game server and GETs of player
// pictures, carried out in the background of the main loop.
//
//   auto req = http.PostForm(url, HttpForm{{"QUERY", "GET_WORLD_RANKING"}, {"PLAYER_ID", "-1"}});
//   co_await req->Wait();                 // inside a Routine
//   if (!req->Error().empty()) { ...failed... } else use(req->Text());
//
// The client is an engine system: each frame begins with one non-blocking
// pass over the transfers (curl multi), so no frame ever waits on the
// network. A request lives as long as someone holds its handle: dropping
// the last handle (e.g. the component's routine was destroyed with its
// scene) abandons the transfer at the next poll; destroying the client
// cancels everything still running.
//
// Only http and https are spoken, also after redirects. The client adds no
// cookie or header of its own beyond what HTTP needs.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ImageDecode.h"
#include "platform/Picture.h"
#include "platform/Routine.h"
#include "platform/World.h"

namespace rw {

// Fields of an application/x-www-form-urlencoded body, sent in exactly the
// order they were added (a repeated name is sent repeated).
struct HttpForm {
    std::vector<std::pair<std::string, std::string>> fields;

    HttpForm() = default;
    HttpForm(std::initializer_list<std::pair<std::string, std::string>> f) : fields(f) {}
    void AddField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
    void AddField(std::string name, int value) { AddField(std::move(name), std::to_string(value)); }
    // The encoded body, e.g. "QUERY=JOIN_TOURNAMENT&PLAYER_ID=-1".
    std::string Encode() const;
};

struct HttpOptions {
    size_t maxBodyBytes = 4u << 20;  // reply bodies above this fail with an error
    long connectTimeoutMs = 10000;   // no connection within this: error
    long totalTimeoutMs = 30000;     // whole transfer longer than this: error
    int maxRedirects = 5;            // GET only; POSTs never follow redirects
    // A "429 Too Many Requests" is sent again after the wait its
    // Retry-After asks for (1 s when it names none), at most this many
    // times and only when the wait is at most `maxRetryAfterSec`; the
    // request's handle finishes only with the last answer.
    int tooManyRetries = 5;
    double maxRetryAfterSec = 30.0;
    ImageLimits pictureLimits;       // for HttpRequest::Picture
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    bool Done() const { return done_; }
    // Transport error text (no connection, time-out, body too large, an
    // HTTP status of 400 or more as "HTTP 404"); empty on success.
    const std::string& Error() const { return error_; }
    long Status() const { return status_; }      // HTTP status; 0 when no reply came
    const std::string& Text() const { return body_; }  // the reply body, bytes as received
    const std::string& Url() const { return url_; }
    // Times the request was sent again after a 429.
    int Retries() const { return retries_; }

    // The body decoded as a picture, or null with `error` (when given) set:
    // a failed transfer, or data that is not a picture within the limits.
    // Decoded once; later calls return the same picture.
    PicturePtr Picture(std::string* error = nullptr) const;

    // Abandons the transfer; the request is done with the error "cancelled".
    void Cancel();

    // Awaitable for routines: `co_await request->Wait();` resumes in the
    // frame the transfer ends. Holds the request alive while waiting.
    WaitUntil Wait() const;

private:
    friend class HttpClient;
    void Finish(long status, std::string body, std::string error);

    std::string url_;
    ImageLimits pictureLimits_;
    bool done_ = false;
    bool cancelled_ = false;
    long status_ = 0;
    int retries_ = 0;
    std::string body_;
    std::string error_;
    mutable bool decoded_ = false;
    mutable PicturePtr picture_;
    mutable std::string pictureError_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient final : public EngineSystem {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestPtr PostForm(std::string url, const HttpForm& form);
    HttpRequestPtr Get(std::string url);

    // One non-blocking pass: moves transfers on and finishes those that
    // ended. The world calls it at frame begin.
    void Poll();
    void FrameBegin(World&) override { Poll(); }

    // For tests and tools without a loop: polls (sleeping in the network
    // wait between passes) until `request` is done or `timeoutSeconds` of
    // real time pass. True when it is done.
    bool PumpUntil(const HttpRequest& request, double timeoutSeconds = 10.0);
    // Same, until nothing is in flight.
    bool PumpAll(double timeoutSeconds = 10.0);

    size_t InFlight() const { return transfers_.size(); }
    const HttpOptions& options() const { return options_; }

private:
    struct Transfer;
    HttpRequestPtr Start(std::string url, const HttpForm* form);
    void Drop(Transfer& t);

    HttpOptions options_;
    void* multi_ = nullptr;  // CURLM*
    std::list<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace rw
