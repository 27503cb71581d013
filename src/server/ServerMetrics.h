#pragma once
// What operators watch, in the Prometheus text format: requests by
// operation and reply, how long they took, store errors, connections.
// Lock-free counters, so counting costs the request path next to nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rw::server {

class ServerMetrics {
public:
    // Operations as counted: the protocol's, plus one for anything that is
    // not an operation (unreadable forms, unknown queries).
    static constexpr int kOperations = 16;
    enum class Reply { Ok, Error, RateLimited, Unknown, kCount };

    // `operation` is the request's QUERY (any other text counts as
    // "other"); `seconds` is the time spent answering it.
    void CountRequest(std::string_view operation, Reply reply, double seconds);
    // From a request read whole to its reply written to the socket, the
    // waits for a worker and for the store's writer included: the game's
    // endpoint, and the constant reply of load tests beside it.
    enum class Path { Endpoint, Constant, kCount };
    void CountReply(Path path, double seconds);
    void CountStoreError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
    void CountRedisError() { redisErrors_.fetch_add(1, std::memory_order_relaxed); }
    // Shown once a shared index is in use: 1 while answers and limits come
    // from Redis, 0 while from this server's memory.
    void SetRedisInUse(bool inUse) { redisInUse_.store(inUse ? 1 : 0, std::memory_order_relaxed); }

    // The whole exposition; `connections` and `queued` are read at the time
    // of the scrape.
    std::string Text(std::int64_t connections, std::int64_t queued) const;

private:
    // 2 ms: what a fish submission should take under full load.
    static constexpr std::array<double, 10> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.002,
                                                        0.005,  0.01,    0.05,   0.25,  1.0};
    static constexpr int kReplies = int(Reply::kCount);
    struct Histogram {
        std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> buckets{};  // last: +Inf
        std::atomic<std::uint64_t> micros{0};
        void Count(double seconds);
        // The exposition's lines of one series; `labels` without braces.
        void Write(const char* metric, const std::string& labels, std::string* out) const;
    };
    struct Op {
        std::array<std::atomic<std::uint64_t>, kReplies> replies{};
        Histogram time;
    };
    static int IndexOf(std::string_view operation);
    static std::string_view NameOf(int index);

    std::array<Op, kOperations> ops_{};
    std::array<Histogram, int(Path::kCount)> replyTimes_{};
    std::atomic<std::uint64_t> storeErrors_{0};
    std::atomic<std::uint64_t> redisErrors_{0};
    std::atomic<int> redisInUse_{-1};  // -1: no Redis
};

}  // namespace rw::server
