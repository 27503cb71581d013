#pragma once
// A small blocking Redis client over hiredis. Every command is an argument
// vector sent as such (never text put together from data), so a player's
// name or any other value can hold anything without changing a command.
// One connection per thread at a time; it is not thread-safe.
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace rw::server {

// redis://[[user]:password@]host[:port][/db]
struct RedisUrl {
    std::string host;
    int port = 6379;
    int db = 0;
    std::string user, password;
    std::string Describe() const;  // for logs: never the password
};
std::optional<RedisUrl> ParseRedisUrl(const std::string& url, std::string* error);

struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array, Error };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // Text (bulk and status replies) and Error
    std::vector<RedisReply> items;
    bool IsError() const { return kind == Kind::Error; }
};

using RedisCommand = std::vector<std::string>;

class RedisConnection {
public:
    // Connects, authenticates and selects the database, each step within
    // `timeoutSeconds`; later commands time out after as long.
    static std::unique_ptr<RedisConnection> Open(const RedisUrl& url, double timeoutSeconds, std::string* error);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Nothing when the connection failed (closed, timed out): it is of no
    // further use then. A reply Redis refused is an Error reply.
    std::optional<RedisReply> Run(const RedisCommand& command);
    // Many commands in one round trip, replies in order.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<RedisCommand>& commands);
    bool Broken() const { return broken_; }
    const std::string& LastError() const { return lastError_; }

private:
    explicit RedisConnection(redisContext* c) : ctx_(c) {}
    void Fail();
    redisContext* ctx_ = nullptr;
    bool broken_ = false;
    std::string lastError_;
};

}  // namespace rw::server
