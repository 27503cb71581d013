// The authored catalogue (content/catalogue.json) as a designer might break
// it, then a fresh profile on top of it: every id the loader lets through
// must be usable, and the quest progress must follow the catalogue's shape.

#include <cmath>
#include <string>

#include "FuzzCheck.h"
#include "ProfileHarness.h"

using namespace rw;

namespace {
// One harness is built on the first call and kept for the life of the process, so the entry point
// has to clear the store and load a catalogue again for each input.
fuzz::ProfileHarness& H() {
    static fuzz::ProfileHarness h(/*shippedCatalogue=*/false);
    return h;
}

// Works on lists whose elements have Price and Amount; what only names the list in a failure
// message. A price of 0 passes, an amount of 0 does not.
template <class V>
void Shop(const V& items, const char* what) {
    for (auto& x : items) {
        FUZZ_CHECK(x.Price >= 0, std::string(what) + ": a negative price");
        FUZZ_CHECK(x.Amount >= 1, std::string(what) + ": an amount below 1");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = H();
    h.ClearStore();
    GameManager& gm = *h.gm;
    // The input need not end in a zero byte, so its length travels in the string_view. A false
    // result does not end the run: even a catalogue with problems must leave lists that pass every
    // check below.
    bool clean = gm.LoadCatalogueText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    FUZZ_CHECK(clean == gm.catalogueProblems().empty(), "the result and the problem list disagree");

    // Ids are indexes into game_fish, so this count is their exclusive upper limit: with 3
    // species, ids 0 to 2 are valid.
    const int fish = static_cast<int>(gm.game_fish.size());
    FUZZ_CHECK(fish >= 1, "no species");
    // The bait list must hold something for a second reason: size() - 1 serves as a bait id
    // further down and would be -1 for an empty list.
    FUZZ_CHECK(!gm.game_rods.empty() && !gm.game_reels.empty() && !gm.game_lines.empty() && !gm.game_hooks.empty() &&
                   !gm.game_floats.empty() && !gm.game_baits.empty() && !gm.game_nets.empty(),
               "a starter list is empty");
    FUZZ_CHECK(gm.LicencesPrize.size() >= size_t(PlayerData::kFisheryCount), "fewer permit prices than fisheries");
    for (int p : gm.LicencesPrize) FUZZ_CHECK(p >= 0, "a negative permit price");
    for (auto& f : gm.game_fish) {
        // Infinity would pass the two comparisons below, so finiteness needs a check of its own.
        FUZZ_CHECK(std::isfinite(f.Weight.x) && std::isfinite(f.Weight.y) && std::isfinite(f.Reccord) &&
                       std::isfinite(f.KgSellValue),
                   "a species with a weight or price that is not finite");
        FUZZ_CHECK(f.Weight.y > 0.0f, "a species without weight");
        FUZZ_CHECK(f.KgSellValue >= 0.0f, "a negative market price");
    }
    for (auto& b : gm.game_baits) {
        FUZZ_CHECK(b.weight_factor > 0.0f, "a bait without weight factor");
        for (auto& id : b.fishIdBaits) FUZZ_CHECK(id.id >= 0 && id.id < fish, "a bait names a missing fish");
    }
    for (auto& g : gm.game_groundbaits) {
        // Here -1 is allowed beside the real species, so with 3 species the range is -1 to 2. The
        // ids in a bait's list have no such exception.
        FUZZ_CHECK(g.fishIdGroundbaits >= -1 && g.fishIdGroundbaits < fish, "a groundbait names a missing fish");
        FUZZ_CHECK(g.timeLifie > 0.0f, "a groundbait that never lasts");
    }
    for (auto& r : gm.game_rods) FUZZ_CHECK(r.range_cast > 0.0f && std::isfinite(r.range_cast), "a rod that cannot cast");
    for (auto& l : gm.game_lines) FUZZ_CHECK(l.Tenson > 0.0f, "a line without strength");
    for (auto& k : gm.game_hooks) FUZZ_CHECK(k.size >= 1, "a hook of size below 1");
    Shop(gm.game_rods, "rod");
    Shop(gm.game_baits, "bait");
    Shop(gm.game_nets, "net");
    for (auto& q : gm.game_quest)
        for (auto& l : q.questLocations)
            for (auto& t : l.Targets) {
                FUZZ_CHECK(t.FishIdTarget >= -1 && t.FishIdTarget < fish, "a target names a missing fish");
                FUZZ_CHECK(t.TimeTarget >= 1, "a target without time");
            }

    // A fresh profile on this catalogue, and every quest target reached in turn.
    PlayerData& p = h.player();
    // The player object belongs to the shared harness, so it is read again from the cleared store.
    // This has to follow the load, because the profile is meant to meet this input's catalogue.
    p.GetDataFromPrefs();
    (void)p.GetFreeVolumeNet();
    (void)p.AddFishToNet(0, 0.5f);
    (void)p.AddSubItem(static_cast<int>(gm.game_baits.size()) - 1, "Bait", 3);
    // The caps of 8 bound the work for one input to at most 8 * 8 * 8 = 512 targets, however large
    // the catalogue is.
    const int countries = static_cast<int>(std::min<size_t>(gm.game_quest.size(), 8));
    for (int c = 0; c < countries; ++c) {
        const auto& q = gm.game_quest[size_t(c)];
        const int locations = static_cast<int>(std::min<size_t>(q.questLocations.size(), 8));
        for (int l = 0; l < locations; ++l) {
            const int targets = static_cast<int>(std::min<size_t>(q.questLocations[size_t(l)].Targets.size(), 8));
            for (int t = 0; t < targets; ++t) {
                // Targets 0 to t - 1 were marked in earlier rounds, so the first unreached one
                // must be t. At t = 0 this also shows that a fresh profile starts with nothing
                // reached here.
                FUZZ_CHECK(p.GetIdQestTargetLocationIsNotReached(c, l) == t, "targets are not reached in order");
                p.AddQestTargetReached(c, l, t);
                FUZZ_CHECK(p.GetQestTargetIsReached(c, l, t), "a reached target reads unreached");
                (void)p.TranslateQuestTarget(c, l, t);
            }
            // Asked only when the cap cut nothing off: of 10 targets just 8 were marked, and the
            // location is rightly not done. A location without targets gives 0 == 0 and must
            // therefore count as done.
            if (targets == static_cast<int>(q.questLocations[size_t(l)].Targets.size()))
                FUZZ_CHECK(p.GetQestTargetsInLocationIsReached(c, l), "a location with every target reached is not done");
        }
        (void)p.GetQestCountryIsReached(c);
    }
    return 0;
}
