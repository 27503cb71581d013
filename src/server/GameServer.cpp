/*
 * Answers the game's form requests from memory, backed by a store and a ranking index. ServeNow
 * checks form, token and rate, then calls a handler; fish uploads come back as deferred writes,
 * which one writer thread applies in batches, while the rest are answered at once. The store is
 * written under writeMutex_, and a thread that needs both locks takes it before stateMutex_.
 * Rankings are cached as text until a change marks them dirty, and Tick moves the tournament
 * schedule on when requests arrive. Open has to succeed before requests are served.
 */
#include "server/GameServer.h"

#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <future>

#include <nlohmann/json.hpp>

#include "server/FormBody.h"
#include "server/Protocol.h"

namespace rw::server {

using nlohmann::json;

std::int64_t SystemClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Pays nothing for a place outside 1 to 3 or an empty pool. Fractions are dropped, so the shares
// need not add up to the pool: 333 pays out 332. The volatile product forces the value down to
// float before the cast, where extra precision could change the result.
std::int64_t PrizeShare(std::int64_t pool, int place) {
    static constexpr float kShare[3] = {0.7f, 0.2f, 0.1f};
    if (place < 1 || place > 3 || pool <= 0) return 0;
    // Single precision on purpose: the game computes its shares this way and
    // both must agree to the coin (333 pays 233, 66, 33).
    volatile float product = static_cast<float>(pool) * kShare[place - 1];
    return static_cast<std::int64_t>(product);
}

// Weeks run from Monday to Sunday in UTC. Day 0 gives 3 / 7 = week 0, and Monday 5 January 1970,
// day 4, gives 7 / 7 = week 1. Both divisions are adjusted below zero to round down, since C++
// rounds toward zero: -1 ms is day -1 and still week 0.
std::int64_t WeekOf(std::int64_t ms) {
    std::int64_t day = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    std::int64_t d = day + 3;  // 1970-01-01 was a Thursday
    return d >= 0 ? d / 7 : (d - 6) / 7;
}

namespace {

// Up to 2^53 a double holds each integer exactly, so an id survives a JSON reader that keeps
// numbers as doubles. The same bound limits tournament ids.
constexpr std::int64_t kMaxPlayerId = (std::int64_t(1) << 53);
constexpr std::size_t kTopN = 100;
constexpr std::size_t kMaxNameBytes = 4 * protocol::kNameMaxChars;
// Upload bounds: a catch needs a cast (1 s) and a bite (3 s at the
// earliest); a few fish of slack absorb clock and batching differences.
constexpr std::int64_t kMinSecondsPerFish = 4;
constexpr std::int64_t kFishSlack = 10;

enum class Op {
    CheckFishRecord,
    AddTournamentFish,
    TournamentStarted,
    CurrentTournament,
    JoinTournament,
    WorldRanking,
    FishesRanking,
    FishesWeight,
    WeeklyRecords,
    TotalRecords,
    Save,
    Register,
    GetPrizes,
    Unknown
};
using protocol::ReplyForm;

// The server's handler of each operation the protocol names.
Op OpOf(std::string_view query) {
    namespace o = protocol::op;
    // A new operation needs a line here and a case in ServeNow's switch. An operation the protocol
    // knows but this table lacks maps to Unknown and gets an empty reply.
    static const std::pair<std::string_view, Op> kOps[] = {
        {o::kCheckFishRecord, Op::CheckFishRecord}, {o::kAddTournamentFish, Op::AddTournamentFish},
        {o::kTournamentStarted, Op::TournamentStarted}, {o::kCurrentTournament, Op::CurrentTournament},
        {o::kJoinTournament, Op::JoinTournament}, {o::kWorldRanking, Op::WorldRanking},
        {o::kFishesRanking, Op::FishesRanking}, {o::kFishesWeight, Op::FishesWeight},
        {o::kWeeklyRecords, Op::WeeklyRecords}, {o::kTotalRecords, Op::TotalRecords},
        {o::kSave, Op::Save}, {o::kRegister, Op::Register}, {o::kGetPrizes, Op::GetPrizes}};
    for (const auto& [name, op] : kOps)
        if (name == query) return op;
    return Op::Unknown;
}

// Word replies end in a line feed and other replies do not, which is why Finish compares an error
// body in both forms.
std::string Word(std::string_view w) { return std::string(w) + "\n"; }

// Takes exactly 64 lower-case hex digits, the length of 32 random bytes in hex. The hash covers
// the text itself, not the bytes it stands for, as Register does when it creates the token; both
// sides have to stay alike or no stored token matches any more.
std::optional<Digest256> TokenBytesToHash(std::string_view token) {
    if (token.size() != 64) return std::nullopt;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return HashToken(token);
}

// Names end up inside list replies and rich-text labels on other players'
// screens: the shared rule keeps separators, tags and reordering marks out.
bool IsAcceptableName(std::string_view name) { return !protocol::CleanPlayerName(name).empty() && name.size() <= kMaxNameBytes; }

// An empty country passes, since all_of is true for no characters.
bool IsAcceptableCountry(std::string_view c) {
    if (c.size() > 8) return false;
    return std::all_of(c.begin(), c.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-';
    });
}

// Keeps empty parts: an empty text gives one empty part and "1;" gives two. Save relies on this,
// because ParseInteger refuses the empty part and a stray separator makes the upload fail. The
// parts are views into s, which has to outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = s.find(sep, pos);
        if (end == std::string_view::npos) {
            out.push_back(s.substr(pos));
            return out;
        }
        out.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
}

// A stored float of the profile written as shortest text: plain or with an
// exponent, "." or "," as the decimal mark.
std::optional<std::int64_t> ParseFloatCentiKg(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::string t(text);
    std::replace(t.begin(), t.end(), ',', '.');
    if (t[0] == '-' || t[0] == '+') return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also reads "inf" and "nan", hence the finite check. Text left over after the
    // number is refused, so "1,5,2" fails once the commas are dots. The cap of 1e12 keeps the
    // product at 1e14, well inside 64 bits; "1.5E3" gives 150000.
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v) || v < 0 || v > 1e12) return std::nullopt;
    return std::llround(v * 100.0);
}

}  // namespace

GameServer::GameServer(ServerOptions options, ServerCatalogue catalogue, ServerClock clock, LogSink log)
    : options_(std::move(options)), catalogue_(std::move(catalogue)), clock_(std::move(clock)), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // The given clock moves into a wrapper that adds the test shift, so the rest of the server
    // reads a single clock_ in both modes. The wrapper holds this, which ties it to the object's
    // address.
    if (options_.testClock) clock_ = [inner = std::move(clock_), this] { return inner() + clockShiftMs_.load(); };
}

// Works under the test clock alone and refuses to go back, since deadlines and weeks are computed
// from a clock that moves on. Tick runs at once, so a tournament that the jump has ended is
// settled before the call returns, if the store accepts it.
bool GameServer::AdvanceClock(std::int64_t ms) {
    if (!options_.testClock || ms < 0) return false;
    clockShiftMs_ += ms;
    Tick();
    return true;
}

