#pragma once
// The game server's rules, independent of HTTP: one request form in, one
// reply body out. Registration, token checks, rate limits, fish records,
// the five rankings and the tournament schedule live here; the store keeps
// them across restarts and the in-memory boards are rebuilt from it.
//
// Threads: Handle may be called from many threads at once. Reads share a
// lock; every change is serialised and written to the store before it is
// applied in memory, so a reply "1" always means the change is committed.
// Fish and catches are written by one writer thread in batches (one commit
// for all that arrived meanwhile); their replies leave from it.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/RankIndex.h"
#include "server/ServerCatalogue.h"
#include "server/ServerIndex.h"
#include "server/ServerMetrics.h"
#include "server/ServerOptions.h"
#include "server/ServerStore.h"

namespace rw::server {

class FormBody;

// Milliseconds since the Unix epoch; tests hand in a clock they move.
using ServerClock = std::function<std::int64_t()>;
std::int64_t SystemClockMs();

// Coins for a place (1 to 3) of a pool: the pool as a single-precision
// float times 0.7, 0.2 or 0.1, truncated; 0 for any other place.
std::int64_t PrizeShare(std::int64_t pool, int place);

// Monday-based week number since the epoch (weeks turn at 00:00 UTC Monday).
std::int64_t WeekOf(std::int64_t ms);

class GameServer {
public:
    using LogSink = std::function<void(const std::string&)>;

    GameServer(ServerOptions options, ServerCatalogue catalogue, ServerClock clock = SystemClockMs,
               LogSink log = nullptr);
    ~GameServer();

    // Opens the store and rebuilds every in-memory board from it. Starts no
    // tournament by itself: the first Tick or request does.
    bool Open(std::string* error);

    // One request: the raw form body and the client's address (for the
    // registration limit). Always returns a reply body; the HTTP status is
    // 200 except for a player over the rate limit (429, with the seconds
    // until the next request will be taken) and a player id the store does
    // not know (401: the game registers again).
    struct Answer {
        Answer() = default;
        Answer(std::string b) : body(std::move(b)) {}  // NOLINT: a plain reply is the common case
        Answer(int s, std::string b, int retry = 0) : status(s), body(std::move(b)), retryAfterSeconds(retry) {}
        int status = 200;
        std::string body;
        int retryAfterSeconds = 0;
    };
    // `requestId` names the request in the log lines it causes.
    Answer Serve(std::string_view body, const std::string& remoteAddress, std::string_view requestId = {});
    // The same without waiting for a write's batch: `done` runs once with
    // the answer, before this returns when nothing waits for the store's
    // writer, else on the writer thread right after the batch's commit (so
    // keep it short: hand the answer on). Needs Open.
    using Done = std::function<void(Answer)>;
    void Serve(std::string_view body, const std::string& remoteAddress, std::string_view requestId, Done done);
    // Returns once every write handed in before the call is answered (so
    // nothing calls a `done` of a caller about to go away).
    void FinishWrites();
    std::string Handle(std::string_view body, const std::string& remoteAddress) {
        return Serve(body, remoteAddress).body;
    }

    // Starts and ends tournaments whose time has come. Requests call it
    // too, so the schedule holds even without the ticker thread.
    void Tick();
    // True while the store answers (the admin port's /healthz).
    bool Healthy();
    ServerMetrics& Metrics() { return metrics_; }

    // Copies the store's log into its main file, holding writes back only
    // for the short last pass that lets the log start over; called over and
    // over from a thread of its own.
    void Checkpoint();

    // Moves the server's clock `ms` ahead and runs the schedule; only with
    // the test clock (false otherwise, changing nothing).
    bool AdvanceClock(std::int64_t ms);

    // Load tests: registers players straight into the store, bypassing the
    // registration limit. Returns (id, token) pairs.
    std::vector<std::pair<std::int64_t, std::string>> SeedPlayers(std::int64_t count);

    struct Counters {
        std::int64_t players = 0;
        std::int64_t tournamentId = 0;  // running or last tournament, 0 none
        std::int64_t tournamentFish = 0;  // fish counted in it
    };
    Counters Snapshot();

private:
    struct Player {
        StoredPlayer stored;
    };
    struct Tournament {
        StoredTournament info;
        std::unordered_map<std::int64_t, StoredParticipant> participants;
        std::int64_t feeSum = 0;
        std::int64_t fishCount = 0;
        std::int64_t Pool() const { return info.basePrize + feeSum; }
    };
    enum List { kWorld, kFishes, kWeight, kRecords, kWeekly, kBoardCount };  // the ranking replies
    // The reply text of a board, rebuilt on the first read after a change.
    // Reads of a clean board take no lock of their own.
    struct BoardCache {
        std::mutex m;  // one rebuild at a time
        std::atomic<bool> dirty{true};
        // Shared boards change on other servers too: a reply is rebuilt
        // once it is this old (steady clock, ms).
        std::atomic<std::int64_t> builtMs{0};
        std::atomic<std::int64_t> week{-1};
        std::atomic<std::shared_ptr<const std::string>> text;
    };

