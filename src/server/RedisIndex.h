#pragma once
// The rankings and rate limits of servers that share one store, kept in
// Redis so every server answers the same top list and place, and a player
// meets one rate limit whichever server takes the request.
//
// Layout (all under "rw:"): a sorted set per board ("board:world", ...,
// "board:t<id>" for a tournament's standings) whose members spell their
// order (see MemberOf) at one score, a hash per board from player to
// member, a hash of names, a hash per week of each species' record
// ("weekly:<week>", heaviest only), a token bucket per rate key, and "epoch", the
// marker of a complete index. A board only ever moves a player up: scores
// on the server grow only, so an old write arriving late (or a rebuild
// racing a fresh write) can never put anyone back.
//
// Redis is a copy of the store: when the marker is missing (Redis started
// empty or was flushed or replaced) or this server could not deliver a
// write, it rebuilds the index from the store. Until Redis answers and the
// marker is there, reads come from this server's own memory copy and rate
// limits are this server's alone; nothing is lost meanwhile, the store has
// it all.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/RedisClient.h"
#include "server/ServerIndex.h"

namespace rw::server {

class RedisIndex : public ServerIndex {
public:
    RedisIndex(RedisUrl url, ReadIndexSource source, ServerMetrics* metrics,
               std::function<void(const std::string&)> log);
    ~RedisIndex() override;

    void Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra = 0) override;
    void Remove(BoardKey key, std::int64_t player) override;
    void SetName(std::int64_t player, const std::string& name) override;
    void Drop(std::int64_t tournament) override;
    void BeginBatch() override;
    void EndBatch(bool committed) override;
    std::vector<Ranked> Top(BoardKey key, std::size_t n) override;
    Place PlaceOf(BoardKey key, std::int64_t player) override;
    bool Shared() const override { return true; }
    double Take(const std::string& key, double perSecond, double burst, std::int64_t nowMs) override;
    void SetWeeklyRecord(std::int64_t week, const StoredRecord& r) override;
    std::optional<std::vector<HeldRecord>> SharedWeeklyRecords(std::int64_t week) override;

    // True while reads and rate limits come from Redis.
    bool Ready() const { return ready_.load(); }

    // A board member: fixed-width hex of the three scores and of the
    // inverted sequence number, then ":player:extra", so that at one score
    // Redis's reverse byte order is the board's order (higher scores, then
    // the earlier sequence first).
    static std::string MemberOf(std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra);
    static bool ParseMember(const std::string& member, Ranked* out);

private:
    void Enqueue(RedisCommand command);
    void Work();
    bool Deliver(std::vector<RedisCommand>* commands);
    void Check();
    bool Rebuild();
    void Lost(std::string why);
    void CountError();
    void SetReady(bool ready);
    std::unique_ptr<RedisConnection> Borrow();
    void Return(std::unique_ptr<RedisConnection> c);
    template <class Fn>
    bool Read(const RedisCommand& command, Fn&& use);

    RedisUrl url_;
    ReadIndexSource source_;
    ServerMetrics* metrics_;
    std::function<void(const std::string&)> log_;
    MemoryIndex local_;  // this server's copy: the answer while Redis cannot give one

    std::atomic<bool> ready_{false};
    std::atomic<bool> checkSoon_{false};

    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::vector<RedisCommand> queue_;
    std::vector<RedisCommand> batch_;
    int batchDepth_ = 0;
    bool stop_ = false;

    // The worker's own state.
    std::unique_ptr<RedisConnection> conn_;
    std::string epoch_;             // the marker this server's view was made under
    std::int64_t lostSinceMs_ = 0;  // wall clock of the first undelivered write, 0 none
    bool down_ = false;             // logged as away

    std::mutex poolMutex_;
    std::vector<std::unique_ptr<RedisConnection>> pool_;

    std::thread worker_;
};

}  // namespace rw::server
