// The stored player profile: list strings (owned items, keepnet, permits,
// quest progress) and numbers as a damaged or hand-edited store may hold
// them, then the inventory and progress operations on top. Besides
// crashes, it checks that memory and store agree after every change, that
// nothing stored is lost except what the operation itself changes, and
// that coins are taken only for what is given.

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>

#include "FuzzCheck.h"
#include "ProfileHarness.h"

using namespace rw;
using rw::fuzz::Lost;
using rw::fuzz::SplitText;

namespace {

// The order matters to the snapshots: lists[i] of a Snapshot belongs to kListKeys[i], and
// CheckKept relies on that match.
const char* const kListKeys[] = {"BAITS", "REELS", "HOOKS", "LINES", "RODS", "FLOATS", "BOATS", "SONARS",
                                 "GROUNDBAITS", "NET_FISHES", "LICENCE", "COUNTRY_0", "COUNTRY_1", "COUNTRY_5",
                                 "COUNTRY_6"};
const char* const kIntKeys[] = {"NET", "CATAPULT", "CurrentROD", "CurrentBAIT", "COINS", "GRAPHICS", "WEIGHT_UNIT",
                                "LAST_DAY_GAME", "GAME_OLD", "TOTAL_FISH"};
// The words after Groundbait have no counted list. For them ListOf gives nullptr, and the
// AddSubItem step then demands that no key in kListKeys changes.
const char* const kWords[] = {"Rod", "Reel", "Line", "Float", "Hook", "Bait", "Boat", "Sonar", "Groundbait", "Net",
                              "Catapult", "Coin", ""};
struct Category {
    const char* word;
    const char* key;
};
// Each word here must also be known to ListOf, because CheckAgree uses the returned pointer
// without testing it. A new category therefore needs a line in both places.
const Category kCounted[] = {{"Rod", "RODS"},       {"Reel", "REELS"},   {"Line", "LINES"},
                             {"Float", "FLOATS"},   {"Hook", "HOOKS"},   {"Bait", "BAITS"},
                             {"Boat", "BOATS"},     {"Sonar", "SONARS"}, {"Groundbait", "GROUNDBAITS"}};

// Store and player outlive a single input, so the entry point clears the store, fills it and reads
// the profile again before it checks anything.
fuzz::ProfileHarness& H() {
    static fuzz::ProfileHarness h;
    return h;
}

// The pointer leads to the member of p itself, not to a copy, so a caller can fetch it before an
// operation and see the changed list through it afterwards.
std::vector<CountedItem>* ListOf(PlayerData& p, std::string_view word) {
    if (word == "Rod") return &p.PlayerRods;
    if (word == "Reel") return &p.PlayerReels;
    if (word == "Line") return &p.PlayerLines;
    if (word == "Float") return &p.PlayerFloats;
    if (word == "Hook") return &p.PlayerHooks;
    if (word == "Bait") return &p.PlayerBaits;
    if (word == "Boat") return &p.PlayerBoats;
    if (word == "Sonar") return &p.PlayerSonars;
    if (word == "Groundbait") return &p.PlayerGroundbaits;
    return nullptr;
}

// Holds copies of the stored texts, so it stays as it was while later operations write to the
// store.
struct Snapshot {
    std::vector<std::vector<std::string>> lists;  // kListKeys, split on '*'
    int coins = 0;
};

Snapshot Take(PreferenceStore& s) {
    Snapshot snap;
    for (const char* k : kListKeys) {
        // A missing key and an empty text both become an empty list, so going from one to the
        // other does not count as a change.
        std::string text = s.GetString(k, "");
        snap.lists.push_back(text.empty() ? std::vector<std::string>{} : SplitText(text, '*'));
    }
    snap.coins = s.GetInt("COINS", 0);
    return snap;
}

size_t KeyIndex(std::string_view key) {
    for (size_t i = 0; i < std::size(kListKeys); ++i)
        if (key == kListKeys[i]) return i;
    return SIZE_MAX;
}

// Memory and store agree: reading the store again gives the lists held.
void CheckAgree(PlayerData& p) {
    // These must be copies: the Get calls below read the store into the same members of p, and a
    // reference would compare each list with itself.
    auto rods = p.PlayerRods, reels = p.PlayerReels, lines = p.PlayerLines, floats = p.PlayerFloats,
         hooks = p.PlayerHooks, baits = p.PlayerBaits, boats = p.PlayerBoats, sonars = p.PlayerSonars,
         gbs = p.PlayerGroundbaits;
    auto fishes = p.PlayerNets.Fishes;
    size_t licences = p.PlayerLicence.size();
    int net = p.PlayerNets.ID, cat = p.PlayerCatapult.ID;
    // From here on p holds what the store says, while the locals hold what memory said before.
    p.GetRods(); p.GetReels(); p.GetLines(); p.GetFloats(); p.GetHooks(); p.GetBaits();
    p.GetBoats(); p.GetSonars(); p.GetGroundbaits(); p.GetNets(); p.GetCatapult(); p.GetLicences();
    FUZZ_CHECK(rods == p.PlayerRods && reels == p.PlayerReels && lines == p.PlayerLines && floats == p.PlayerFloats &&
                   hooks == p.PlayerHooks && baits == p.PlayerBaits && boats == p.PlayerBoats &&
                   sonars == p.PlayerSonars && gbs == p.PlayerGroundbaits,
               "an item list in memory differs from the store");
    // Permits are compared by count alone. The equal keepnet sizes matter for the next loop, which
    // indexes both lists.
    FUZZ_CHECK(fishes.size() == p.PlayerNets.Fishes.size() && net == p.PlayerNets.ID && cat == p.PlayerCatapult.ID &&
                   licences == p.PlayerLicence.size(),
               "keepnet, catapult or permits in memory differ from the store");
    // NaN is never equal to itself, so two NaN weights are accepted as agreeing here. The check
    // that follows is the one that refuses them, along with infinite and negative weights.
    for (size_t i = 0; i < fishes.size(); ++i)
        FUZZ_CHECK(fishes[i].ID == p.PlayerNets.Fishes[i].ID &&
                       (fishes[i].weight == p.PlayerNets.Fishes[i].weight ||
                        (std::isnan(fishes[i].weight) && std::isnan(p.PlayerNets.Fishes[i].weight))),
                   "a keepnet fish in memory differs from the store");
    for (auto& f : p.PlayerNets.Fishes) FUZZ_CHECK(std::isfinite(f.weight) && f.weight >= 0, "a keepnet fish weighs " + std::to_string(f.weight));
    for (const Category& c : kCounted) {
        auto* l = ListOf(p, c.word);
        for (auto& e : *l) {
            FUZZ_CHECK(e.ID >= 0 && e.ID < H().gm->CategorySize(c.word), "an item id outside the catalogue");
            // An amount is -1 or at least 1. An entry with 0 fails, so an item that is used up has
            // to leave its list.
            FUZZ_CHECK(e.Ilosc == -1 || e.Ilosc >= 1, std::string(c.key) + ": an owned amount of " + std::to_string(e.Ilosc));
        }
    }
}

// Between two snapshots only `changedKey` may differ, and there at most
// `mayLose` entries may go.
void CheckKept(const Snapshot& a, const Snapshot& b, std::string_view changedKey, size_t mayLose, const char* op) {
    for (size_t i = 0; i < a.lists.size(); ++i) {
        // Counts entries that went, not entries that came, so an addition to the changed key
        // passes.
        auto lost = Lost(a.lists[i], b.lists[i]);
        size_t allowed = kListKeys[i] == changedKey ? mayLose : 0;
        // Permits and quest progress are flags known by their position, so a count of lost entries
        // says little about them. Their steps call CheckFlags instead.
        if (kListKeys[i] == changedKey && (changedKey == "LICENCE" || changedKey.substr(0, 8) == "COUNTRY_")) continue;
        FUZZ_CHECK(lost.size() <= allowed, std::string(op) + ": " + kListKeys[i] + " lost \"" +
                                                (lost.empty() ? "" : lost[0]) + "\"");
        // The other keys must match entry for entry and in the same order, which also catches
        // additions that the count of lost entries would miss.
        if (kListKeys[i] != changedKey)
            FUZZ_CHECK(a.lists[i] == b.lists[i], std::string(op) + ": " + kListKeys[i] + " changed");
    }
}

// Flag lists (permits, quest groups): every position keeps its text except
// the one set to "1".
void CheckFlags(const std::vector<std::string>& before, const std::vector<std::string>& after, size_t set,
                const char* what) {
    // The list may grow but not shrink, and the loop relies on that when it indexes after. A set
    // of SIZE_MAX matches no position, so then every flag must keep its text.
    FUZZ_CHECK(after.size() >= before.size(), std::string(what) + ": flags went missing");
    for (size_t i = 0; i < before.size(); ++i)
        if (i != set) FUZZ_CHECK(before[i] == after[i], std::string(what) + ": flag " + std::to_string(i) + " changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    auto& h = H();
    h.ClearStore();
    PreferenceStore& s = *h.store;
    // Each key is written or left out at random, so missing, damaged and plausible values meet in
    // one profile.
    for (const char* k : kListKeys)
        if (fdp.ConsumeBool()) s.SetString(k, fdp.ConsumeRandomLengthString(48));
    for (const char* k : kIntKeys)
        if (fdp.ConsumeBool()) s.SetInt(k, fdp.ConsumeIntegral<int>());
    if (fdp.ConsumeBool()) s.SetFloat("TOTAL_FISH_WEIGHT", fdp.ConsumeFloatingPoint<float>());

    PlayerData& p = h.player();
    p.GetDataFromPrefs();
    // Before any operation has run, a second reading of damaged text must already give the same
    // lists as the first.
    CheckAgree(p);
    p.SetGraphicsQuality();
    (void)h.gm->ConvertWeight(p.TotalCastFishWeight);

    // Once the data is used up the provider returns the lowest value of each range, so further
    // steps would only repeat case 0.
    for (int step = 0; step < 12 && fdp.remaining_bytes() > 0; ++step) {
        Snapshot before = Take(s);
        switch (fdp.ConsumeIntegralInRange(0, 7)) {
            case 0: {
                const char* word = fdp.PickValueInArray(kWords);
                int id = fdp.ConsumeIntegralInRange(-2, 30);
                // Small amounts come near what a player may own; the full int range reaches sums
                // that would overflow.
                int amount = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(-6, 6) : fdp.ConsumeIntegral<int>();
                auto* list = ListOf(p, word);
                bool changed = p.AddSubItem(id, word, amount);
                if (list) {
                    const char* key = nullptr;
                    // A key is found for every word that has a list, as ListOf and kCounted name
                    // the same nine categories.
                    for (const Category& c : kCounted)
                        if (std::string_view(c.word) == word) key = c.key;
                    // A new amount rewrites the item's entry, so its old text counts as one lost
                    // entry. More than one means that another item was touched.
                    CheckKept(before, Take(s), key, 1, "AddSubItem");
                    // Ownership is demanded only after an addition, because taking items away may
                    // rightly remove the last one.
                    if (changed && amount > 0) {
                        bool owned = false;
                        for (auto& e : *list) owned = owned || e.ID == id;
                        FUZZ_CHECK(owned, std::string("AddSubItem added ") + word + " " + std::to_string(id) +
                                              " but it is not owned afterwards");
                    }
                } else {
                    CheckKept(before, Take(s), "", 0, "AddSubItem");
                }
                break;
            }
            case 1: {
                int fish = fdp.ConsumeIntegralInRange(-1, 25);
                // Half of the weights are plausible, the rest come from the whole float range,
                // negative and huge ones included.
                float w = fdp.ConsumeBool() ? fdp.ConsumeFloatingPointInRange(0.0f, 30.0f) : fdp.ConsumeFloatingPoint<float>();
                size_t n = p.PlayerNets.Fishes.size();
                bool ok = p.AddFishToNet(fish, w);
                // Adding a fish may not cost a stored one, so no loss is allowed even in the
                // changed key.
                CheckKept(before, Take(s), "NET_FISHES", 0, "AddFishToNet");
                FUZZ_CHECK(p.PlayerNets.Fishes.size() == n + (ok ? 1 : 0), "AddFishToNet: keepnet count is off");
                break;
            }
            case 2: {
                int index = fdp.ConsumeIntegralInRange(-1, 8);
                size_t n = p.PlayerNets.Fishes.size();
                bool ok = p.RemoveFishFromNet(index);
                CheckKept(before, Take(s), "NET_FISHES", ok ? 1 : 0, "RemoveFishFromNet");
                // A success adds the removed fish back to the count: going from 3 to 2 gives 2 + 1
                // == 3. A refusal must leave the count alone.
                FUZZ_CHECK(p.PlayerNets.Fishes.size() + (ok ? 1 : 0) == n, "RemoveFishFromNet: keepnet count is off");
                break;
            }
            case 3: {
                int c = fdp.ConsumeIntegralInRange(-1, 7), l = fdp.ConsumeIntegralInRange(-1, 6),
                    t = fdp.ConsumeIntegralInRange(-1, 7);
                std::string key = PlayerData::QuestKey(c);
                // Locations are split by ';' and the targets within them by '*'. With "0*1;0",
                // marking location 0, target 0 may change only the first flag. The default stands
                // in for a missing key, so a first write is compared with the starting progress.
                auto groupsBefore = SplitText(s.GetString(key, PlayerData::kDefaultQuestProgress), ';');
                p.AddQestTargetReached(c, l, t);
                auto groupsAfter = SplitText(s.GetString(key, PlayerData::kDefaultQuestProgress), ';');
                CheckKept(before, Take(s), key, SIZE_MAX, "AddQestTargetReached");
                FUZZ_CHECK(groupsAfter.size() >= groupsBefore.size(), "AddQestTargetReached: a location went missing");
                // A location of -1 becomes SIZE_MAX in the cast and matches no group, so every
                // flag must then stay as it was.
                for (size_t g = 0; g < groupsBefore.size(); ++g)
                    CheckFlags(SplitText(groupsBefore[g], '*'), SplitText(groupsAfter[g], '*'),
                               g == size_t(l) ? size_t(t) : SIZE_MAX, "AddQestTargetReached");
                // Only a target the catalogue has must read as reached; indexes outside it need
                // only leave the other flags alone.
                if (h.gm->QuestTarget(c, l, t)) FUZZ_CHECK(p.GetQestTargetIsReached(c, l, t), "a reached target reads unreached");
                (void)p.GetQestCountryIsReached(c);
                (void)p.GetQestTargetsInLocationIsReached(c, l);
                // A negative result names no target, so there is nothing to look up.
                int next = p.GetIdQestTargetLocationIsNotReached(c, l);
                if (next >= 0) FUZZ_CHECK(!p.GetQestTargetIsReached(c, l, next), "the first unreached target reads reached");
                (void)p.TranslateQuestTarget(c, l, t);
                // The counts come from the quest run, not from outside.
                (void)p.TranslateQuestTargetOnScene(c, l, t, fdp.ConsumeIntegralInRange(0, 1000),
                                                    fdp.ConsumeFloatingPointInRange(0.0f, 1000.0f),
                                                    fdp.ConsumeFloatingPointInRange(0.0f, 100.0f));
                break;
            }
            case 4: {
                int loc = fdp.ConsumeIntegralInRange(-1, 13);
                // Flags, permit and coins are all read before the purchase, as each is compared
                // with its state afterwards.
                auto flagsBefore = SplitText(s.GetString("LICENCE", PlayerData::kDefaultLicences), ';');
                bool had = p.HasLicence(loc);
                int coins = s.GetInt("COINS", 0);
                bool ok = p.BuyLicence(loc);
                int paid = coins - s.GetInt("COINS", 0);
                CheckKept(before, Take(s), "LICENCE", 0, "BuyLicence");
                // Only the flag at loc may differ. For -1 the cast gives SIZE_MAX, so no flag may.
                CheckFlags(flagsBefore, SplitText(s.GetString("LICENCE", PlayerData::kDefaultLicences), ';'),
                           size_t(loc), "BuyLicence");
                if (ok) {
                    FUZZ_CHECK(p.HasLicence(loc), "BuyLicence(" + std::to_string(loc) + ") took " + std::to_string(paid) +
                                                      " coins but the permit is not held; LICENCE was \"" +
                                                      s.GetString("LICENCE", "") + "\"");
                    FUZZ_CHECK(paid == p.GetLicencePrize(loc), "BuyLicence took another price");
                } else {
                    // A refusal must cost nothing and leave the permit as it was, whether it was
                    // already held or not.
                    FUZZ_CHECK(paid == 0, "a refused BuyLicence took coins");
                    FUZZ_CHECK(p.HasLicence(loc) == had, "a refused BuyLicence changed the permit");
                }
                break;
            }
            case 5: {
                int v = fdp.ConsumeIntegral<int>();
                int coins = s.GetInt("COINS", 0);
                bool ok = p.AddSubCoins(v);
                CheckKept(before, Take(s), "", 0, "AddSubCoins");
                // The sum is formed in long long, so the check itself cannot overflow. An accepted
                // change must leave a positive balance: with 5 coins, -5 has to be refused, and so
                // has adding 1 to the largest int.
                if (ok) FUZZ_CHECK(s.GetInt("COINS", 0) == int(static_cast<long long>(coins) + v) && p.Coins > 0,
                                   "AddSubCoins stored another balance");
                else FUZZ_CHECK(s.GetInt("COINS", 0) == coins, "a refused AddSubCoins changed the balance");
                break;
            }
            case 6: {
                p.AddTotalFish(fdp.ConsumeFloatingPoint<float>());
                // The totals are not among the list keys, so this checks only that the lists stay
                // untouched.
                CheckKept(before, Take(s), "", 0, "AddTotalFish");
                break;
            }
            case 7: {
                // The profile was already read once at the start, so reading it again must leave
                // every list as it is.
                p.GetDataFromPrefs();
                CheckKept(before, Take(s), "", 0, "GetDataFromPrefs");
                break;
            }
        }
        // Runs after every step, so a disagreement shows up at the operation that caused it and
        // the next snapshot starts from a matching state.
        CheckAgree(p);
        (void)p.GetFreeVolumeNet();
        (void)p.CheckIsOwnedItem(fdp.ConsumeIntegralInRange(-1, 20), "Bait");
    }
    return 0;
}
