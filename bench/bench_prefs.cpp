// One profile set on the real file (WAL, synchronous=NORMAL): the cost the
// game pays each time it writes a key through. Reports the median and p99
// of single sets besides the mean.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SqlitePreferenceStore.h"

#include "TempDir.h"

namespace {

// A profile file in a folder of its own.
struct TempProfile {
    rw::test::TempDir dir{"rw-bench-prefs"};
    std::string File() const { return dir.File("profile.db"); }
};

template <class SetFn>
void RunSets(benchmark::State& state, SetFn set) {
    TempProfile tmp;
    rw::SqlitePreferenceStore store(tmp.File());
    if (!store.persistent()) {
        state.SkipWithError(store.problem().c_str());
        return;
    }
    // Realistic profile size: a few dozen keys already present.
    for (int i = 0; i < 40; ++i) store.SetInt("KEY_" + std::to_string(i), i);

    std::vector<double> us;
    us.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = set(store, i++);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}

void BM_PrefsSetInt(benchmark::State& state) {
    RunSets(state, [](rw::PreferenceStore& s, int i) { return s.SetInt("COINS", i); });
}

void BM_PrefsSetString(benchmark::State& state) {
    // A grown tackle list, the longest value the game rewrites often.
    std::string list = "0;-1";
    for (int id = 1; id < 30; ++id) list += "*" + std::to_string(id) + ";" + std::to_string(id * 7);
    RunSets(state, [&](rw::PreferenceStore& s, int i) { return s.SetString("BAITS", list + std::to_string(i & 7)); });
}

void BM_PrefsGetInt(benchmark::State& state) {
    TempProfile tmp;
    rw::SqlitePreferenceStore store(tmp.File());
    store.SetInt("PLAYER_ID", 42);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("PLAYER_ID", -1));
}

}  // namespace

BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsGetInt);
