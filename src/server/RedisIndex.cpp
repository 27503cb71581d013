#include "server/RedisIndex.h"

#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "server/ServerMetrics.h"

namespace rw::server {

namespace {

const std::string kPrefix = "rw:";
const std::string kEpochKey = kPrefix + "epoch";
const std::string kRebuildKey = kPrefix + "rebuild";
const std::string kNamesKey = kPrefix + "name";
constexpr std::size_t kScoreChars = 48;  // three scores of 16 hex digits lead every member
constexpr std::int64_t kSeqTop = 0x7fffffffffffffff;
constexpr double kReadTimeout = 0.25;   // a request waits at most this for Redis, then uses memory
constexpr double kWorkerTimeout = 5;    // the worker's pipelines, rebuilds included
constexpr auto kCheckEvery = std::chrono::milliseconds(200);
constexpr std::size_t kMaxQueued = 1 << 20;  // past this, drop and rebuild rather than grow
constexpr std::size_t kRebuildChunk = 500;   // members per rebuild call

// Moves each (player, member) pair of ARGV onto the board unless the held
// member of that player has a score at least as high (equal keeps the
// earlier sequence number; lower means this write is the older one). The
// players of one call are distinct; the board changes in three calls
// whatever the number of pairs (a rebuild sends hundreds at once).
const char* kSetScript = R"lua(
local n = tonumber(ARGV[1])
local gone, added, held = {}, {}, {}
for i = 2, #ARGV, 2 do
  local player, member = ARGV[i], ARGV[i + 1]
  local old = redis.call('HGET', KEYS[2], player)
  if not old or string.sub(old, 1, n) < string.sub(member, 1, n) then
    if old then gone[#gone + 1] = old end
    added[#added + 1] = 0
    added[#added + 1] = member
    held[#held + 1] = player
    held[#held + 1] = member
  end
end
if #gone > 0 then redis.call('ZREM', KEYS[1], unpack(gone)) end
if #added > 0 then
  redis.call('ZADD', KEYS[1], unpack(added))
  redis.call('HSET', KEYS[2], unpack(held))
end
return #held / 2
)lua";

const char* kTopScript = R"lua(
local m = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)
local out = {}
for i = 1, #m do
  out[2 * i - 1] = m[i]
  out[2 * i] = redis.call('HGET', KEYS[2], string.match(m[i], ':(%d+):')) or ''
end
return out
)lua";

// {place, member, name}, or {0} off the board.
const char* kPlaceScript = R"lua(
local m = redis.call('HGET', KEYS[2], ARGV[1])
if not m then return {0} end
local r = redis.call('ZREVRANK', KEYS[1], m)
if not r then return {0} end
return {r + 1, m, redis.call('HGET', KEYS[3], ARGV[1]) or ''}
)lua";

// A token bucket: the seconds to wait as text (0: taken). Forgotten once it
// would be full again.
const char* kTakeScript = R"lua(
local now, rate, burst = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
local v = redis.call('HMGET', KEYS[1], 't', 'ms')
local t = tonumber(v[1]) or burst
local ms = tonumber(v[2]) or now
t = math.min(burst, t + math.max(0, now - ms) / 1000 * rate)
if ms > now then now = ms end
local wait = 0
if t < 1 then wait = (1 - t) / rate else t = t - 1 end
redis.call('HSET', KEYS[1], 't', string.format('%.17g', t), 'ms', string.format('%d', now))
redis.call('PEXPIRE', KEYS[1], string.format('%d', math.ceil(burst / rate * 1000) + 1000))
return string.format('%.17g', wait)
)lua";

// Each ARGV pair (fish, "<centikg hex16><inverted seq hex16>:player")
// replaces the held record only when heavier; the week is kept 15 days.
const char* kRecordScript = R"lua(
for i = 1, #ARGV, 2 do
  local old = redis.call('HGET', KEYS[1], ARGV[i])
  if not old or string.sub(old, 1, 16) < string.sub(ARGV[i + 1], 1, 16) then
    redis.call('HSET', KEYS[1], ARGV[i], ARGV[i + 1])
  end
end
redis.call('EXPIRE', KEYS[1], 1296000)
return 0
)lua";

// The week's records: fish, record, holder's name, ...
const char* kRecordsScript = R"lua(
local all = redis.call('HGETALL', KEYS[1])
local out = {}
for i = 1, #all, 2 do
  out[#out + 1] = all[i]
  out[#out + 1] = all[i + 1]
  out[#out + 1] = redis.call('HGET', KEYS[2], string.match(all[i + 1], ':(%d+)$')) or ''
end
return out
)lua";

std::string WeekKey(std::int64_t week) { return "rw:weekly:" + std::to_string(week); }

// Ends a rebuild: the marker is set, the lock given back if still ours.
const char* kFinishScript = R"lua(
redis.call('SET', KEYS[1], ARGV[1])
if redis.call('GET', KEYS[2]) == ARGV[2] then redis.call('DEL', KEYS[2]) end
return 1
)lua";

std::string BoardName(BoardKey key) {
    if (key.tournament != 0) return "t" + std::to_string(key.tournament);
    static const char* kNames[kPlayerBoards] = {"world", "fishes", "weight", "records"};
    return kNames[int(key.board)];
}
std::string ZKey(BoardKey key) { return kPrefix + "board:" + BoardName(key); }
std::string HKey(BoardKey key) { return kPrefix + "member:" + BoardName(key); }

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RandomHex() {
    unsigned char raw[8] = {};
    if (getrandom(raw, sizeof raw, 0) != ssize_t(sizeof raw)) {
        const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
        std::copy_n(reinterpret_cast<const unsigned char*>(&t), sizeof raw, raw);
    }
    char out[17];
    for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02x", raw[i]);
    return out;
}

// "<wall ms when the rebuild began>-<random>"
std::int64_t EpochStartMs(const std::string& epoch) {
    std::int64_t ms = 0;
    std::from_chars(epoch.data(), epoch.data() + epoch.size(), ms);
    return ms;
}

void Hex16(std::string* out, std::int64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::max<std::int64_t>(0, v)));
    out->append(buf, 16);
}

