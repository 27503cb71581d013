/*
 * Decides which boards a player or participant belongs on, and keeps those boards and the rate
 * limits in memory. The Index... methods turn stored rows into Set and Remove calls, so they work
 * the same over either kind of index. In MemoryIndex the boards, standings and names share one
 * reader-writer lock, while the rate-limit buckets have locks of their own and never wait for a
 * ranking. OpenServerIndex picks the implementation from the options.
 */
#include "server/ServerIndex.h"

#include <algorithm>

#include "server/RedisIndex.h"
#include "server/ServerOptions.h"

namespace rw::server {

// A total that is back at zero takes the player off that board, so calling this again after an
// undo also corrects the index. The world board differs: an unsaved player is not added, but is
// not removed either.
void ServerIndex::IndexPlayer(const StoredPlayer& p) {
    auto put = [&](Board b, bool on, RankScore score, std::int64_t seq) {
        if (on) Set(BoardKey::Of(b), p.id, score, seq);
        else Remove(BoardKey::Of(b), p.id);
    };
    SetName(p.id, p.name);
    if (p.saved) Set(BoardKey::Of(Board::World), p.id, {p.level, p.awards, p.totalCentiKg}, p.worldSeq);
    put(Board::Fishes, p.totalFish > 0, {p.totalFish, 0, 0}, p.fishSeq);
    put(Board::Weight, p.totalCentiKg > 0, {p.totalCentiKg, 0, 0}, p.weightSeq);
    IndexRecords(p);
}

void ServerIndex::IndexRecords(const StoredPlayer& p) {
    if (p.records > 0) Set(BoardKey::Of(Board::Records), p.id, {p.records, 0, 0}, p.recordsSeq);
    else Remove(BoardKey::Of(Board::Records), p.id);
}

// Rules other than 0 and 1 are ranked by heaviest fish.
std::int64_t ServerIndex::ValueOf(int rule, const StoredParticipant& p) {
    switch (rule) {
        case 0: return p.fishCount;
        case 1: return p.totalCentiKg;
        default: return p.bestCentiKg;
    }
}

void ServerIndex::IndexParticipant(std::int64_t tournament, int rule, const StoredParticipant& p) {
    // A participant without a result has no place.
    const std::int64_t v = ValueOf(rule, p);
    if (v > 0) Set(BoardKey::Standings(tournament), p.playerId, {v, 0, 0}, p.seq, p.bestFish);
    else Remove(BoardKey::Standings(tournament), p.playerId);
}

// ------------------------------------------------------------------ memory

MemoryIndex::Standings* MemoryIndex::Find(BoardKey key) {
    // Tournament 0 means a player board, so real tournament ids must not be 0. The lookup below
    // does not insert, which lets readers use it under a shared lock.
    if (key.tournament == 0) return &boards_[int(key.board)];
    auto it = tournaments_.find(key.tournament);
    return it == tournaments_.end() ? nullptr : &it->second;
}

void MemoryIndex::Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra) {
    std::unique_lock lock(mutex_);
    // Unlike Find, this creates a tournament's standings on the first result, so it needs the
    // exclusive lock.
    Standings& s = key.tournament == 0 ? boards_[int(key.board)] : tournaments_[key.tournament];
    s.board.Set(player, score, seq);
    if (key.tournament != 0) s.extra[player] = extra;
}

void MemoryIndex::Remove(BoardKey key, std::int64_t player) {
    std::unique_lock lock(mutex_);
    if (Standings* s = Find(key)) {
        s->board.Remove(player);
        s->extra.erase(player);
    }
}

void MemoryIndex::SetName(std::int64_t player, const std::string& name) {
    std::unique_lock lock(mutex_);
    names_[player] = name;
}

void MemoryIndex::Drop(std::int64_t tournament) {
    std::unique_lock lock(mutex_);
    tournaments_.erase(tournament);
}

// Call with mutex_ held, since it reads names_ and the standings. A player without a stored name
// or extra gets "" and 0.
Ranked MemoryIndex::Entry(const Standings& s, const RankIndex::Entry& e) const {
    Ranked r{e.player, e.score, e.seq, 0, {}};
    if (auto x = s.extra.find(e.player); x != s.extra.end()) r.extra = x->second;
    if (auto n = names_.find(e.player); n != names_.end()) r.name = n->second;
    return r;
}

std::vector<Ranked> MemoryIndex::Top(BoardKey key, std::size_t n) {
    std::shared_lock lock(mutex_);
    std::vector<Ranked> out;
    const Standings* s = Find(key);
    if (!s) return out;
    for (const auto& e : s->board.Top(n)) out.push_back(Entry(*s, e));
    return out;
}

ServerIndex::Place MemoryIndex::PlaceOf(BoardKey key, std::int64_t player) {
    std::shared_lock lock(mutex_);
    const Standings* s = Find(key);
    const RankIndex::Entry* e = s ? s->board.Find(player) : nullptr;
    // The default Place has place 0, which means not ranked; an unknown tournament ends here too.
    if (!e) return {};
    return {s->board.PlaceOf(player), Entry(*s, *e)};
}

// A token bucket per key, with the keys spread over stripes so that requests for different keys
// seldom wait for one another. A rate of 0 or less means no limit.
double MemoryIndex::Take(const std::string& key, double perSecond, double burst, std::int64_t nowMs) {
    if (perSecond <= 0) return 0;
    Stripe& st = stripes_[std::hash<std::string>{}(key) % kStripes];
    std::lock_guard g(st.m);
    auto refilled = [&](const Bucket& b) {
        // Elapsed time is cut off at zero, so a clock that steps back takes no tokens away. At 10
        // per second and a burst of 40, 5 tokens after 500 ms become 10, and a long pause stops at
        // 40.
        return std::min(burst, b.tokens + std::max<std::int64_t>(0, nowMs - b.ms) / 1000.0 * perSecond);
    };
    // Past ~1.5 million keys forget the buckets that are full again: a full
    // bucket and no bucket answer alike, so nothing a client could notice.
    if (st.buckets.size() > 24000)
        std::erase_if(st.buckets, [&](const auto& kv) { return refilled(kv.second) >= burst; });
    // Adds a full bucket for a new key and leaves a held one as it is. This comes after the
    // clean-up, which could otherwise erase the entry the iterator points to.
    auto [it, fresh] = st.buckets.try_emplace(key, Bucket{burst, nowMs});
    Bucket& b = it->second;
    b.tokens = refilled(b);
    // Never moves back, or the same stretch of time would be refilled twice.
    b.ms = std::max(b.ms, nowMs);
    // A refused request takes nothing but keeps what was refilled: with 0.5 tokens at 10 per
    // second the answer is 0.05 seconds.
    if (b.tokens < 1) return (1 - b.tokens) / perSecond;
    b.tokens -= 1;
    return 0;
}

// -------------------------------------------------------------------- open

std::unique_ptr<ServerIndex> OpenServerIndex(const ServerOptions& options, ReadIndexSource source,
                                             ServerMetrics* metrics, std::function<void(const std::string&)> log,
                                             std::string* error) {
    if (options.redisUrl.empty()) return std::make_unique<MemoryIndex>();
    auto url = ParseRedisUrl(options.redisUrl, error);
    // ParseRedisUrl has been given `error` for the reason. There is no fall-back to memory here,
    // so a mistyped address is not silently ignored.
    if (!url) return nullptr;
    return std::make_unique<RedisIndex>(*url, std::move(source), metrics, std::move(log));
}

}  // namespace rw::server
