#pragma once
// What every server behind one balancer must answer alike: the four player
// boards, each tournament's standings, and the rate limits. A server alone
// keeps them in memory (MemoryIndex); servers sharing a store share them in
// Redis (RedisIndex.h), so a top list or a place reads the same whichever
// server is asked. The request code sees only this interface.
//
// Thread-safe: any request thread may call any operation. Writes are made
// after the store committed them (the store stays the truth; an index can
// always be rebuilt from it).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/RankIndex.h"
#include "server/ServerStore.h"

namespace rw::server {

class ServerMetrics;
struct ServerOptions;

enum class Board { World, Fishes, Weight, Records };
constexpr int kPlayerBoards = 4;

// A player board, or (tournament > 0) that tournament's standings.
struct BoardKey {
    Board board = Board::World;
    std::int64_t tournament = 0;
    static BoardKey Of(Board b) { return {b, 0}; }
    static BoardKey Standings(std::int64_t tournament) { return {Board::World, tournament}; }
};

struct Ranked {
    std::int64_t player = 0;
    RankScore score;
    std::int64_t seq = 0;    // when the score was reached; earlier wins ties
    std::int64_t extra = 0;  // standings: the participant's best fish id
    std::string name;        // as last uploaded ("" when never told)
};

class ServerIndex {
public:
    virtual ~ServerIndex() = default;

    // --- writes (after the store committed them) ---
    // Inserts or moves a player; an equal score keeps the held sequence
    // number, so re-sending the same totals never loses a tie.
    virtual void Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra = 0) = 0;
    virtual void Remove(BoardKey key, std::int64_t player) = 0;
    virtual void SetName(std::int64_t player, const std::string& name) = 0;
    // A tournament nobody will ask about any more.
    virtual void Drop(std::int64_t tournament) = 0;
    // Writes between these reach other servers together once the store
    // committed them, or (not committed) never; memory writes made to
    // undo them come between the two as well.
    virtual void BeginBatch() {}
    virtual void EndBatch(bool /*committed*/) {}

    // --- reads ---
    virtual std::vector<Ranked> Top(BoardKey key, std::size_t n) = 0;
    struct Place {
        std::int64_t place = 0;  // 1-based; 0 when the player is not on the board
        Ranked entry;
    };
    virtual Place PlaceOf(BoardKey key, std::int64_t player) = 0;
    // True when other servers change what the reads return, so a reply
    // built from them goes stale without this server writing.
    virtual bool Shared() const { return false; }

    // --- the week's record of each species, where servers share them ---
    // A record held elsewhere is replaced only by a heavier fish; memory
    // keeps none (the server's own list is the answer then).
    virtual void SetWeeklyRecord(std::int64_t /*week*/, const StoredRecord& /*r*/) {}
    struct HeldRecord {
        StoredRecord record;
        std::string name;  // the holder's, "" when never told
    };
    // The week's records every server shares; nothing when there are none
    // to share or they cannot be read now (the caller answers from its own).
    virtual std::optional<std::vector<HeldRecord>> SharedWeeklyRecords(std::int64_t /*week*/) { return std::nullopt; }

    // --- rate limits ---
    // A bucket of `burst` requests under `key` refilled at `perSecond`:
    // takes one and returns 0, or returns the seconds until one is there.
    virtual double Take(const std::string& key, double perSecond, double burst, std::int64_t nowMs) = 0;

    // The boards a player's stored totals put them on, and the name shown
    // there: `p` is as the store has it now.
    void IndexPlayer(const StoredPlayer& p);
    // The records board alone, from what this server holds (the rest of it
    // may be behind another server's uploads).
    void IndexRecords(const StoredPlayer& p);
    // A participant's result under the tournament's rule (0 most fish,
    // 1 most weight, 2 heaviest fish), and its place on the standings.
    static std::int64_t ValueOf(int rule, const StoredParticipant& p);
    void IndexParticipant(std::int64_t tournament, int rule, const StoredParticipant& p);
};

// One server's own index in memory: order-statistic trees (RankIndex) and
// token buckets.
class MemoryIndex : public ServerIndex {
public:
    void Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra = 0) override;
    void Remove(BoardKey key, std::int64_t player) override;
    void SetName(std::int64_t player, const std::string& name) override;
    void Drop(std::int64_t tournament) override;
    std::vector<Ranked> Top(BoardKey key, std::size_t n) override;
    Place PlaceOf(BoardKey key, std::int64_t player) override;
    double Take(const std::string& key, double perSecond, double burst, std::int64_t nowMs) override;

private:
    struct Standings {
        RankIndex board;
        std::unordered_map<std::int64_t, std::int64_t> extra;
    };
    Standings* Find(BoardKey key);  // under mutex_; null for an unknown tournament
    Ranked Entry(const Standings& s, const RankIndex::Entry& e) const;

    std::shared_mutex mutex_;
    Standings boards_[kPlayerBoards];
    std::unordered_map<std::int64_t, Standings> tournaments_;
    std::unordered_map<std::int64_t, std::string> names_;

    struct Bucket {
        double tokens = 0;
        std::int64_t ms = 0;
    };
    static constexpr int kStripes = 64;
    struct Stripe {
        std::mutex m;
        std::unordered_map<std::string, Bucket> buckets;
    };
    Stripe stripes_[kStripes];
};

// What a shared index is rebuilt from: the store's players and the
// standings of its latest tournaments. False when the store could not be
// read whole (the rebuild waits for it then).
struct IndexSource {
    struct Tournament {
        StoredTournament info;
        std::vector<StoredParticipant> participants;
    };
    std::vector<StoredPlayer> players;
    std::vector<Tournament> tournaments;
    std::int64_t week = 0;  // the week now, and its species records
    std::vector<StoredRecord> weekly;
};
using ReadIndexSource = std::function<bool(IndexSource*)>;

// The index `options` ask for: Redis for --redis, else memory. Nothing
// (with the reason in *error) for an unreadable --redis address. Log lines
// go to `log`; Redis errors are counted in `metrics`.
std::unique_ptr<ServerIndex> OpenServerIndex(const ServerOptions& options, ReadIndexSource source,
                                             ServerMetrics* metrics, std::function<void(const std::string&)> log,
                                             std::string* error);

}  // namespace rw::server