bool ReadHex16(const std::string& s, std::size_t at, std::int64_t* v) {
    unsigned long long x = 0;
    auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + 16, x, 16);
    if (ec != std::errc() || p != s.data() + at + 16 || x > std::uint64_t(kSeqTop)) return false;
    *v = std::int64_t(x);
    return true;
}

}  // namespace

namespace {
std::string RecordOf(const StoredRecord& r) {
    std::string m;
    Hex16(&m, r.centiKg);
    Hex16(&m, kSeqTop - std::clamp<std::int64_t>(r.seq, 0, kSeqTop));
    return m + ':' + std::to_string(r.playerId);
}
bool ParseRecord(const std::string& fish, const std::string& m, StoredRecord* out) {
    std::int64_t inv = 0;
    if (m.size() < 34 || m[32] != ':' || !ReadHex16(m, 0, &out->centiKg) || !ReadHex16(m, 16, &inv)) return false;
    out->seq = kSeqTop - inv;
    auto [p, ec] = std::from_chars(m.data() + 33, m.data() + m.size(), out->playerId);
    auto [q, ec2] = std::from_chars(fish.data(), fish.data() + fish.size(), out->fishId);
    return ec == std::errc() && p == m.data() + m.size() && ec2 == std::errc() && q == fish.data() + fish.size() &&
           out->fishId >= 0;
}
}  // namespace

std::string RedisIndex::MemberOf(std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra) {
    std::string m;
    m.reserve(96);
    Hex16(&m, score.primary);
    Hex16(&m, score.secondary);
    Hex16(&m, score.tertiary);
    Hex16(&m, kSeqTop - std::clamp<std::int64_t>(seq, 0, kSeqTop));
    m += ':' + std::to_string(player) + ':' + std::to_string(extra);
    return m;
}