GameServer::~GameServer() {
    {
        // The flag is set under the queue's mutex, so the writer cannot miss it between testing
        // its condition and going to sleep. WriteBatches leaves its loop only with an empty queue,
        // so the join below waits until the queued writes are answered.
        std::lock_guard q(batchMutex_);
        writerStop_ = true;
    }
    batchWake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

namespace {
// The request a worker is answering, for its log lines.
thread_local std::string_view tRequestId;
}  // namespace

void GameServer::Log(const std::string& line) {
    // Plain mode hands the line on unchanged. JSON mode adds the UTC time and, while a request is
    // being answered on this thread, its id. The time comes from the system clock rather than
    // clock_, so a shifted test clock does not show in the log.
    if (!options_.jsonLog) return log_(line);
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char when[96];
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms));
    json j = {{"time", when}, {"level", "info"}};
    if (!tRequestId.empty()) j["request"] = std::string(tRequestId);
    j["message"] = line;
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw, and a line can quote text sent by a client.
    log_(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void GameServer::Checkpoint() {
    // The first pass runs without writeMutex_, so writes can go on beside it. Only when it
    // succeeds does a second pass run with the writers held out.
    if (!store_ || !store_->Checkpoint()) return;
    std::lock_guard write(writeMutex_);
    store_->Checkpoint();
}

// Proves the store usable by reading its schema version. It waits for writeMutex_, so a batch in
// progress delays the answer.
bool GameServer::Healthy() {
    std::lock_guard write(writeMutex_);
    return store_ && store_->SchemaVersion() == ServerStore::kSchemaVersion;
}

bool GameServer::Open(std::string* error) {
    // A negative location passes, because it means that AdvanceSchedule rotates through the
    // fisheries. The error pointer is written without a check and must not be null.
    if (options_.tournamentLocation >= catalogue_.fisheries) {
        *error = "--tournament-location " + std::to_string(options_.tournamentLocation) + " is not a fishery (0.." +
                 std::to_string(catalogue_.fisheries - 1) + ")";
        return false;
    }
    store_ = OpenServerStore(options_.dbPath, options_.maxDbBytes, error);
    if (!store_) return false;
    // The index receives a reader that locks writeMutex_ itself, so it is opened before this
    // function takes that lock; the other order could leave the two waiting for each other.
    index_ = OpenServerIndex(
        options_, [this](IndexSource* out) { return ReadIndexSource(out); }, &metrics_,
        [this](const std::string& line) { Log(line); }, error);
    if (!index_) return false;
    std::lock_guard write(writeMutex_);  // a shared index may read the store from its own thread
    std::unique_lock lock(stateMutex_);
    LoadLocked();
    Log("store " + store_->Describe() + ": " + std::to_string(players_.size()) + " players, schema version " +
        std::to_string(store_->SchemaVersion()));
    // Started last, once memory is loaded. A second Open finds the thread joinable and keeps it,
    // so there is still one writer.
    if (!writer_.joinable()) writer_ = std::thread([this] { WriteBatches(); });
    return true;
}

// Rebuilds memory from the store; the caller holds both locks. Players come first and then records
// and tournaments, and every board is marked dirty at the end because cached texts may describe
// the state before.
void GameServer::LoadLocked() {
    players_.clear();
    tournaments_.clear();
    // Sequence numbers go on after the highest stored one, so changes made after a restart are
    // numbered later than those before it.
    nextSeq_ = store_->MaxSeq() + 1;
    // This server's own view only: a shared index is current already (the
    // other servers kept it) or rebuilds itself from the store.
    index_->BeginBatch();
    store_->ForEachPlayer([&](const StoredPlayer& p) {
        players_[p.id].stored = p;
        index_->IndexPlayer(p);
    });
    species_.assign(catalogue_.fish.size(), std::nullopt);
    // A stored record whose fish id is outside the catalogue is ignored instead of being written
    // past the end of the list. The weekly list below follows the same rule.
    for (const auto& r : store_->SpeciesRecords())
        if (r.fishId >= 0 && std::size_t(r.fishId) < species_.size()) species_[r.fishId] = r;
    const std::int64_t now = clock_();
    weeklyWeek_ = WeekOf(now);
    weekly_.assign(catalogue_.fish.size(), std::nullopt);
    for (const auto& r : store_->WeeklyRecords(weeklyWeek_))
        if (r.fishId >= 0 && std::size_t(r.fishId) < weekly_.size()) weekly_[r.fishId] = r;

    auto latest = store_->LatestTournaments(2);
    // tournaments_ runs from oldest to newest; the schedule, Running and CurrentTournament take
    // back() as the current one.
    std::reverse(latest.begin(), latest.end());
    for (const auto& info : latest) {
        auto t = std::make_unique<Tournament>();
        t->info = info;
        ReadParticipants(*t);
        tournaments_.push_back(std::move(t));
    }
    index_->EndBatch(false);
    const std::int64_t breakMs = std::llround(options_.tournamentBreakMinutes * 60000.0);
    // With no tournament stored, the first is due at once. Otherwise the next waits for the last
    // one's end plus the break: an end at 10:00 and a break of 5 minutes give 10:05.
    nextStartMs_ = tournaments_.empty() ? now : tournaments_.back()->info.endMs + breakMs;
    MarkAllDirty();
}

// Group commit: writes that arrive while one batch is being written wait
// and go into the next one, so one commit serves many requests. One thread
// writes every batch, back to back while writes keep coming, and answers
// each write itself right after the commit: no request thread waits on a
// batch, and none has to wake up to take the next one. Each write is
// still applied alone (a refused one is undone alone); the replies leave
// only after the batch's commit. Memory shows a batch's changes just before
// its commit (later writes of the batch build on earlier ones); each write
// leaves an undo step, and should the commit fail (a full disk) the steps
// run backwards and every write of the batch is refused. Nothing is
// reloaded, so a refusal costs no more than the write did.
void GameServer::Submit(BatchJob job) {
    {
        std::lock_guard q(batchMutex_);
        batchQueue_.push_back(std::move(job));
    }
    batchWake_.notify_one();
}

void GameServer::WriteBatches() {
    std::vector<BatchJob> jobs;
    std::vector<std::string> replies;
    std::unique_lock q(batchMutex_);
    while (true) {
        batchWake_.wait(q, [this] { return !batchQueue_.empty() || writerStop_; });
        if (batchQueue_.empty()) return;  // stopping, and every write answered
        // Takes the whole queue in one step and leaves an empty one behind. The queue's lock is
        // then released, so requests can go on adding work while this batch is written.
        jobs.swap(batchQueue_);
        writerBusy_ = true;
        q.unlock();
        replies.resize(jobs.size());
        {
            std::lock_guard write(writeMutex_);
            batchUndo_.clear();
            // If the store cannot open a batch, the writes run one by one on their own, and there
            // is nothing to commit or undo as a group.
            const bool batched = store_->BeginBatch();
            index_->BeginBatch();
            for (std::size_t i = 0; i < jobs.size(); ++i) replies[i] = jobs[i].write.run();
            const bool committed = !batched || store_->CommitBatch();
            if (!committed) {
                Log("a batch of " + std::to_string(jobs.size()) + " writes could not be committed (disk full?); refused");
                metrics_.CountStoreError();
                // The replies worked out so far announce changes that were not kept, so each is
                // replaced by its write's own error text.
                for (std::size_t i = 0; i < jobs.size(); ++i) replies[i] = jobs[i].write.error;
                std::unique_lock lock(stateMutex_);
                // Newest first, because a later step saved what an earlier write had left. After
                // two fish by one player, the second step restores the state with one fish and the
                // first the state with none. nextSeq_ is not wound back, so a refused batch leaves
                // a gap in the numbers.
                for (auto it = batchUndo_.rbegin(); it != batchUndo_.rend(); ++it) (*it)();
                MarkAllDirty();
            }
            index_->EndBatch(committed);
            batchUndo_.clear();
            batchUndo_.shrink_to_fit();
        }
        // Replies go out after writeMutex_ is released, so a slow callback delays the next batch
        // but does not keep other threads from the store.
        for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].done(std::move(replies[i]));
        jobs.clear();
        q.lock();
        writerBusy_ = false;
        if (batchQueue_.empty()) batchIdle_.notify_all();
    }
}

void GameServer::FinishWrites() {
    std::unique_lock q(batchMutex_);
    // Waits for an empty queue and an idle writer, since a batch already taken off the queue is
    // not finished yet. Without a running writer it returns at once instead of waiting for a
    // signal that nobody would send.
    batchIdle_.wait(q, [this] { return (batchQueue_.empty() && !writerBusy_) || !writer_.joinable(); });
}

bool GameServer::ReadIndexSource(IndexSource* out) {
    // One hold of the lock covers all the reads, so players, standings and weekly records belong
    // to the same moment. A thread that already holds writeMutex_ must not call this. Two
    // tournaments are read, as many as memory keeps.
    std::lock_guard write(writeMutex_);
    store_->ForEachPlayer([&](const StoredPlayer& p) { out->players.push_back(p); });
    for (const auto& info : store_->LatestTournaments(2))
        out->tournaments.push_back({info, store_->Participants(info.id)});
    out->week = WeekOf(clock_());
    out->weekly = store_->WeeklyRecords(out->week);
    // A store that went away meanwhile may have handed over only part.
    return store_->SchemaVersion() == ServerStore::kSchemaVersion;
}

void GameServer::MarkDirty(List list) { caches_[list].dirty.store(true); }

void GameServer::MarkAllDirty() {
    for (int b = 0; b < kBoardCount; ++b) MarkDirty(List(b));
}

// ---------------------------------------------------------------- requests

GameServer::Answer GameServer::Serve(std::string_view body, const std::string& remoteAddress,
                                     std::string_view requestId) {
    // Blocks until the callback has delivered the answer. It must not run on the writer thread: a
    // write would then wait for a batch that this very thread has to carry out. Capturing the
    // promise by reference works because get() keeps this frame alive until it is set.
    std::promise<Answer> answered;
    auto answer = answered.get_future();
    Serve(body, remoteAddress, requestId, [&answered](Answer a) { answered.set_value(std::move(a)); });
    return answer.get();
}