    // A reply now, or a change for the writer: `run` (under writeMutex_,
    // inside a batch) returns the reply, `error` stands in for it when the
    // batch cannot be committed.
    struct Write {
        std::string reply;
        std::function<std::string()> run;
        std::string error;
        std::string shownAs;  // --verbose: the request in its log line
    };
    std::string Register(const FormBody& form, const std::string& remoteAddress);
    std::string Save(std::int64_t playerId, const FormBody& form);
    void AdoptStoredRecords(std::int64_t fishId, std::int64_t week);  // under writeMutex_
    Write CheckFishRecord(std::int64_t playerId, const FormBody& form);
    Write AddTournamentFish(std::int64_t playerId, const FormBody& form);
    std::string JoinTournament(std::int64_t playerId, const FormBody& form);
    std::string CurrentTournament(std::int64_t playerId);
    std::string TournamentStarted(std::int64_t playerId, const FormBody& form);
    std::string Ranking(List list);
    std::string Prizes(std::int64_t playerId);

    struct BatchJob {
        Write write;
        std::function<void(std::string)> done;
    };
    void Submit(BatchJob job);
    void WriteBatches();  // the writer thread
    Answer ServeNow(std::string_view body, const std::string& remoteAddress, std::string_view* operation,
                    Write* later);
    void Finish(std::string_view operation, std::chrono::steady_clock::time_point start, const Answer& a);
    void LoadLocked();  // under both locks: memory from the store

    bool Authenticate(std::int64_t playerId, std::string_view token);
    bool Knows(std::int64_t playerId);
    // A shared store's player this server has not seen yet (registered
    // through another server) is read in on first use.
    bool Adopt(std::int64_t playerId);
    // 0 when the player may ask now, else the seconds until it may.
    double TakeRate(std::int64_t playerId);
    bool TakeRegistration(const std::string& remoteAddress);
    std::shared_ptr<const std::string> BuildBoard(List list, std::int64_t week) const;
    void MarkDirty(List list);
    void MarkAllDirty();
    // The store's players and latest standings, for rebuilding a shared
    // index (under the write lock, so the store is not shared).
    bool ReadIndexSource(IndexSource* out);

    // Under writeMutex_.
    void AdvanceSchedule(std::int64_t now);
    bool ScheduleDue(std::int64_t now) const;
    void FinishLocked(Tournament& t);
    void ReadParticipants(Tournament& t);  // from the store, into a tournament not yet shared
    Tournament* Running(std::int64_t now);
    const Tournament* FindTournament(std::int64_t id) const;
    void Log(const std::string& line);

    ServerOptions options_;
    ServerCatalogue catalogue_;
    ServerClock clock_;
    std::atomic<std::int64_t> clockShiftMs_{0};  // the test clock's lead
    LogSink log_;
    ServerMetrics metrics_;

    std::mutex writeMutex_;              // one change at a time, store then memory
    mutable std::shared_mutex stateMutex_;  // guards everything below
    std::unique_ptr<ServerStore> store_;
    // Rankings, standings and rate limits; made after the store and gone
    // before it (a shared index rebuilds itself from the store).
    std::unique_ptr<ServerIndex> index_;
    std::int64_t nextSeq_ = 1;
    std::unordered_map<std::int64_t, Player> players_;
    std::vector<std::optional<StoredRecord>> species_;  // by fish id
    std::int64_t weeklyWeek_ = 0;
    std::vector<std::optional<StoredRecord>> weekly_;  // by fish id, for weeklyWeek_
    std::vector<std::unique_ptr<Tournament>> tournaments_;  // newest last; the last two are kept
    std::int64_t nextStartMs_ = 0;

    std::array<BoardCache, kBoardCount> caches_;
    std::vector<std::function<void()>> batchUndo_;  // under writeMutex_: memory steps of the open batch
    // The writer's queue. At most one write per open request, so it is
    // bounded by the connection caps.
    std::mutex batchMutex_;
    std::condition_variable batchWake_;   // the writer: work or stop
    std::condition_variable batchIdle_;   // FinishWrites: queue empty, nothing running
    std::vector<BatchJob> batchQueue_;
    bool writerBusy_ = false;
    bool writerStop_ = false;
    std::thread writer_;
};

}  // namespace rw::server
