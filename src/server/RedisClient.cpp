#include "server/RedisClient.h"

#include <hiredis.h>
#include <sys/time.h>

#include <charconv>
#include <cmath>

namespace rw::server {

// Leaves the password out, which lets Open put this text in its error messages.
std::string RedisUrl::Describe() const {
    return "redis://" + (user.empty() ? std::string() : user + "@") + host + ":" + std::to_string(port) + "/" +
           std::to_string(db);
}

std::optional<RedisUrl> ParseRedisUrl(const std::string& text, std::string* error) {
    auto bad = [&](const std::string& why) -> std::optional<RedisUrl> {
        const auto at = text.rfind('@');  // never show a password
        const std::string shown = at == std::string::npos ? text : "redis://***@" + text.substr(at + 1);
        *error = "--redis " + shown + ": " + why + " (redis://[[user]:password@]host[:port][/db])";
        return std::nullopt;
    };
    const std::string scheme = "redis://";
    if (text.compare(0, scheme.size(), scheme) != 0) return bad("not a redis:// address");
    std::string rest = text.substr(scheme.size());
    RedisUrl u;
    // The last '@' ends the credentials and the first ':' inside them ends the user, so a password
    // may hold both characters. Nothing is percent-decoded.
    if (auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string cred = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const auto colon = cred.find(':');
        if (colon == std::string::npos) return bad("credentials need user:password or :password");
        u.user = cred.substr(0, colon);
        u.password = cred.substr(colon + 1);
    }
    std::string hostPort = rest;
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        hostPort = rest.substr(0, slash);
        const std::string db = rest.substr(slash + 1);
        // A bare trailing slash keeps the default database.
        if (!db.empty()) {
            auto [p, ec] = std::from_chars(db.data(), db.data() + db.size(), u.db);
            // from_chars stops at the first character that is not a digit, so the end pointer must
            // be checked too: "3x" parses as 3 but is refused.
            if (ec != std::errc() || p != db.data() + db.size() || u.db < 0 || u.db > 1000)
                return bad("the database is a number");
        }
    }
    u.host = hostPort;
    if (auto colon = hostPort.rfind(':'); colon != std::string::npos && hostPort.find(']') == std::string::npos) {
        u.host = hostPort.substr(0, colon);
        const std::string port = hostPort.substr(colon + 1);
        auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), u.port);
        if (ec != std::errc() || p != port.data() + port.size() || u.port < 1 || u.port > 65535)
            return bad("the port is a number from 1 to 65535");
    }
    if (u.host.empty()) return bad("no host");
    return u;
}

namespace {

timeval TimeOf(double seconds) {
    timeval tv{};
    tv.tv_sec = long(seconds);
    // The fraction becomes microseconds: 2.5 seconds gives tv_sec 2 and tv_usec 500000.
    tv.tv_usec = long(std::fmod(seconds, 1.0) * 1e6);
    return tv;
}

RedisReply Convert(const redisReply* r) {
    RedisReply out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Text;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (std::size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
            break;
        default: break;  // nil
    }
    return out;
}

}  // namespace

std::unique_ptr<RedisConnection> RedisConnection::Open(const RedisUrl& url, double timeoutSeconds,
                                                       std::string* error) {
    redisContext* c = redisConnectWithTimeout(url.host.c_str(), url.port, TimeOf(timeoutSeconds));
    if (!c || c->err) {
        *error = url.Describe() + ": " + (c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return nullptr;
    }
    // The connect timeout covers only connecting; this one bounds each later read and write.
    redisSetTimeout(c, TimeOf(timeoutSeconds));
    // From here conn owns the context, so the early returns below also close it.
    std::unique_ptr<RedisConnection> conn(new RedisConnection(c));
    auto step = [&](const RedisCommand& cmd, const char* what) {
        auto r = conn->Run(cmd);
        // A step fails either by an error reply, whose text is the server's, or by a lost
        // connection, explained by LastError.
        if (r && !r->IsError()) return true;
        *error = url.Describe() + ": " + what + " failed: " + (r ? r->text : conn->LastError());
        return false;
    };
    // AUTH goes first because a server that requires a password refuses SELECT before it. A new
    // connection already starts in database 0.
    if (!url.password.empty()) {
        const RedisCommand auth = url.user.empty() ? RedisCommand{"AUTH", url.password}
                                                   : RedisCommand{"AUTH", url.user, url.password};
        if (!step(auth, "AUTH")) return nullptr;
    }
    if (url.db != 0 && !step({"SELECT", std::to_string(url.db)}, "SELECT")) return nullptr;
    return conn;
}

RedisConnection::~RedisConnection() {
    if (ctx_) redisFree(ctx_);
}

void RedisConnection::Fail() {
    broken_ = true;
    // hiredis leaves err at 0 when a call succeeded but gave no reply object.
    lastError_ = ctx_->err ? ctx_->errstr : "no reply";
}

std::optional<RedisReply> RedisConnection::Run(const RedisCommand& command) {
    auto all = Pipeline({command});
    if (!all) return std::nullopt;
    return std::move(all->front());
}

// Queues every command, then reads one reply per command in the same order. An error reply from
// the server is an ordinary item here; only a transport failure gives nullopt, and replies already
// read are then dropped.
std::optional<std::vector<RedisReply>> RedisConnection::Pipeline(const std::vector<RedisCommand>& commands) {
    // After a failure, queued commands or unread replies may remain, so later replies could no
    // longer be matched to their commands.
    if (broken_) return std::nullopt;
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& cmd : commands) {
        argv.clear();
        lens.clear();
        for (const auto& a : cmd) {
            // Pointer and length go together, so arguments may contain zero bytes. hiredis formats
            // the command into its own buffer, which is why both vectors can be reused.
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        if (redisAppendCommandArgv(ctx_, int(argv.size()), argv.data(), lens.data()) != REDIS_OK) {
            Fail();
            return std::nullopt;
        }
    }
    std::vector<RedisReply> out;
    out.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // The first call also sends everything queued above.
        if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
            Fail();
            return std::nullopt;
        }
        out.push_back(Convert(static_cast<redisReply*>(raw)));
        // Convert copied the text and nested items, so the whole reply tree can go at once.
        freeReplyObject(raw);
    }
    return out;
}

}  // namespace rw::server