// Answers in one of two ways. Without a deferred write, done runs on the calling thread before
// this returns; with one, it runs on the writer thread after the batch is settled. The callback
// therefore has to work on either thread, and whatever the deferred part needs is captured by
// value, since body and requestId may be gone by then.
void GameServer::Serve(std::string_view body, const std::string& remoteAddress, std::string_view requestId,
                       Done done) {
    const auto start = std::chrono::steady_clock::now();
    tRequestId = requestId;
    std::string_view operation = "other";
    Write later;
    Answer a = ServeNow(body, remoteAddress, &operation, &later);
    // The id is a view into the caller's text, so it is cleared before that text can go away and
    // before this thread logs anything else.
    tRequestId = {};
    if (!later.run) {
        Finish(operation, start, a);
        return done(std::move(a));
    }
    std::function<void(std::string)> answer = [this, operation, start, done = std::move(done)](std::string reply) {
        Answer a(std::move(reply));
        Finish(operation, start, a);
        done(std::move(a));
    };
    if (options_.verbose) {
        // Logged once the batch has answered, under the request's id.
        answer = [this, answer = std::move(answer), id = std::string(requestId),
                  what = std::move(later.shownAs)](std::string reply) {
            std::string shown = reply.size() > 60 ? reply.substr(0, 60) + "..." : reply;
            if (!shown.empty() && shown.back() == '\n') shown.pop_back();
            tRequestId = id;
            Log(what + " -> " + shown);
            tRequestId = {};
            answer(std::move(reply));
        };
    }
    // Moves the write and its callback to the writer thread; later and answer are spent after this
    // line.
    Submit({std::move(later), std::move(answer)});
}

