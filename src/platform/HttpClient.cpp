/*
 * Runs HTTP transfers on one curl multi handle without blocking the frame. Start pairs a shared
 * HttpRequest, which the caller holds, with a Transfer in the client's list that owns the curl
 * handle and points back only weakly. Poll then drops abandoned transfers, restarts those whose
 * retry wait is over, lets curl move data and passes each result to HttpRequest::Finish. PumpUntil
 * and PumpAll repeat Poll for callers that have no frame loop.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <cassert>
#include <chrono>
#include <mutex>

namespace rw {

namespace {

CURLM* M(void* p) { return static_cast<CURLM*>(p); }

// curl's global set-up must run once per process, before other curl use, however many clients are
// made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Escape(const std::string& s) {
    // Percent-encodes all but unreserved characters; no handle needed.
    char* e = curl_easy_escape(nullptr, s.data(), int(s.size()));
    // curl returns null when it fails, which becomes an empty string here; curl_free accepts null.
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

}  // namespace

// ---- form -------------------------------------------------------------------
std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even an empty name and value leave "=" in the output, so this test is true only for the
        // first field. Fields a="1 2" and a="" give "a=1%202&a=".
        if (!out.empty()) out += '&';
        out += Escape(name);
        out += '=';
        out += Escape(value);
    }
    return out;
}

// ---- request ----------------------------------------------------------------
void HttpRequest::Finish(long status, std::string body, std::string error) {
    // The first outcome stands: a request that was cancelled keeps that error whatever arrives
    // later.
    if (done_) return;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
    done_ = true;
}

// Touches no curl state. The flag makes the next Poll drop the transfer, while holders see the
// request done at once.
void HttpRequest::Cancel() {
    if (done_) return;
    cancelled_ = true;
    Finish(0, {}, "cancelled");
}

PicturePtr HttpRequest::Picture(std::string* error) const {
    // Nothing is cached before the request is done, so an early call doesn't spoil a later one.
    // Afterwards a failure is remembered just like a picture.
    if (!decoded_ && done_) {
        decoded_ = true;
        if (!error_.empty()) pictureError_ = "download of " + url_ + " failed: " + error_;
        else picture_ = DecodeImage(body_, &pictureError_, pictureLimits_, url_);
    }
    if (error) *error = !done_ ? "download of " + url_ + " has not finished" : pictureError_;
    return picture_;
}

WaitUntil HttpRequest::Wait() const {
    // The captured pointer keeps the client's weak reference alive, so Poll doesn't treat an
    // awaited request as abandoned. The request must therefore be owned by a shared_ptr, as Start
    // arranges.
    auto self = shared_from_this();
    return WaitUntil{[self] { return self->Done(); }};
}

// ---- client -----------------------------------------------------------------
struct HttpClient::Transfer {
    // Null once Drop has run, which marks the entry for removal at the end of Poll.
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    std::string body;
    std::string postData;  // must outlive the transfer: curl does not copy it
    size_t maxBody = 0;
    bool overflow = false;
    bool waiting = false;  // out of the multi handle until retryAt
    std::chrono::steady_clock::time_point retryAt;
    char errbuf[CURL_ERROR_SIZE] = {};

    static size_t OnData(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * n;
        // A body of exactly maxBody bytes still passes. The flag lets Poll tell this stop from
        // other write errors.
        if (t->body.size() + len > t->maxBody) {
            t->overflow = true;
            return 0;  // stops the transfer with a write error
        }
        t->body.append(data, len);
        return len;
    }
};

HttpClient::HttpClient(HttpOptions options) : options_(options) {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        // Finishing the requests first means that handles outliving the client still report done.
        if (auto r = t->request.lock()) r->Finish(0, {}, "cancelled");
        Drop(*t);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(M(multi_));
}

void HttpClient::Drop(Transfer& t) {
    if (!t.easy) return;
    // A handle must leave the multi handle before it is cleaned up. One waiting for a retry has
    // already left, and curl accepts removing it again.
    curl_multi_remove_handle(M(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

HttpRequestPtr HttpClient::PostForm(std::string url, const HttpForm& form) { return Start(std::move(url), &form); }

HttpRequestPtr HttpClient::Get(std::string url) { return Start(std::move(url), nullptr); }

// A null form means GET. The result is never null: if curl can't start, the request comes back
// already finished with an error.
HttpRequestPtr HttpClient::Start(std::string url, const HttpForm* form) {
    auto req = std::make_shared<HttpRequest>();
    req->url_ = url;
    req->pictureLimits_ = options_.pictureLimits;

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!multi_ || !t->easy) {
        if (t->easy) curl_easy_cleanup(t->easy);
        req->Finish(0, {}, "the HTTP library could not start a transfer");
        return req;
    }
    t->request = req;
    t->maxBody = options_.maxBodyBytes;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    // Poll finds the Transfer again through this pointer. It stays valid when the unique_ptr moves
    // into the list, because the object itself doesn't move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Refuses a reply whose announced length is too large; OnData catches those that announce
    // none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    if (form) {
        t->postData = form->Encode();
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postData.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postData.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(options_.maxRedirects));
    }
    if (curl_multi_add_handle(M(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        req->Finish(0, {}, "the HTTP library could not start a transfer");
        return req;
    }
    transfers_.push_back(std::move(t));
    return req;
}

void HttpClient::Poll() {
    // Abandoned (handle dropped) and cancelled requests leave first, so no
    // bytes are fetched for nobody.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        auto r = (*it)->request.lock();
        if (!r || r->cancelled_) {
            Drop(**it);
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    if (transfers_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    for (auto& t : transfers_) {
        if (!t->waiting || now < t->retryAt) continue;
        t->waiting = false;
        // The handle kept its options and form body, so adding it again sends the same request.
        if (curl_multi_add_handle(M(multi_), t->easy) != CURLM_OK) {
            if (auto r = t->request.lock()) r->Finish(0, {}, "the HTTP library could not start a transfer");
            Drop(*t);
        }
    }

    int running = 0;
    curl_multi_perform(M(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(M(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        assert(t);
        // Copied now because removing the handle from the multi handle invalidates msg.
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);

        std::string error;
        // Checked first, since an overflow reaches curl's result only as a general write error. A
        // status of 400 or more still counts as CURLE_OK, so it is tested last.
        if (t->overflow || code == CURLE_FILESIZE_EXCEEDED) {
            error = "reply body larger than " + std::to_string(t->maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            error = t->errbuf[0] ? std::string(t->errbuf) : std::string(curl_easy_strerror(code));
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        auto r = t->request.lock();
        // With tooManyRetries at 5, a request is sent at most six times, and the sixth 429
        // finishes it.
        if (r && code == CURLE_OK && status == 429 && r->retries_ < options_.tooManyRetries) {
            curl_off_t after = -1;
            curl_easy_getinfo(t->easy, CURLINFO_RETRY_AFTER, &after);
            // curl reports 0 when the reply has no Retry-After, giving 1 s. With the 30 s limit, a
            // wait of 120 falls through and the request ends with "HTTP 429".
            const double wait = after > 0 ? double(after) : 1.0;
            if (wait <= options_.maxRetryAfterSec) {
                curl_multi_remove_handle(M(multi_), t->easy);
                ++r->retries_;
                // Otherwise the next reply would be appended to the body of the 429.
                t->body.clear();
                t->waiting = true;
                t->retryAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                     std::chrono::duration<double>(wait));
                continue;
            }
        }
        // The body is handed over on errors too, so Text can hold the server's page beside "HTTP
        // 404".
        if (r) r->Finish(status, std::move(t->body), std::move(error));
        Drop(*t);
    }
    // Sweeps out finished transfers as well as those that could not be added again above.
    transfers_.remove_if([](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

bool HttpClient::PumpUntil(const HttpRequest& request, double timeoutSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!request.Done()) {
        Poll();
        if (request.Done()) break;
        if (std::chrono::steady_clock::now() >= until) return false;
        // Sleeps up to 10 ms, less if there is network activity. curl_multi_poll waits even with
        // no handle attached, so a pending retry doesn't spin the loop.
        curl_multi_poll(M(multi_), nullptr, 0, 10, nullptr);
    }
    return true;
}

bool HttpClient::PumpAll(double timeoutSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        Poll();
        // Transfers waiting to retry remain in the list, so a 20 s Retry-After outlasts the
        // default 10 s timeout and gives false.
        if (transfers_.empty()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        curl_multi_poll(M(multi_), nullptr, 0, 10, nullptr);
    }
}

}  // namespace rw
