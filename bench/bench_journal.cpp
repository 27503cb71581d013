// Opening the journal screen over a journal of 10,000 entries, as the menu
// does in a fresh session: the journal's rows are read from the profile
// file, the list, filters, personal bests and the newest fight's plot are
// built, and one frame lays out and draws the interface. Target: < 50 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "TempDir.h"
#include "core/JournalStore.h"
#include "flow/GameScenes.h"
#include "flow/Journal.h"
#include "flow/JournalScreen.h"
#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace {

using namespace rw;
namespace fs = std::filesystem;

constexpr int kEntries = 10000;

struct BigJournal {
    test::TempDir folder{"rw-bench-journal"};
    fs::path dir = folder.path();
    std::unique_ptr<SqlitePreferenceStore> prefs;
    Input input;
    AudioSystem audio;
    UISystem ui{input};
    std::unique_ptr<World> world;

    BigJournal() {
        prefs = std::make_unique<SqlitePreferenceStore>((dir / SqlitePreferenceStore::kFileName).string());
        {
            JournalStore store(prefs->filePath());
            for (int i = 0; i < kEntries; ++i) {
                JournalEntry e;
                e.fishId = i % 20;
                e.kg = 0.2f + float(i % 97) * 0.05f;
                e.fishery = i % 12;
                e.when = "2025-06-15 12:00";
                e.outcome = JournalOutcome(i % 6);
                e.reason = i % 6 == 2 ? "The line broke under a 2.54 kg fish: the tension was at the top for 2.0 s." : "";
                for (int k = 0; k < 200; ++k) {  // 20 s fights
                    e.tension.push_back(0.4f + 0.003f * float(k));
                    e.lineOut.push_back(25.0f - 0.1f * float(k));
                }
                e.marks = {{FightMark::Kind::Run, 3.0f, 1.5f}, {FightMark::Kind::Drag, 8.0f, 0.7f}};
                store.Add(std::move(e));
            }
        }
        Services s;
        s.input = &input;
        s.audio = &audio;
        s.prefs = prefs.get();
        s.ui = &ui;
        world = std::make_unique<World>(s, 1);
        world->AddServiceSystems();
        GameScenes::Register(*world);
        GameScenes::EnsureKeptObjects(*world);
        world->Frame(1.0f / 60.0f);
    }
    ~BigJournal() {
        world.reset();
        prefs.reset();
    }
};

void BM_JournalScreenOpensOverTenThousandEntries(benchmark::State& state) {
    BigJournal b;
    World& w = *b.world;
    size_t shown = 0;
    for (auto _ : state) {
        // A fresh journal each time: its rows come from the file, not a cache.
        state.PauseTiming();
        if (Journal* old = Journal::Of(w)) w.Destroy(old->gameObject());
        if (GameObject* c = w.Find(JournalScreen::kCanvasName)) w.Destroy(*c);
        w.Frame(1.0f / 60.0f);
        Journal::Create(w);
        state.ResumeTiming();
        JournalScreen& screen = JournalScreen::Open(w);
        w.Frame(1.0f / 60.0f);
        shown = screen.shown().size();
    }
    if (shown != size_t(kEntries)) state.SkipWithError("the screen does not list every entry");
    state.counters["entries"] = double(shown);
}
BENCHMARK(BM_JournalScreenOpensOverTenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