// Counts one answered request with its outcome and the time since it arrived, which for a deferred
// write includes the wait for its batch. The status is looked at before the body, because a 429 or
// 401 also carries an error body and would otherwise be counted as a plain error.
void GameServer::Finish(std::string_view operation, std::chrono::steady_clock::time_point start, const Answer& a) {
    using Reply = ServerMetrics::Reply;
    const bool error = a.body == protocol::reply::kError || a.body == Word(protocol::reply::kError);
    const Reply reply = a.status == 429 ? Reply::RateLimited : a.status == 401 ? Reply::Unknown
                        : error          ? Reply::Error
                                         : Reply::Ok;
    metrics_.CountRequest(operation, reply,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Runs the checks from cheap to costly: size, form, operation, field set, then token and rate, and
// only then a handler. A handler that defers its work fills in later and the returned answer is
// ignored; in the other cases the returned answer is the final one.
GameServer::Answer GameServer::ServeNow(std::string_view body, const std::string& remoteAddress,
                                        std::string_view* operation, Write* later) {
    namespace field = protocol::field;
    const std::string bareError = protocol::reply::kError;
    if (body.size() > options_.maxBodyBytes) return bareError;
    auto form = FormBody::Parse(body);
    const std::string* query = form ? form->Find(field::kQuery) : nullptr;
    const protocol::Operation* shape = query ? protocol::FindOperation(*query) : nullptr;
    if (!shape) {
        if (options_.verbose) Log("refused: unreadable form or unknown QUERY");
        return bareError;
    }
    const Op op = OpOf(shape->query);
    *operation = shape->query;
    // From here on the operation is known, so an error takes the shape the game expects for it: a
    // word with a line feed, or bare text.
    const std::string error = shape->reply == ReplyForm::Word ? Word(protocol::reply::kError) : bareError;
    const std::string name(shape->query);
    std::vector<std::string_view> keys = {field::kQuery, field::kPlayerId};
    keys.insert(keys.end(), shape->fields.begin(), shape->fields.end());
    if (shape->signedByToken) keys.push_back(field::kToken);
    // The exact match is what lets the handlers dereference form->Find without a check. A field
    // that a handler reads must therefore be listed for its operation in the protocol, or the
    // lookup yields a null pointer.
    if (!form->HasExactly(keys)) {
        if (options_.verbose) Log("refused " + name + ": fields missing or unexpected");
        return error;
    }
    // An operation that carries no token is handled as a registration. The id may be -1 here,
    // because a new player has none yet; it is checked for form and otherwise unused.
    if (!shape->signedByToken) {
        if (!ParseInteger(*form->Find(field::kPlayerId), -1, kMaxPlayerId)) return error;
        return Register(*form, remoteAddress);
    }
    auto id = ParseInteger(*form->Find(field::kPlayerId), 1, kMaxPlayerId);
    if (!id || !Authenticate(*id, *form->Find(field::kToken))) {
        if (options_.verbose) Log("refused " + name + ": player id and token do not match");
        // An id this store has never handed out (it was reset, or the game
        // kept a login from another server): 401 tells the game to register
        // again instead of failing for good.
        if (id && !Knows(*id)) return {401, error};
        return error;
    }
    if (const double wait = TakeRate(*id); wait > 0) {
        if (options_.verbose) Log("refused " + name + " for player " + std::to_string(*id) + ": rate limit");
        // The wait is rounded up to whole seconds and is at least 1: 0.2 gives 1 and 1.2 gives 2.
        return {429, error, std::max(1, int(std::ceil(wait)))};
    }
    std::string reply;
    switch (op) {
        case Op::CheckFishRecord: *later = CheckFishRecord(*id, *form); break;
        case Op::AddTournamentFish: *later = AddTournamentFish(*id, *form); break;
        case Op::TournamentStarted: reply = TournamentStarted(*id, *form); break;
        case Op::CurrentTournament: reply = CurrentTournament(*id); break;
        case Op::JoinTournament: reply = JoinTournament(*id, *form); break;
        case Op::WorldRanking: reply = Ranking(kWorld); break;
        case Op::FishesRanking: reply = Ranking(kFishes); break;
        case Op::FishesWeight: reply = Ranking(kWeight); break;
        case Op::WeeklyRecords: reply = Ranking(kWeekly); break;
        case Op::TotalRecords: reply = Ranking(kRecords); break;
        case Op::GetPrizes: reply = Prizes(*id); break;
        case Op::Save: reply = Save(*id, *form); break;
        case Op::Register:
        case Op::Unknown: break;
    }
    // A set run means that the upload passed its checks and waits for the writer. Serve sees the
    // same field and submits it.
    if (later->run) {
        if (options_.verbose) later->shownAs = name + " player " + std::to_string(*id);
        return {};
    }
    // The fish handlers put their reply into the write even when they refuse at once, so it is
    // fetched from there.
    if (op == Op::CheckFishRecord || op == Op::AddTournamentFish) reply = std::move(later->reply);
    if (options_.verbose) {
        std::string shown = reply.size() > 60 ? reply.substr(0, 60) + "..." : reply;
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        Log(name + " player " + std::to_string(*id) + " -> " + shown);
    }
    return reply;
}

// Looks in memory first and goes to the store through Adopt when the id is missing, so a player
// registered on another server of a shared store is not told to register again.
bool GameServer::Knows(std::int64_t playerId) {
    {
        std::shared_lock lock(stateMutex_);
        if (players_.count(playerId) > 0) return true;
    }
    return Adopt(playerId);
}

// Brings in a player whom another server of a shared store has registered. It takes both locks, so
// the caller must hold neither. With a store of its own, memory is already complete and the answer
// is no.
bool GameServer::Adopt(std::int64_t playerId) {
    if (!store_->Shared()) return false;
    std::lock_guard write(writeMutex_);
    {
        std::shared_lock lock(stateMutex_);
        // Looked up again under writeMutex_: two requests of the same new player can both miss in
        // the first check, and the second then finds the work done.
        if (players_.count(playerId) > 0) return true;
    }
    auto stored = store_->FindPlayer(playerId);
    if (!stored) return false;
    std::unique_lock lock(stateMutex_);
    players_[playerId].stored = *stored;
    index_->IndexPlayer(*stored);
    MarkAllDirty();
    return true;
}

bool GameServer::Authenticate(std::int64_t playerId, std::string_view token) {
    auto presented = TokenBytesToHash(token);
    Digest256 held{};
    bool known = false;
    {
        std::shared_lock lock(stateMutex_);
        auto it = players_.find(playerId);
        if (it != players_.end()) {
            held = it->second.stored.tokenHash;
            known = true;
        }
    }
    // A token of the wrong form skips the store lookup. The player may have been registered
    // through another server, in which case Adopt loads the row and the stored hash is read again.
    if (!known && presented && Adopt(playerId)) {
        std::shared_lock lock(stateMutex_);
        held = players_.at(playerId).stored.tokenHash;
        known = true;
    }
    // Always compare, so a wrong token for a known player and an unknown
    // player cost the same.
    bool match = ConstantTimeEqual(presented.value_or(Digest256{}), held);
    return known && presented && match;
}

// Returns how long the player has to wait, with 0 meaning go ahead. A rate of zero or less turns
// the limit off. An unknown id gets a fixed 1 without touching the index, so no allowance is kept
// for ids that do not exist.
double GameServer::TakeRate(std::int64_t playerId) {
    if (options_.ratePerSecond <= 0) return 0;
    {
        std::shared_lock lock(stateMutex_);
        if (players_.count(playerId) == 0) return 1;
    }
    // The prefix "p" keeps players apart from the "a" of addresses in TakeRegistration, since both
    // kinds of key go to the same index.
    return index_->Take("p" + std::to_string(playerId), options_.ratePerSecond, options_.rateBurst, clock_());
}

bool GameServer::TakeRegistration(const std::string& remoteAddress) {
    if (options_.registerPerMinute <= 0) return true;
    // The burst is two minutes' worth but at least 1: 6 per minute gives 0.1 per second with a
    // burst of 12, while 0.2 per minute would give 0.4, too little for even one registration.
    const double burst = std::max(1.0, options_.registerPerMinute * 2);
    return index_->Take("a" + remoteAddress, options_.registerPerMinute / 60.0, burst, clock_()) == 0;
}

std::string GameServer::Register(const FormBody& form, const std::string& remoteAddress) {
    const std::string& given = *form.Find("NAME");
    const std::string& country = *form.Find("COUNTRY");
    // A missing name becomes "Angler", but a name from which cleaning leaves nothing is refused
    // below. This happens before TakeRegistration, so a refused name uses up none of the address's
    // allowance.
    std::string name = given.empty() ? "Angler" : protocol::CleanPlayerName(given);
    if (!IsAcceptableName(name) || !IsAcceptableCountry(country)) return "ERROR";
    if (!TakeRegistration(remoteAddress)) {
        Log("refused REGISTER from " + remoteAddress + ": too many registrations");
        return "ERROR";
    }
    std::array<std::uint8_t, 32> raw{};
    if (getrandom(raw.data(), raw.size(), 0) != ssize_t(raw.size())) {
        Log("REGISTER: the system gave no random bytes");
        return "ERROR";
    }
    const std::string token = ToHex(raw.data(), raw.size());
    // The store and memory keep this hash; the token itself appears only in the reply, so a lost
    // one cannot be handed out again. Both are made before the write lock is taken, to hold it
    // briefly.
    const Digest256 hash = HashToken(token);
    std::lock_guard write(writeMutex_);
    const std::int64_t id = store_->InsertPlayer(hash, name, country, clock_());
    // An id of 0 means the insert failed, and memory is still untouched at this point.
    if (!id) return "ERROR";
    {
        std::unique_lock lock(stateMutex_);
        Player& p = players_[id];
        p.stored.id = id;
        p.stored.tokenHash = hash;
        p.stored.name = name;
        // The first Save counts the time for catching fish from here, so a new player's allowance
        // starts at registration.
        p.stored.savedMs = clock_();
    }
    index_->SetName(id, name);  // standings show it before any upload
    Log("registered player " + std::to_string(id));
    json reply = {{protocol::reply::kPlayerId, id}, {protocol::reply::kToken, token}};
    return reply.dump();
}

// Creates count players in one store call and returns their ids with the matching tokens. Hashes,
// players and tokens share one index, so the three lists must stay in step. If random bytes run
// out, nothing has been inserted and the result is empty.
std::vector<std::pair<std::int64_t, std::string>> GameServer::SeedPlayers(std::int64_t count) {
    std::vector<std::string> tokens;
    std::vector<Digest256> hashes;
    std::vector<StoredPlayer> players(count);
    std::lock_guard write(writeMutex_);
    for (std::int64_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, 32> raw{};
        if (getrandom(raw.data(), raw.size(), 0) != ssize_t(raw.size())) return {};
        tokens.push_back(ToHex(raw.data(), raw.size()));
        hashes.push_back(HashToken(tokens.back()));
        // Varied totals, so every ranking has a full, realistic top.
        StoredPlayer& p = players[i];
        // Spreads the index over the bits, and each figure reads a different part. Player 0 gets
        // level 1 and no fish; for player 1 the product leaves 1 when divided by 60, so level 2.
        // The average weight per fish lies between 0.20 and 2.19 kg.
        const std::uint64_t h = std::uint64_t(i) * 2654435761u;
        p.name = "Angler" + std::to_string(i + 1);
        p.level = 1 + std::int64_t(h % 60);
        p.awards = std::int64_t((h >> 8) % 5);
        p.totalFish = std::int64_t((h >> 12) % 2000);
        p.totalCentiKg = p.totalFish * std::int64_t(20 + (h >> 20) % 200);
        p.worldSeq = nextSeq_++;
    }
    auto ids = store_->InsertPlayers(hashes, &players, clock_());
    std::vector<std::pair<std::int64_t, std::string>> out;
    std::unique_lock lock(stateMutex_);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        players_[ids[i]].stored = players[i];
        index_->IndexPlayer(players[i]);
        out.emplace_back(ids[i], tokens[i]);
    }
    lock.unlock();
    MarkAllDirty();
    return out;
}

// ------------------------------------------------------------------ profile

std::string GameServer::Save(std::int64_t playerId, const FormBody& form) {
    const std::string err = Word(protocol::reply::kError);
    auto field = [&](std::string_view k) -> const std::string& { return *form.Find(k); };
    auto integer = [&](std::string_view k, std::int64_t lo, std::int64_t hi) {
        return ParseInteger(field(k), lo, hi);
    };
    constexpr std::int64_t kInt32 = 2147483647;
    auto coins = integer("COINS", 0, kInt32);
    auto level = integer("LEVEL", 1, 1000000);
    auto awards = integer("AWARDS", 0, 1000000);
    auto totalFish = integer("TOTAL_FISH", 0, kInt32);
    auto totalCenti = ParseFloatCentiKg(field("TOTAL_FISH_WEIGHT"));
    if (!coins || !level || !awards || !totalFish || !totalCenti) return err;
    // These are checked for form only; their text goes into the stored profile as sent.
    for (auto k : {"TUTORIAL", "GAME_OLD", "SHARE", "NO_ADS", "RATE"})
        if (!integer(k, -kInt32, kInt32)) return err;
    // Accepts an id from lo up to the number of items of its kind: with 10 items, 0 to 9. A
    // negative id gets through only where lo allows it, as for CATAPULT, and a kind the catalogue
    // does not list is bounded by the 32-bit range alone.
    auto idIn = [&](std::string_view text, const char* kind, std::int64_t lo) -> bool {
        auto v = ParseInteger(text, lo, kInt32);
        if (!v) return false;
        auto it = catalogue_.itemCounts.find(kind);
        return *v < 0 || it == catalogue_.itemCounts.end() || *v < it->second;
    };
    if (!idIn(field("NET"), "NET", 0) || !idIn(field("CATAPULT"), "CATAPULT", -1)) return err;
    for (auto kind : {"FLOATS", "BAITS", "REELS", "HOOKS", "LINES", "RODS", "BOATS", "GROUNDBAITS", "SONARS"}) {
        const std::string& list = field(kind);
        // Split would turn an empty list into one empty entry and refuse it, so a player who owns
        // none of a kind is let through here. Otherwise the form is id;count joined by "*", as in
        // "3;1*5;2", and a count may be -1.
        if (list.empty()) continue;
        for (auto entry : Split(list, '*')) {
            auto parts = Split(entry, ';');
            if (parts.size() != 2 || !idIn(parts[0], kind, 0) || !ParseInteger(parts[1], -1, kInt32)) return err;
        }
    }
    if (!field("NET_FISHES").empty()) {
        for (auto entry : Split(field("NET_FISHES"), '*')) {
            auto parts = Split(entry, ';');
            if (parts.size() != 2) return err;
            auto fish = ParseInteger(parts[0], 0, std::int64_t(catalogue_.fish.size()) - 1);
            auto w = ParseFloatCentiKg(parts[1]);
            if (!fish || !w || *w <= 0 || *w > catalogue_.fish[*fish].maxCentiKg) return err;
        }
    }
    const auto licences = Split(field("LICENCE"), ';');
    for (auto v : licences)
        if (!ParseInteger(v, -kInt32, kInt32)) return err;
    if (licences.size() > std::size_t(std::max(catalogue_.fisheries, 12))) return err;
    for (int c = 0; c < 6; ++c) {
        // Unlike the item lists, an empty quest field is refused, because Split yields one empty
        // flag and that is no integer. LICENCE above behaves the same way.
        for (auto group : Split(field("QUEST_COUNTRY_" + std::to_string(c)), ';'))
            for (auto flag : Split(group, '*'))
                if (!ParseInteger(flag, -kInt32, kInt32)) return err;
    }
    const std::string& givenName = field("NAME");
    const std::string name = givenName.empty() ? std::string() : protocol::CleanPlayerName(givenName);

    json profile = json::object();
    // The profile keeps the uploaded texts as sent, including figures refused further down. The
    // rankings use the StoredPlayer figures instead, so the two can differ.
    for (auto k : protocol::kSaveFields) profile[std::string(k)] = field(k);

    std::lock_guard write(writeMutex_);
    StoredPlayer next;
    {
        std::shared_lock lock(stateMutex_);
        auto it = players_.find(playerId);
        if (it == players_.end()) return err;
        // Copied under the state lock and then worked on without it. Holding writeMutex_
        // throughout keeps another write from changing the player in between.
        next = it->second.stored;
    }
    if (store_->Shared()) {
        // Another server may have taken an upload since: weigh against the
        // store's figures.
        auto stored = store_->FindPlayer(playerId);
        if (!stored) return err;
        next = *stored;
    }
    const StoredPlayer before = next;
    const std::int64_t now = clock_();
    // Each ranking figure is weighed against what play can produce since the
    // last accepted upload; a figure that fails keeps its accepted value and
    // the rest of the upload still applies.
    std::vector<std::string> refused;
    auto refuse = [&](const char* key, const std::string& sent, const std::string& why) {
        refused.push_back(std::string(key) + " " + sent + " (" + why + ")");
    };
    if (!givenName.empty()) {
        if (IsAcceptableName(name)) next.name = name;
        else refuse("NAME", "\"" + givenName.substr(0, 40) + "\"", "not a name others can be shown");
    }
    // One level per quest target on top of the first, so 30 targets allow level 31. Without quest
    // data, the general limit of the field applies.
    const std::int64_t maxLevel = catalogue_.questTargets > 0 ? 1 + catalogue_.questTargets : 1000000;
    if (*level < before.level) refuse("LEVEL", std::to_string(*level), "below the accepted " + std::to_string(before.level));
    else if (*level > maxLevel) refuse("LEVEL", std::to_string(*level), "above " + std::to_string(maxLevel) + ", the most the quests give");
    else next.level = *level;
    // Taking the larger of the two means that an amount accepted earlier is still accepted when
    // the store counts fewer wins.
    const std::int64_t wins = std::max(before.awards, store_->CountWins(playerId));
    if (*awards < before.awards) refuse("AWARDS", std::to_string(*awards), "below the accepted " + std::to_string(before.awards));
    else if (*awards > wins) refuse("AWARDS", std::to_string(*awards), "more than the " + std::to_string(wins) + " tournaments won");
    else next.awards = *awards;
    // A clock that has gone back counts as no time passed. With 100 fish accepted and 60 s since
    // the last upload, 100 + 10 + 60000 / 4000 = 125 fish are allowed.
    const std::int64_t elapsedMs = std::max<std::int64_t>(0, now - before.savedMs);
    const std::int64_t fishAllowed = before.totalFish + kFishSlack + elapsedMs / (kMinSecondsPerFish * 1000);
    if (*totalFish < before.totalFish) refuse("TOTAL_FISH", std::to_string(*totalFish), "below the accepted " + std::to_string(before.totalFish));
    else if (*totalFish > fishAllowed) refuse("TOTAL_FISH", std::to_string(*totalFish), "more than " + std::to_string(fishAllowed) + " can be caught in the time since the last upload");
    else next.totalFish = *totalFish;
    // Every kept fish weighs at most the heaviest species.
    const std::int64_t weightAllowed =
        before.totalCentiKg + (next.totalFish - before.totalFish) * catalogue_.HeaviestFishCentiKg();
    // The limit uses the accepted fish count, so TOTAL_FISH has to be settled first. If it was
    // refused, the weight may not grow at all; with three new fish and a heaviest species of 20.00
    // kg, it may grow by 60.00 kg.
    if (*totalCenti < before.totalCentiKg) refuse("TOTAL_FISH_WEIGHT", FormatCentiKg(*totalCenti), "below the accepted " + FormatCentiKg(before.totalCentiKg));
    else if (*totalCenti > weightAllowed) refuse("TOTAL_FISH_WEIGHT", FormatCentiKg(*totalCenti), "heavier than " + FormatCentiKg(weightAllowed) + " kg for the fish accepted");
    else next.totalCentiKg = *totalCenti;
    for (const auto& r : refused) Log("SAVE player " + std::to_string(playerId) + ": refused " + r + "; kept the accepted value");
    // Counts from this upload even when some figures were refused, so unused time does not carry
    // over to the next one.
    next.savedMs = now;
    // A ranking's number changes only when a figure it depends on changed, so uploading the same
    // profile again keeps the old numbers. The first upload gets a worldSeq in any case.
    if (!before.saved || before.level != next.level || before.awards != next.awards ||
        before.totalCentiKg != next.totalCentiKg)
        next.worldSeq = nextSeq_;
    if (before.totalFish != next.totalFish) next.fishSeq = nextSeq_;
    if (before.totalCentiKg != next.totalCentiKg) next.weightSeq = nextSeq_;
    next.saved = true;
    // The store comes first: when it refuses, memory, index and nextSeq_ are as before and the
    // game can simply send the upload again.
    if (!store_->SaveProfile(next, profile.dump(-1, ' ', false, json::error_handler_t::replace))) return err;
    ++nextSeq_;
    {
        std::unique_lock lock(stateMutex_);
        players_[playerId].stored = next;
        index_->IndexPlayer(next);
        // Marked before readers can look again, so none sees an old list.
        if (before.name != next.name) {
            MarkAllDirty();
        } else {
            MarkDirty(kWorld);
            MarkDirty(kFishes);
            MarkDirty(kWeight);
        }
    }
    return Word(protocol::reply::kOk);
}

// ------------------------------------------------------------------ records

// Another server of a shared store may have set a record since this one
// last looked: the store's holder, not this server's memory, decides the
// reply (the store only ever replaces a record with a heavier fish).
void GameServer::AdoptStoredRecords(std::int64_t fishId, std::int64_t week) {
    // Runs inside a batch, with writeMutex_ held by the writer. Memory takes over a stored record
    // only when that is heavier. The weekly record is taken only if memory already holds the same
    // week; a turn of the week is left to the caller.
    std::optional<StoredRecord> species, weekly;
    for (const auto& r : store_->SpeciesRecords())
        if (r.fishId == fishId) species = r;
    for (const auto& r : store_->WeeklyRecords(week))
        if (r.fishId == fishId) weekly = r;
    std::unique_lock lock(stateMutex_);
    auto& held = species_[fishId];
    if (species && (!held || species->centiKg > held->centiKg)) held = species;
    if (weeklyWeek_ == week && weekly && (!weekly_[fishId] || weekly->centiKg > weekly_[fishId]->centiKg))
        weekly_[fishId] = weekly;
}

// Checks the values on the request thread and returns the rest as a closure for the writer thread.
// A refused value returns a write without a run, which ServeNow answers at once. The closure holds
// copies of the parsed values, because the form is gone by the time it runs.
GameServer::Write GameServer::CheckFishRecord(std::int64_t playerId, const FormBody& form) {
    const std::string err = Word(protocol::reply::kError);
    auto fish = ParseInteger(*form.Find("FISH_ID"), 0, std::int64_t(catalogue_.fish.size()) - 1);
    auto centi = ParseCentiKg(*form.Find("FISH_WEIGHT"));
    if (!fish || !centi || *centi <= 0 || *centi > catalogue_.fish[*fish].maxCentiKg) return {err};

    return {{}, [=, this]() -> std::string {
        const std::int64_t now = clock_();
        const std::int64_t week = WeekOf(now);
        ServerStore::CatchWrite c;
        c.playerId = playerId;
        c.fishId = *fish;
        c.centiKg = *centi;
        c.seq = nextSeq_;
        c.week = week;
        // Read before WriteCatch, which would make this fish the player's own best and leave
        // nothing to compare it with.
        const auto own = store_->OwnBest(playerId, *fish);
        if (store_->Shared()) AdoptStoredRecords(*fish, week);
        // A reference into species_, not a copy. The reply is worked out from it before the entry
        // is replaced below; in the other order, a first fish of its species would look as if it
        // had beaten a record.
        const auto& record = species_[*fish];
        const bool weekFresh = week != weeklyWeek_;
        const auto& weekRec = weekly_[*fish];
        c.ownBest = !own || *centi > *own;
        c.speciesRecord = !record || *centi > record->centiKg;
        c.weeklyRecord = weekFresh || !weekRec || *centi > weekRec->centiKg;
        std::int64_t records = 0;
        {
            std::shared_lock lock(stateMutex_);
            records = players_.at(playerId).stored.records;
        }
        c.newRecordCount = records + 1;
        // A fish that improves nothing is not written. A failed write returns before nextSeq_,
        // memory or the undo list has changed, so it needs no undo step.
        if ((c.ownBest || c.speciesRecord || c.weeklyRecord) && !store_->WriteCatch(c)) return err;
        ++nextSeq_;

        namespace r = protocol::reply;
        // With a species record of 5.00 kg and an own best of 3.00, a fish of 6.00 reaches the
        // record, 4.00 the own record and 2.50 none. A player's first fish of a species that has a
        // heavier record also gets the plain reply, since there was no own best to beat. A weekly
        // record does not alter the reply.
        std::string reply = r::kNoRecord;
        if (!record) reply = r::kSetRecord;  // first of its species: nothing to beat
        else if (c.speciesRecord) reply = r::kReachRecord;
        else if (own && c.ownBest) reply = r::kReachOwnRecord;
        {
            std::unique_lock lock(stateMutex_);
            {
                const std::int64_t f = *fish;
                auto prevSpecies = species_[f];
                // When the week has turned, the whole list is about to be cleared, so all of it is
                // saved; otherwise the one entry is enough.
                auto prevWeekly = weekFresh ? weekly_ : std::vector<std::optional<StoredRecord>>{weekly_[f]};
                const std::int64_t prevWeek = weeklyWeek_;
                const StoredPlayer& held = players_[playerId].stored;
                const std::int64_t prevRecords = held.records, prevRecordsSeq = held.recordsSeq;
                // Saved by value before the changes below. WriteBatches runs these steps with
                // stateMutex_ already held, so a step must not lock it again.
                batchUndo_.push_back([=, this] {
                    species_[f] = prevSpecies;
                    if (weekFresh) {
                        weekly_ = prevWeekly;
                        weeklyWeek_ = prevWeek;
                    } else {
                        weekly_[f] = prevWeekly[0];
                    }
                    Player& p = players_[playerId];
                    p.stored.records = prevRecords;
                    p.stored.recordsSeq = prevRecordsSeq;
                    index_->IndexRecords(p.stored);
                });
            }
            // Only a species record raises the player's count of records; an own best or a weekly
            // record does not.
            if (c.speciesRecord) {
                species_[*fish] = StoredRecord{*fish, playerId, *centi, c.seq};
                Player& p = players_[playerId];
                p.stored.records = c.newRecordCount;
                p.stored.recordsSeq = c.seq;
                index_->IndexRecords(p.stored);
            }
            // The first catch of a new week clears the old list, and this has to come before the
            // new record is put in. Until such a catch, BuildBoard notices that the weeks differ
            // and leaves the old list out.
            if (weekFresh) {
                weeklyWeek_ = week;
                weekly_.assign(catalogue_.fish.size(), std::nullopt);
            }
            if (c.weeklyRecord) {
                weekly_[*fish] = StoredRecord{*fish, playerId, *centi, c.seq};
                index_->SetWeeklyRecord(week, *weekly_[*fish]);
            }
            if (c.speciesRecord) MarkDirty(kRecords);
            if (c.weeklyRecord) MarkDirty(kWeekly);
        }
        return Word(reply);
    }, err};
}

// ------------------------------------------------------------------ prizes

// Held until the game collects them: the game keeps which tournaments it
// has paid, so asking again never pays twice.
std::string GameServer::Prizes(std::int64_t playerId) {
    // Settles a tournament that has just ended, so its prizes are already in the store when it is
    // read below.
    Tick();
    std::vector<StoredPrize> prizes;
    {
        std::lock_guard write(writeMutex_);  // the store is not shared between threads
        prizes = store_->PrizesOf(playerId, 0);
    }
    std::string out;
    for (const auto& p : prizes) {
        if (!out.empty()) out += ';';
        // Tournament, place and coins, as in "12*1*233;13*3*33"; a player without prizes gets an
        // empty body.
        out += std::to_string(p.tournamentId) + "*" + std::to_string(p.place) + "*" + std::to_string(p.coins);
    }
    return out;
}

// ----------------------------------------------------------------- rankings

namespace {
// The steady clock ages the boards, so neither a change of the system time nor a shifted test
// clock makes a cached text look fresh or stale.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// How stale a shared board's reply may be: every server answers the same
// within this (well under a second), at one rebuild per board and period.
constexpr std::int64_t kSharedBoardMs = 200;
}  // namespace

std::string GameServer::Ranking(List list) {
    // Only the weekly board depends on the week. The others use -1 on both sides of the
    // comparison, so a new week does not rebuild them.
    const std::int64_t week = list == kWeekly ? WeekOf(clock_()) : -1;
    const bool shared = index_->Shared();
    // Held while a board is built, because BuildBoard reads the players and the weekly list. It is
    // shared, so readers do not block one another, while a change to memory waits.
    std::shared_lock lock(stateMutex_);
    BoardCache& cache = caches_[list];
    auto fresh = [&] { return !shared || SteadyMs() - cache.builtMs.load() < kSharedBoardMs; };
    if (!cache.dirty.load() && cache.week.load() == week && fresh()) {
        if (auto text = cache.text.load()) return *text;
    }
    // One thread rebuilds and the others wait here; the conditions are tested again below, so they
    // find the finished text instead of building it once more.
    std::lock_guard g(cache.m);
    // Clear the mark before reading the board: a change made meanwhile
    // (under the exclusive lock, so not during this read) marks it again.
    if (cache.dirty.exchange(false) || cache.week.load() != week || !cache.text.load() || !fresh()) {
        // Taken before the build, so a shared board's age counts from when reading began.
        cache.builtMs.store(SteadyMs());
        // Stored before the week, so a reader who sees the new week also finds the text that
        // belongs to it.
        cache.text.store(BuildBoard(list, week == -1 ? WeekOf(clock_()) : week));
        cache.week.store(week);
    }
    return *cache.text.load();
}

// Entries joined by ";", fields by "*", nothing after the last entry; an
// empty list is an empty body.
std::shared_ptr<const std::string> GameServer::BuildBoard(List list, std::int64_t week) const {
    // The caller holds stateMutex_, at least shared: nameOf returns references into players_, and
    // weekly_ is read as well.
    std::string out;
    auto entry = [&](const std::string& e) {
        if (!out.empty()) out += ';';
        out += e;
    };
    auto nameOf = [&](std::int64_t id) -> const std::string& {
        static const std::string none;
        auto it = players_.find(id);
        return it == players_.end() ? none : it->second.stored.name;
    };
    if (list == kWeekly) {
        // Records set through other servers sharing the index count too.
        std::vector<std::optional<StoredRecord>> held(catalogue_.fish.size());
        std::vector<std::string> names(catalogue_.fish.size());
        // A shared index has the say when it returns a list. Otherwise this server's own list
        // counts, but only for the week asked for; failing both, each species is shown without a
        // holder.
        if (auto shared = index_->SharedWeeklyRecords(week)) {
            for (auto& h : *shared) {
                // The cast turns a negative id into a huge one, so this single test drops ids on
                // either side of the catalogue.
                if (std::size_t(h.record.fishId) >= held.size()) continue;
                held[h.record.fishId] = h.record;
                names[h.record.fishId] = std::move(h.name);
            }
        } else if (week == weeklyWeek_) {
            held = weekly_;
        }
        // One entry per species in catalogue order, held or not: species 4 gives "-1*4" without a
        // record and "17*4*Angler*2.50*" when player 17 holds it with 250.
        for (std::size_t f = 0; f < catalogue_.fish.size(); ++f) {
            const auto& r = held[f];
            if (!r) {
                entry("-1*" + std::to_string(f));
            } else {
                entry(std::to_string(r->playerId) + "*" + std::to_string(f) + "*" +
                      (names[f].empty() ? nameOf(r->playerId) : names[f]) + "*" + FormatCentiKg(r->centiKg) + "*");
            }
        }
    } else {
        // Every board's first score is the one shown (the world board's
        // is the level).
        for (const auto& e : index_->Top(BoardKey::Of(Board(list)), kTopN)) {
            // Only the weight board keeps hundredths of a kg, so 250 is shown as "2.50"; the other
            // scores go out as whole numbers.
            const std::string score =
                list == kWeight ? FormatCentiKg(e.score.primary) : std::to_string(e.score.primary);
            entry(std::to_string(e.player) + "*" + (e.name.empty() ? nameOf(e.player) : e.name) + "*" + score + "*");
        }
    }
    return std::make_shared<const std::string>(std::move(out));
}

// -------------------------------------------------------------- tournaments

namespace {
// Rule 0 is scored in whole numbers and the other rules in hundredths of a kg, so 12 reads "12"
// under rule 0 and "0.12" otherwise.
std::string ValueText(int rule, std::int64_t value) {
    return rule == 0 ? std::to_string(value) : FormatCentiKg(value);
}
}  // namespace

// Two things can be due: an unfinished tournament whose end has come, or a new one once the break
// is over. While the last one is unfinished, nextStartMs_ is not looked at.
bool GameServer::ScheduleDue(std::int64_t now) const {
    const Tournament* last = tournaments_.empty() ? nullptr : tournaments_.back().get();
    if (last && !last->info.finished) return now >= last->info.endMs;
    return now >= nextStartMs_;
}

void GameServer::Tick() {
    const std::int64_t now = clock_();
    {
        // The usual case, nothing due, costs a shared lock. AdvanceSchedule asks again under
        // writeMutex_, so of two threads that both see an end, the second finds it settled. Tick
        // takes that mutex itself, so a caller must not hold it.
        std::shared_lock lock(stateMutex_);
        if (!ScheduleDue(now)) return;
    }
    std::lock_guard write(writeMutex_);
    AdvanceSchedule(now);
}

void GameServer::AdvanceSchedule(std::int64_t now) {
    const std::int64_t lengthMs = std::max<std::int64_t>(1000, std::llround(options_.tournamentMinutes * 60000.0));
    const std::int64_t breakMs = std::llround(options_.tournamentBreakMinutes * 60000.0);
    // Finishing and starting take one pass each. After a long pause, the first pass settles the
    // old tournament and the second starts a new one from now. The guard bounds the loop should
    // the schedule still be due after four passes.
    for (int guard = 0; guard < 4 && ScheduleDue(now); ++guard) {
        Tournament* last = tournaments_.empty() ? nullptr : tournaments_.back().get();
        if (last && !last->info.finished) {
            FinishLocked(*last);
            if (!last->info.finished) return;  // the store refused; try again on the next tick
            nextStartMs_ = last->info.endMs + breakMs;
            continue;
        }
        StoredTournament info;
        // The last id drives the rotation: after tournament 5 with 4 fisheries, the next is at
        // fishery 1 with rule 2. A fixed location or rule in the options switches its rotation
        // off.
        const std::int64_t n = last ? last->info.id : 0;
        info.location = options_.tournamentLocation >= 0 ? options_.tournamentLocation
                                                         : int(n % std::max(1, catalogue_.fisheries));
        info.rule = options_.tournamentRule >= 0 ? options_.tournamentRule : int(n % 3);
        info.fee = options_.tournamentFee;
        info.basePrize = options_.tournamentBasePrize;
        info.maxParticipants = options_.tournamentMaxParticipants;
        // A server that was down does not start tournaments in the past.
        info.startMs = std::max(now, nextStartMs_);
        info.endMs = info.startMs + lengthMs;
        // Another server sharing the store may have started it already.
        info = store_->StartTournament(info, n);
        // An id of 0 means that the store did not take it; nothing has changed in memory, so a
        // later Tick tries again.
        if (!info.id) return;
        auto t = std::make_unique<Tournament>();
        t->info = info;
        // Filled before it joins the list, so no reader sees it half loaded and the state lock is
        // held only for the insertion.
        ReadParticipants(*t);
        std::unique_lock lock(stateMutex_);
        tournaments_.push_back(std::move(t));
        // The one before the current stays, so TournamentStarted can still show its result. Its
        // standings leave the index when it drops off the list.
        if (tournaments_.size() > 2) {
            index_->Drop(tournaments_.front()->info.id);
            tournaments_.erase(tournaments_.begin());
        }
        lock.unlock();
        Log("tournament " + std::to_string(info.id) + " started: fishery " + std::to_string(info.location) +
            ", rule " + std::to_string(info.rule) + ", " + std::to_string(lengthMs / 1000) + " s");
    }
}

// Adds to the sums already in t, so it has to be given a fresh tournament; a second call on the
// same one would count fees and fish twice.
void GameServer::ReadParticipants(Tournament& t) {
    for (const auto& p : store_->Participants(t.info.id)) {
        t.participants[p.playerId] = p;
        t.feeSum += p.feePaid;
        t.fishCount += p.fishCount;
        index_->IndexParticipant(t.info.id, t.info.rule, p);
    }
}

// Needs writeMutex_ held and stateMutex_ free, since it takes the latter itself. The prizes are
// stored before the tournament is marked finished in memory, so a failure leaves it unfinished and
// ScheduleDue reports it again.
void GameServer::FinishLocked(Tournament& t) {
    if (store_->Shared()) {
        // Other servers counted fish too: the places come from the store.
        auto fresh = std::make_unique<Tournament>();
        fresh->info = t.info;
        ReadParticipants(*fresh);
        std::unique_lock lock(stateMutex_);
        t.participants = std::move(fresh->participants);
        t.feeSum = fresh->feeSum;
        t.fishCount = fresh->fishCount;
    }
    // Places from the participants held here (the store's, when shared),
    // never from an index another server may still be writing.
    RankIndex standings;
    // A participant whose value is 0 is left out, so joining without a counting catch earns no
    // place and no prize.
    for (const auto& [id, p] : t.participants)
        if (const std::int64_t v = ServerIndex::ValueOf(t.info.rule, p); v > 0) standings.Set(id, {v, 0, 0}, p.seq);
    std::vector<StoredPrize> prizes;
    const auto top = standings.Top(3);
    // With fewer than three placed, the remaining shares are not handed out: a single winner of a
    // pool of 333 gets 233.
    for (std::size_t i = 0; i < top.size(); ++i)
        prizes.push_back({int(i + 1), top[i].player, PrizeShare(t.Pool(), int(i + 1)), t.info.id});
    if (!store_->FinishTournament(t.info.id, prizes)) {
        Log("tournament " + std::to_string(t.info.id) + ": could not store its end; will retry");
        return;
    }
    std::unique_lock lock(stateMutex_);
    t.info.finished = true;
    lock.unlock();
    std::string line = "tournament " + std::to_string(t.info.id) + " ended, pool " + std::to_string(t.Pool());
    for (const auto& p : prizes)
        line += ", place " + std::to_string(p.place) + " player " + std::to_string(p.playerId) + " +" +
                std::to_string(p.coins);
    Log(line);
}

GameServer::Tournament* GameServer::Running(std::int64_t now) {
    if (tournaments_.empty()) return nullptr;
    Tournament* t = tournaments_.back().get();
    // The end time counts even if no Tick has finished the tournament yet, so a late entry or fish
    // is turned away. During the break the result is null.
    return (!t->info.finished && now < t->info.endMs) ? t : nullptr;
}

const GameServer::Tournament* GameServer::FindTournament(std::int64_t id) const {
    for (const auto& t : tournaments_)
        if (t->info.id == id) return t.get();
    return nullptr;
}

std::string GameServer::JoinTournament(std::int64_t playerId, const FormBody& form) {
    const std::string err = Word(protocol::reply::kError);
    auto id = ParseInteger(*form.Find("TOURNAMENT_ID"), 1, kMaxPlayerId);
    if (!id) return err;
    // Comes before the lock, because Tick takes writeMutex_ itself. It may end the tournament the
    // player asks for, and the id test below then refuses the entry.
    Tick();
    std::lock_guard write(writeMutex_);
    Tournament* t = Running(clock_());
    if (!t || t->info.id != *id || t->participants.count(playerId) ||
        std::int64_t(t->participants.size()) >= t->info.maxParticipants)
        return err;
    // The lock held since before the checks keeps two entries from taking the last free place
    // together. The store is written first, and only then does the fee enter the pool in memory.
    // The standings stay as they are until the player's first fish.
    if (!store_->InsertParticipant(t->info.id, playerId, t->info.fee)) return err;
    std::unique_lock lock(stateMutex_);
    t->participants[playerId] = StoredParticipant{playerId, t->info.fee};
    t->feeSum += t->info.fee;
    return Word(protocol::reply::kOk);
}

GameServer::Write GameServer::AddTournamentFish(std::int64_t playerId, const FormBody& form) {
    const std::string err = Word(protocol::reply::kError);
    auto id = ParseInteger(*form.Find("TOURNAMENT_ID"), 1, kMaxPlayerId);
    auto fish = ParseInteger(*form.Find("FISH_ID"), 0, std::int64_t(catalogue_.fish.size()) - 1);
    auto centi = ParseCentiKg(*form.Find("FISH_WEIGHT"));
    if (!id || !fish || !centi || *centi <= 0 || *centi > catalogue_.fish[*fish].maxCentiKg) return {err};
    // Done here on the request thread: the closure runs with writeMutex_ held, where Tick would
    // try to lock it a second time.
    Tick();
    return {{}, [=, this]() -> std::string {
        const std::int64_t now = clock_();
        // Looked up when the write runs, not when it arrives; a tournament can end while the write
        // waits in the queue, and the fish is then refused.
        Tournament* t = Running(now);
        if (!t || t->info.id != *id) return err;
        auto it = t->participants.find(playerId);
        const bool known = it != t->participants.end();
        // With a shared store the player may have joined through another
        // server: the store knows.
        if (!known && !store_->Shared()) return err;
        // The store applies the rule and returns the participant's new figures, which are copied
        // below, so the scoring is not repeated here.
        auto after = store_->AddTournamentFish(t->info.id, playerId, t->info.rule, *fish, *centi, nextSeq_, now);
        if (!after) return err;
        ++nextSeq_;
        std::unique_lock lock(stateMutex_);
        std::optional<StoredParticipant> prev;
        if (known) prev = it->second;
        // The pointer t stays valid for this step: it runs under the same hold of writeMutex_ as
        // the write, and tournaments leave the list only under that mutex.
        batchUndo_.push_back([this, t, playerId, prev] {
            t->fishCount -= 1;
            if (!prev) {
                t->participants.erase(playerId);
                index_->Remove(BoardKey::Standings(t->info.id), playerId);
                return;
            }
            t->participants[playerId] = *prev;
            index_->IndexParticipant(t->info.id, t->info.rule, *prev);
        });
        // A player who joined through another server appears here with the first fish, so the fee
        // is added to this server's pool now.
        if (!known) t->feeSum += after->feePaid;
        t->participants[playerId] = *after;
        t->fishCount += 1;
        index_->IndexParticipant(t->info.id, t->info.rule, *after);
        return Word(protocol::reply::kOk);
    }, err};
}

std::string GameServer::CurrentTournament(std::int64_t playerId) {
    Tick();
    const std::int64_t now = clock_();
    std::shared_lock lock(stateMutex_);
    const Tournament* t = tournaments_.empty() ? nullptr : tournaments_.back().get();
    if (!t || t->info.finished || now >= t->info.endMs) {
        // Rounded up to whole minutes, so 61 s reads 2 and 60 s reads 1; a start already due reads
        // 0.
        const std::int64_t minutes = std::max<std::int64_t>(0, (nextStartMs_ - now + 59999) / 60000);
        return json{{"NOT_AVAILABLE", 1}, {"TIME_NEXT", std::to_string(minutes)}}.dump();
    }
    // Despite its key, TIME_STARTED carries the seconds left until the end: 90000 ms gives 90.0.
    // The two participant counts go out as text and the other figures as numbers.
    json j = {
        {"NOT_AVAILABLE", 0},
        {"ID", t->info.id},
        {"LOCATION_ID", t->info.location},
        {"PARTICIPANTS_COUNT", std::to_string(t->participants.size())},
        {"MAX_PARTICIPANTS", std::to_string(t->info.maxParticipants)},
        {"ENTRY_FEE", t->info.fee},
        {"PRIZEPOOL", t->Pool()},
        {"TARGET_ID", t->info.rule},
        {"TIME_STARTED", double(t->info.endMs - now) / 1000.0},
        {"IS_JOINED", t->participants.count(playerId) ? 1 : 0},
    };
    return j.dump();
}

// Describes one tournament with its top three and the asking player, and also works for the
// finished one still kept in memory. The locks are taken one after another and not together, so
// the standings can be slightly newer than the pool and the count.
std::string GameServer::TournamentStarted(std::int64_t playerId, const FormBody& form) {
    auto id = ParseInteger(*form.Find("TOURNAMENT_ID"), -1, kMaxPlayerId);
    if (!id) return "ERROR";
    Tick();
    const std::int64_t now = clock_();
    json j;
    int rule = 0;
    bool joined = false;
    std::int64_t basePrize = 0;
    {
        std::shared_lock lock(stateMutex_);
        const Tournament* t = FindTournament(*id);
        if (!t) return json{{"NOT_AVAILABLE", 1}}.dump();
        rule = t->info.rule;
        basePrize = t->info.basePrize;
        joined = t->participants.count(playerId) > 0;
        j = {
            {"NOT_AVAILABLE", 0},
            {"TIME_STARTED", t->info.finished ? 0.0 : double(std::max<std::int64_t>(0, t->info.endMs - now)) / 1000.0},
            {"PRIZEPOOL", t->Pool()},
            {"TARGET_ID", rule},
            {"PARTICIPANTS_COUNT", std::to_string(t->participants.size())},
        };
    }
    // Entries made through other servers of a shared store count too: for
    // the pool, the count and whether this player is in.
    if (store_->Shared()) {
        std::optional<ServerStore::Entries> entries;
        {
            std::lock_guard write(writeMutex_);  // the store is not shared between threads
            entries = store_->TournamentEntries(*id, playerId);
        }
        if (entries) {
            joined = joined || entries->joined;
            j["PARTICIPANTS_COUNT"] = std::to_string(entries->count);
            // The store knows only the fees, so the base prize saved earlier is added again: a
            // base of 100 and fees of 50 make 150.
            j["PRIZEPOOL"] = basePrize + entries->fees;
        }
    }
    // The standings may live in Redis: read without holding the state lock.
    const BoardKey key = BoardKey::Standings(*id);
    // The name stored with the entry is preferred, and players_ is asked only without one. The
    // state lock is taken for each such lookup, so the caller must not hold it.
    auto nameOf = [&](const Ranked& r) {
        if (!r.name.empty()) return r.name;
        std::shared_lock lock(stateMutex_);
        auto it = players_.find(r.player);
        return it == players_.end() ? std::string("-1") : it->second.stored.name;
    };
    // Writes the same four keys whether or not the place is taken, so the reply has a fixed set of
    // fields; an empty place has the name "-1" and the value "0".
    auto put = [&](const std::string& prefix, const Ranked* r) {
        j[prefix + "_PLAYER_NAME"] = r ? nameOf(*r) : "-1";
        j[prefix + "_PLAYER_VALUE"] = r ? ValueText(rule, r->score.primary) : "0";
        j[prefix + "_PLAYER_AVATAR"] = "";
        j[prefix + "_PLAYER_FISH_ID"] = r ? r->extra : 0;
    };
    const auto top = index_->Top(key, 3);
    for (std::size_t place = 1; place <= 3; ++place) put(std::to_string(place), place <= top.size() ? &top[place - 1] : nullptr);
    const ServerIndex::Place own = index_->PlaceOf(key, playerId);
    const bool ranked = own.place > 0;
    // Block 4 is the asking player's own line, which repeats one of the first three when that
    // player is among them.
    put("4", ranked ? &own.entry : nullptr);
    j["PLAYER_TARGET_VALUE"] = ranked ? ValueText(rule, own.entry.score.primary) : "0";
    // A player without a result has no place; 0 keeps the game from paying
    // a prize for one.
    j["PLAYER_POSITION_COUNT"] = ranked ? own.place : 0;
    // One with a result joined, if through another server.
    j["IS_JOINED"] = joined || ranked ? 1 : 0;
    return j.dump();
}

// Copies the figures under one shared lock, so they belong together. The tournament fields
// describe the newest one, running or not, and keep their defaults before the first.
GameServer::Counters GameServer::Snapshot() {
    std::shared_lock lock(stateMutex_);
    Counters c;
    c.players = std::int64_t(players_.size());
    if (!tournaments_.empty()) {
        c.tournamentId = tournaments_.back()->info.id;
        c.tournamentFish = tournaments_.back()->fishCount;
    }
    return c;
}

}  // namespace rw::server