bool RedisIndex::ParseMember(const std::string& m, Ranked* out) {
    if (m.size() < kScoreChars + 20 || m[kScoreChars + 16] != ':') return false;
    std::int64_t inv = 0;
    if (!ReadHex16(m, 0, &out->score.primary) || !ReadHex16(m, 16, &out->score.secondary) ||
        !ReadHex16(m, 32, &out->score.tertiary) || !ReadHex16(m, 48, &inv))
        return false;
    out->seq = kSeqTop - inv;
    const char* p = m.data() + kScoreChars + 17;
    const char* end = m.data() + m.size();
    auto [q, ec] = std::from_chars(p, end, out->player);
    if (ec != std::errc() || q == end || *q != ':') return false;
    auto [r, ec2] = std::from_chars(q + 1, end, out->extra);
    return ec2 == std::errc() && r == end;
}

RedisIndex::RedisIndex(RedisUrl url, ReadIndexSource source, ServerMetrics* metrics,
                       std::function<void(const std::string&)> log)
    : url_(std::move(url)), source_(std::move(source)), metrics_(metrics), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string&) {};
    // What this server's last run wrote may not have reached Redis (it was
    // killed with writes queued): the index is trusted only once rebuilt
    // after this start.
    lostSinceMs_ = WallMs();
    SetReady(false);
    worker_ = std::thread([this] { Work(); });
}

