// Game server hot paths, in process: the ranking board at 100,000 players,
// token digests, and whole requests through the rules (no HTTP).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/GameServer.h"
#include "server/RankIndex.h"
#include "server/ServerCatalogue.h"
#include "server/TokenHash.h"

#include "TempDir.h"

using namespace rw::server;

namespace {

// Measures the ranking board and the token digest on their own, then whole requests handed to
// GameServer::Handle as form text. The board benchmarks each fill a fresh board, while the request
// benchmarks share one seeded server, which is built on first use and lives until the process
// exits. Changes made by one request benchmark therefore remain for those that run after it.
constexpr int kPlayers = 100000;

RankIndex FilledBoard() {
    RankIndex board;
    // 7919 shares no factor with 5000, so the first value takes each of 0 to 4999 exactly 20
    // times, in scattered order: 2919 for player 1, 838 for player 2. Ties are thus common.
    for (int i = 1; i <= kPlayers; ++i) board.Set(i, {(i * 7919) % 5000, i % 7, 0}, i);
    return board;
}

void BM_RankIndexPlaceOf(benchmark::State& state) {
    RankIndex board = FilledBoard();
    std::int64_t p = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.PlaceOf(p));
        // Steps of 7 spread the lookups over the board, and the remainder folds them back: 99,996
        // leads to 100,003, and that to 10.
        p = p % kPlayers + 7;
    }
}
BENCHMARK(BM_RankIndexPlaceOf);

void BM_RankIndexUpdate(benchmark::State& state) {
    RankIndex board = FilledBoard();
    // seq starts just past the numbers FilledBoard used, so no update repeats one.
    std::int64_t p = 1, seq = kPlayers + 1, score = 0;
    for (auto _ : state) {
        board.Set(p, {score++ % 5000, 0, 0}, seq++);
        p = p % kPlayers + 13;
    }
}
BENCHMARK(BM_RankIndexUpdate);

void BM_RankIndexTop100(benchmark::State& state) {
    RankIndex board = FilledBoard();
    for (auto _ : state) benchmark::DoNotOptimize(board.Top(100));
}
BENCHMARK(BM_RankIndexTop100);

void BM_TokenDigest(benchmark::State& state) {
    const std::string token(64, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(HashToken(token));
}
BENCHMARK(BM_TokenDigest);

// A seeded server over a temporary file, built once for the request benches.
struct SeededServer {
    rw::test::TempDir folder{"rw-bench-server"};
    std::filesystem::path dir = folder.path();
    std::unique_ptr<GameServer> game;
    std::vector<std::pair<std::int64_t, std::string>> players;
    SeededServer() {
        ServerOptions o;
        o.dbPath = (dir / "bench.db").string();
        o.ratePerSecond = 0;
        o.tournamentMaxParticipants = kPlayers;
        o.tournamentRule = 1;
        std::string error;
        auto cat = ServerCatalogue::FromJsonText(
            R"({"game_fish":[{"Weight":[0.1,2.0]},{"Weight":[1,12]}],"LicencesPrize":[0,100]})", &error);
        game = std::make_unique<GameServer>(o, *cat, SystemClockMs, [](const std::string&) {});
        game->Open(&error);
        players = game->SeedPlayers(kPlayers);
        game->Tick();
        // Only the first 1,000 players join, which is why the tournament benchmarks below take i %
        // 1000.
        for (int i = 0; i < 1000; ++i)
            game->Handle(Form("JOIN_TOURNAMENT", i, "&TOURNAMENT_ID=1"), "127.0.0.1");
    }
    ~SeededServer() {
        game.reset();
    }
    // Builds the body for player i, wrapping round the seeded list, which must not be empty. Extra
    // fields go in as they stand, so they need their own leading "&" and any escaping.
    std::string Form(const char* query, int i, const std::string& fields = "") const {
        const auto& [id, token] = players[i % players.size()];
        return std::string("QUERY=") + query + "&PLAYER_ID=" + std::to_string(id) + fields + "&TOKEN=" + token;
    }
    // A local static is built once even when several benchmark threads arrive together; the others
    // wait for it.
    static SeededServer& Get() {
        static SeededServer s;
        return s;
    }
};

void BM_RequestWorldRanking(benchmark::State& state) {
    auto& s = SeededServer::Get();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.game->Handle(s.Form("GET_WORLD_RANKING", i++), "127.0.0.1"));
}
// Each thread counts i from 0, so threads ask for the same players. Wall time is used because the
// work is spread over threads.
BENCHMARK(BM_RequestWorldRanking)->ThreadRange(1, 8)->UseRealTime();

void BM_RequestStandings(benchmark::State& state) {
    auto& s = SeededServer::Get();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.game->Handle(s.Form("GET_TOURNAMENT_STARTED", i++ % 1000, "&TOURNAMENT_ID=1"),
                                                "127.0.0.1"));
}
BENCHMARK(BM_RequestStandings);

void BM_RequestTournamentFish(benchmark::State& state) {
    auto& s = SeededServer::Get();
    int i = 0;
    // The weight 1.25 lies within the 0.1 to 2.0 of the first fish in the seeded catalogue.
    for (auto _ : state)
        benchmark::DoNotOptimize(s.game->Handle(
            s.Form("ADD_TOURNAMENT_FISH", i++ % 1000, "&TOURNAMENT_ID=1&FISH_WEIGHT=1.25&FISH_ID=0"), "127.0.0.1"));
}
BENCHMARK(BM_RequestTournamentFish)->ThreadRange(1, 16)->UseRealTime();

}  // namespace
