// Start-up cost of the authored content: the whole catalogue and the three
// shipped languages, read from disk and checked. Target: under 50 ms.

#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "flow/Language.h"
#include "flow/LanguageManager.h"

namespace {

// Each pass loads into a new GameManager, so the time includes building and destroying it and no
// pass profits from data loaded earlier.
void BM_LoadCatalogue(benchmark::State& state) {
    const std::string path = rw::GameManager::DefaultCataloguePath();
    for (auto _ : state) {
        rw::GameManager gm;
        bool ok = gm.LoadCatalogue(path);
        if (!ok) state.SkipWithError("catalogue has problems");
        // Makes the loaded data count as used, so the optimiser cannot drop the work.
        benchmark::DoNotOptimize(gm.game_fish.data());
    }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

void BM_LoadLanguages(benchmark::State& state) {
    // The list of files is fetched once, outside the timed loop.
    const auto files = rw::LanguageManager::DefaultLanguageFiles();
    for (auto _ : state) {
        for (const auto& f : files) {
            rw::Language lang;
            std::string error;
            if (!rw::Language::Load(f, lang, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(lang.textKeyValueList.data());
        }
    }
}
BENCHMARK(BM_LoadLanguages)->Unit(benchmark::kMillisecond);

// Times both loads in one pass, as a start-up would do them. The catalogue stays alive while the
// languages load, and each language is released before the next one.
void BM_LoadAllContent(benchmark::State& state) {
    const std::string path = rw::GameManager::DefaultCataloguePath();
    const auto files = rw::LanguageManager::DefaultLanguageFiles();
    for (auto _ : state) {
        rw::GameManager gm;
        gm.LoadCatalogue(path);
        for (const auto& f : files) {
            rw::Language lang;
            std::string error;
            rw::Language::Load(f, lang, error);
            benchmark::DoNotOptimize(lang.textKeyValueList.data());
        }
        benchmark::DoNotOptimize(gm.game_baits.data());
    }
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

// Times a single lookup in a loaded language. Loading happens once before the loop, and index 1
// requires at least two entries in the file list.
void BM_GetText(benchmark::State& state) {
    rw::Language lang;
    std::string error;
    rw::Language::Load(rw::LanguageManager::DefaultLanguageFiles()[1], lang, error);
    for (auto _ : state) benchmark::DoNotOptimize(lang.Find("TOURNAMENT_NOT_AVAILABLE_NEXT"));
}
BENCHMARK(BM_GetText);

}  // namespace