RedisIndex::~RedisIndex() {
    {
        std::lock_guard q(queueMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void RedisIndex::SetReady(bool ready) {
    ready_.store(ready);
    if (metrics_) metrics_->SetRedisInUse(ready);
}

void RedisIndex::CountError() {
    if (metrics_) metrics_->CountRedisError();
}

// ------------------------------------------------------------------ writes

void RedisIndex::Enqueue(RedisCommand command) {
    {
        std::lock_guard q(queueMutex_);
        (batchDepth_ > 0 ? batch_ : queue_).push_back(std::move(command));
    }
    wake_.notify_one();
}

void RedisIndex::Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra) {
    local_.Set(key, player, score, seq, extra);
    Enqueue({"EVAL", kSetScript, "2", ZKey(key), HKey(key), std::to_string(kScoreChars), std::to_string(player),
             MemberOf(player, score, seq, extra)});
}

// Scores only grow, so a removal is either memory undoing a write the
// store refused (which never reached Redis) or a view behind another
// server's (a player this server last saw at 0): neither may reach Redis.
void RedisIndex::Remove(BoardKey key, std::int64_t player) { local_.Remove(key, player); }

void RedisIndex::SetName(std::int64_t player, const std::string& name) {
    local_.SetName(player, name);
    Enqueue({"HSET", kNamesKey, std::to_string(player), name});
}

void RedisIndex::Drop(std::int64_t tournament) {
    local_.Drop(tournament);
    const BoardKey key = BoardKey::Standings(tournament);
    Enqueue({"DEL", ZKey(key), HKey(key)});
}

void RedisIndex::BeginBatch() {
    std::lock_guard q(queueMutex_);
    ++batchDepth_;
}

void RedisIndex::EndBatch(bool committed) {
    {
        std::lock_guard q(queueMutex_);
        if (--batchDepth_ > 0) return;
        if (committed) queue_.insert(queue_.end(), std::make_move_iterator(batch_.begin()),
                                     std::make_move_iterator(batch_.end()));
        batch_.clear();
    }
    wake_.notify_one();
}

// ------------------------------------------------------------------- reads

std::unique_ptr<RedisConnection> RedisIndex::Borrow() {
    {
        std::lock_guard g(poolMutex_);
        if (!pool_.empty()) {
            auto c = std::move(pool_.back());
            pool_.pop_back();
            return c;
        }
    }
    std::string error;
    return RedisConnection::Open(url_, kReadTimeout, &error);
}

void RedisIndex::Return(std::unique_ptr<RedisConnection> c) {
    if (!c || c->Broken()) return;
    std::lock_guard g(poolMutex_);
    if (pool_.size() < 64) pool_.push_back(std::move(c));
}

// Runs one read on a pooled connection; false (the caller answers from
// memory) when Redis is not in step or does not answer.
template <class Fn>
bool RedisIndex::Read(const RedisCommand& command, Fn&& use) {
    if (!ready_.load()) return false;
    auto c = Borrow();
    std::optional<RedisReply> r;
    if (c) r = c->Run(command);
    Return(std::move(c));
    if (r && !r->IsError() && use(*r)) return true;
    CountError();
    // Memory answers until the worker has seen Redis whole again.
    SetReady(false);
    checkSoon_.store(true);
    wake_.notify_one();
    return false;
}

std::vector<Ranked> RedisIndex::Top(BoardKey key, std::size_t n) {
    std::vector<Ranked> out;
    const bool ok = Read({"EVAL", kTopScript, "2", ZKey(key), kNamesKey, std::to_string(n)}, [&](const RedisReply& r) {
        if (r.kind != RedisReply::Kind::Array || r.items.size() % 2 != 0) return false;
        for (std::size_t i = 0; i + 1 < r.items.size(); i += 2) {
            Ranked e;
            if (!ParseMember(r.items[i].text, &e)) return false;
            e.name = r.items[i + 1].text;
            out.push_back(std::move(e));
        }
        return true;
    });
    if (ok) return out;
    return local_.Top(key, n);
}

ServerIndex::Place RedisIndex::PlaceOf(BoardKey key, std::int64_t player) {
    Place out;
    const bool ok = Read({"EVAL", kPlaceScript, "3", ZKey(key), HKey(key), kNamesKey, std::to_string(player)},
                         [&](const RedisReply& r) {
                             if (r.kind != RedisReply::Kind::Array || r.items.empty()) return false;
                             out.place = r.items[0].integer;
                             if (out.place == 0) return true;
                             if (r.items.size() != 3 || !ParseMember(r.items[1].text, &out.entry)) return false;
                             out.entry.name = r.items[2].text;
                             return true;
                         });
    if (ok) return out;
    return local_.PlaceOf(key, player);
}

double RedisIndex::Take(const std::string& key, double perSecond, double burst, std::int64_t nowMs) {
    if (perSecond <= 0) return 0;
    double wait = 0;
    char rate[32], cap[32];
    std::snprintf(rate, sizeof rate, "%.17g", perSecond);
    std::snprintf(cap, sizeof cap, "%.17g", burst);
    const bool ok = Read({"EVAL", kTakeScript, "1", kPrefix + "rate:" + key, std::to_string(nowMs), rate, cap},
                         [&](const RedisReply& r) {
                             if (r.kind != RedisReply::Kind::Text) return false;
                             auto [p, ec] = std::from_chars(r.text.data(), r.text.data() + r.text.size(), wait);
                             return ec == std::errc() && wait >= 0;
                         });
    if (ok) return wait;
    return local_.Take(key, perSecond, burst, nowMs);
}

void RedisIndex::SetWeeklyRecord(std::int64_t week, const StoredRecord& r) {
    Enqueue({"EVAL", kRecordScript, "1", WeekKey(week), std::to_string(r.fishId), RecordOf(r)});
}

std::optional<std::vector<ServerIndex::HeldRecord>> RedisIndex::SharedWeeklyRecords(std::int64_t week) {
    std::vector<HeldRecord> out;
    const bool ok = Read({"EVAL", kRecordsScript, "2", WeekKey(week), kNamesKey}, [&](const RedisReply& r) {
        if (r.kind != RedisReply::Kind::Array || r.items.size() % 3 != 0) return false;
        for (std::size_t i = 0; i + 2 < r.items.size(); i += 3) {
            HeldRecord h;
            if (!ParseRecord(r.items[i].text, r.items[i + 1].text, &h.record)) return false;
            h.name = r.items[i + 2].text;
            out.push_back(std::move(h));
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

// ------------------------------------------------------------------ worker

void RedisIndex::Lost(std::string why) {  // by value: it may be the connection's own text
    CountError();
    SetReady(false);
    conn_.reset();
    if (lostSinceMs_ == 0) lostSinceMs_ = WallMs();
    if (!down_) {
        down_ = true;
        log_("redis " + url_.Describe() + " is away (" + why +
             "): rankings and rate limits come from this server's memory until it is back");
    }
}

bool RedisIndex::Deliver(std::vector<RedisCommand>* commands) {
    if (commands->empty()) return true;
    auto replies = conn_->Pipeline(*commands);
    commands->clear();
    if (!replies) {
        Lost(conn_->LastError());
        return false;
    }
    for (const auto& r : *replies) {
        if (!r.IsError()) continue;
        // Refused (out of memory, a key of another kind): Redis no longer
        // holds what the store does.
        Lost("refused a write: " + r.text.substr(0, 120));
        return false;
    }
    return true;
}

void RedisIndex::Work() {
    auto lastCheck = std::chrono::steady_clock::now() - kCheckEvery;
    std::vector<RedisCommand> sending;
    while (true) {
        {
            std::unique_lock q(queueMutex_);
            wake_.wait_for(q, kCheckEvery, [&] { return stop_ || !queue_.empty() || checkSoon_.load(); });
            sending.swap(queue_);
            if (stop_ && sending.empty()) break;
        }
        const bool stopping = [&] {
            std::lock_guard q(queueMutex_);
            return stop_;
        }();
        if (!conn_) {
            std::string error;
            conn_ = RedisConnection::Open(url_, kWorkerTimeout, &error);
            if (!conn_) {
                // What could not be sent is in the store: the rebuild brings it.
                // Each failed attempt counts, so the error count climbs while
                // Redis is away.
                if (!sending.empty() || !down_) Lost(error);
                else CountError();
                sending.clear();
                if (stopping) break;
                std::this_thread::sleep_for(kCheckEvery);
                continue;
            }
        }
        if (sending.size() > kMaxQueued) {
            Lost("more than " + std::to_string(kMaxQueued) + " writes waiting");
            sending.clear();
            continue;
        }
        if (!Deliver(&sending)) continue;
        if (stopping) break;
        const auto now = std::chrono::steady_clock::now();
        if (checkSoon_.exchange(false) || now - lastCheck >= kCheckEvery) {
            lastCheck = now;
            Check();
        }
    }
}

// Whether Redis holds everything this server wrote: the marker is there,
// and any write this server could not deliver is older than the rebuild
// that made the marker.
void RedisIndex::Check() {
    auto r = conn_->Run({"GET", kEpochKey});
    if (!r || r->IsError()) return Lost(r ? r->text : conn_->LastError());
    bool whole = false;
    if (r->kind == RedisReply::Kind::Text) {
        if (r->text != epoch_ && lostSinceMs_ != 0 && EpochStartMs(r->text) > lostSinceMs_) lostSinceMs_ = 0;
        epoch_ = r->text;
        whole = lostSinceMs_ == 0;
    }
    if (!whole) whole = Rebuild();
    if (whole && down_) {
        down_ = false;
        log_("redis " + url_.Describe() + " is back: rankings and rate limits shared again");
    }
    SetReady(whole);
}

// The store's players and latest standings into Redis, by one server at a
// time (a lock key that expires should that server die meanwhile).
bool RedisIndex::Rebuild() {
    const auto started = std::chrono::steady_clock::now();
    const std::string me = RandomHex();
    auto lock = conn_->Run({"SET", kRebuildKey, me, "NX", "PX", "30000"});
    if (!lock || lock->IsError()) {
        Lost(lock ? lock->text : conn_->LastError());
        return false;
    }
    if (lock->kind == RedisReply::Kind::Nil) return false;  // another server is at it; its marker will do
    const std::string epoch = std::to_string(WallMs()) + "-" + me;
    IndexSource source;
    if (!source_ || !source_(&source)) {
        conn_->Run({"DEL", kRebuildKey});
        return false;  // the store is away too; try again on the next check
    }
    std::vector<RedisCommand> commands;
    std::size_t members = 0;
    auto flushBoard = [&](BoardKey key, std::vector<std::pair<std::int64_t, std::string>>& pairs) {
        for (std::size_t i = 0; i < pairs.size(); i += kRebuildChunk) {
            RedisCommand c = {"EVAL", kSetScript, "2", ZKey(key), HKey(key), std::to_string(kScoreChars)};
            for (std::size_t j = i; j < std::min(pairs.size(), i + kRebuildChunk); ++j) {
                c.push_back(std::to_string(pairs[j].first));
                c.push_back(std::move(pairs[j].second));
            }
            commands.push_back(std::move(c));
        }
        members += pairs.size();
        pairs.clear();
    };
    // The same rules as the server's own index, collected per board.
    struct Collect : ServerIndex {
        std::vector<std::pair<std::int64_t, std::string>> boards[kPlayerBoards], standings;
        std::vector<std::pair<std::int64_t, std::string>> names;
        void Set(BoardKey key, std::int64_t player, RankScore score, std::int64_t seq, std::int64_t extra) override {
            (key.tournament ? standings : boards[int(key.board)]).emplace_back(player, MemberOf(player, score, seq, extra));
        }
        void Remove(BoardKey, std::int64_t) override {}
        void SetName(std::int64_t player, const std::string& name) override { names.emplace_back(player, name); }
        void Drop(std::int64_t) override {}
        std::vector<Ranked> Top(BoardKey, std::size_t) override { return {}; }
        Place PlaceOf(BoardKey, std::int64_t) override { return {}; }
        double Take(const std::string&, double, double, std::int64_t) override { return 0; }
    } collect;
    for (const auto& p : source.players) collect.IndexPlayer(p);
    for (int b = 0; b < kPlayerBoards; ++b) flushBoard(BoardKey::Of(Board(b)), collect.boards[b]);
    for (std::size_t i = 0; i < collect.names.size(); i += kRebuildChunk) {
        RedisCommand c = {"HSET", kNamesKey};
        for (std::size_t j = i; j < std::min(collect.names.size(), i + kRebuildChunk); ++j) {
            c.push_back(std::to_string(collect.names[j].first));
            c.push_back(std::move(collect.names[j].second));
        }
        commands.push_back(std::move(c));
    }
    for (const auto& t : source.tournaments) {
        for (const auto& p : t.participants) collect.IndexParticipant(t.info.id, t.info.rule, p);
        flushBoard(BoardKey::Standings(t.info.id), collect.standings);
    }
    if (!source.weekly.empty()) {
        RedisCommand c = {"EVAL", kRecordScript, "1", WeekKey(source.week)};
        for (const auto& r : source.weekly) {
            c.push_back(std::to_string(r.fishId));
            c.push_back(RecordOf(r));
        }
        commands.push_back(std::move(c));
    }
    commands.push_back({"EVAL", kFinishScript, "2", kEpochKey, kRebuildKey, epoch, me});
    if (!Deliver(&commands)) return false;
    epoch_ = epoch;
    lostSinceMs_ = 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log_("redis " + url_.Describe() + " rebuilt from the store: " + std::to_string(source.players.size()) +
         " players, " + std::to_string(members) + " board entries, " + std::to_string(ms.count()) + " ms");
    return true;
}

}  // namespace rw::server
