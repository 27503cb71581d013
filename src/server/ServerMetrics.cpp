/*
 * Counts requests and their times in atomics, and writes them out as Prometheus text on demand.
 * CountRequest finds the operation's slot by name and adds to its reply counter and its histogram,
 * while CountReply feeds a separate histogram for each path. Text reads the same counters without
 * stopping the writers, so a scrape may catch a request in one counter and not yet in another. No
 * decision is taken from these numbers, so relaxed ordering is enough for the additions.
 */
#include "server/ServerMetrics.h"

#include <cstdio>

#include "server/Protocol.h"

namespace rw::server {

// The 13 is written by hand and not taken from protocol::Operations(). Adding operations means
// checking both it and kOperations, because IndexOf's result is used directly as an index into
// ops_.
static_assert(ServerMetrics::kOperations > 13, "one slot per operation and one for the rest");

// Unknown text lands in the last slot, so requests with made-up names cannot add new series.
int ServerMetrics::IndexOf(std::string_view operation) {
    const auto ops = protocol::Operations();
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].query == operation) return int(i);
    return kOperations - 1;
}

std::string_view ServerMetrics::NameOf(int index) {
    const auto ops = protocol::Operations();
    // The cast turns a negative index into a huge one, so it too is named "other".
    return std::size_t(index) < ops.size() ? ops[std::size_t(index)].query : std::string_view("other");
}

void ServerMetrics::Histogram::Count(double seconds) {
    // Bounds are inclusive, as Prometheus expects of `le`: exactly 0.002 s counts in the 0.002
    // bucket, 0.003 s in the 0.005 one. A time over 1 s passes every bound and ends in the extra
    // last bucket.
    std::size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    buckets[b].fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole microseconds so that an integer atomic can hold it; fractions of a
    // microsecond are dropped.
    micros.fetch_add(std::uint64_t(seconds * 1e6), std::memory_order_relaxed);
}

void ServerMetrics::Histogram::Write(const char* metric, const std::string& labels, std::string* out) const {
    // Must hold a complete line, and further down the sum and count lines together. snprintf cuts
    // off what does not fit, so metric names and labels have to stay short.
    char line[256];
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
        // Count adds to one bucket alone, but the format wants running totals: stored counts of 2,
        // 3 and 0 are written as 2, 5 and 5.
        cumulative += buckets[b].load();
        if (b < kBuckets.size())
            std::snprintf(line, sizeof line, "%s_bucket{%s,le=\"%g\"} %llu\n", metric, labels.c_str(), kBuckets[b],
                          static_cast<unsigned long long>(cumulative));
        else
            std::snprintf(line, sizeof line, "%s_bucket{%s,le=\"+Inf\"} %llu\n", metric, labels.c_str(),
                          static_cast<unsigned long long>(cumulative));
        *out += line;
    }
    // The count is the running total and not a counter of its own, so it agrees with the +Inf line
    // even while requests are being counted.
    std::snprintf(line, sizeof line, "%s_sum{%s} %.6f\n%s_count{%s} %llu\n", metric, labels.c_str(),
                  double(micros.load()) / 1e6, metric, labels.c_str(), static_cast<unsigned long long>(cumulative));
    *out += line;
}

void ServerMetrics::CountRequest(std::string_view operation, Reply reply, double seconds) {
    // The slot is valid for whatever text the client sent, but `reply` must be a real value and
    // not kCount.
    Op& op = ops_[std::size_t(IndexOf(operation))];
    op.replies[std::size_t(reply)].fetch_add(1, std::memory_order_relaxed);
    op.time.Count(seconds);
}

void ServerMetrics::CountReply(Path path, double seconds) { replyTimes_[std::size_t(path)].Count(seconds); }

std::string ServerMetrics::Text(std::int64_t connections, std::int64_t queued) const {
    // In the order of the Reply enum, whose values index this list; a new reply needs its name at
    // the same position.
    static constexpr const char* kReplyNames[kReplies] = {"ok", "error", "rate_limited", "unknown_player"};
    std::string out;
    char line[256];
    out += "# HELP reedwater_requests_total Requests answered, by operation and reply.\n"
           "# TYPE reedwater_requests_total counter\n";
    for (int i = 0; i < kOperations; ++i) {
        const std::string name(NameOf(i));
        // Slots between the protocol's operations and the last one are unused. NameOf calls them
        // all "other", so writing them would repeat the series of the last slot.
        if (i >= int(protocol::Operations().size()) && i != kOperations - 1) continue;
        for (int r = 0; r < kReplies; ++r) {
            // Zero counts are written as well, so a series exists before its first request.
            std::snprintf(line, sizeof line, "reedwater_requests_total{operation=\"%s\",reply=\"%s\"} %llu\n",
                          name.c_str(), kReplyNames[r],
                          static_cast<unsigned long long>(ops_[std::size_t(i)].replies[std::size_t(r)].load()));
            out += line;
        }
    }
    out += "# HELP reedwater_request_seconds Time taken to answer a request, by operation.\n"
           "# TYPE reedwater_request_seconds histogram\n";
    for (int i = 0; i < kOperations; ++i) {
        // Skips the same unused slots as the loop above; the two conditions must stay alike.
        if (i >= int(protocol::Operations().size()) && i != kOperations - 1) continue;
        ops_[std::size_t(i)].time.Write("reedwater_request_seconds", "operation=\"" + std::string(NameOf(i)) + "\"",
                                        &out);
    }
    out += "# HELP reedwater_reply_seconds From a request read whole to its reply written, waits for a worker and "
           "for the store's writer included.\n"
           "# TYPE reedwater_reply_seconds histogram\n";
    replyTimes_[std::size_t(Path::Endpoint)].Write("reedwater_reply_seconds", "path=\"endpoint\"", &out);
    replyTimes_[std::size_t(Path::Constant)].Write("reedwater_reply_seconds", "path=\"constant\"", &out);
    // The Redis gauge is left out while its value is -1. SetRedisInUse stores only 0 or 1, so once
    // the gauge is shown it stays, and reading the value twice here cannot print -1.
    out += "# HELP reedwater_store_errors_total Batches of writes the store could not commit.\n"
           "# TYPE reedwater_store_errors_total counter\n"
           "reedwater_store_errors_total " + std::to_string(storeErrors_.load()) + "\n" +
           "# HELP reedwater_redis_errors_total Redis commands that failed or went unanswered (the answer came from memory).\n"
           "# TYPE reedwater_redis_errors_total counter\n"
           "reedwater_redis_errors_total " + std::to_string(redisErrors_.load()) + "\n" +
           (redisInUse_.load() < 0 ? std::string()
                                   : "# HELP reedwater_redis_in_use 1 while rankings and rate limits come from Redis, 0 while from this server's memory.\n"
                                     "# TYPE reedwater_redis_in_use gauge\n"
                                     "reedwater_redis_in_use " + std::to_string(redisInUse_.load()) + "\n") +
           "# HELP reedwater_connections Client connections open now.\n"
           "# TYPE reedwater_connections gauge\n"
           "reedwater_connections " + std::to_string(connections) + "\n" +
           "# HELP reedwater_queued_requests Requests read and waiting for a worker.\n"
           "# TYPE reedwater_queued_requests gauge\n"
           "reedwater_queued_requests " + std::to_string(queued) + "\n";
    return out;
}

}  // namespace rw::server
