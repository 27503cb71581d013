/*
 * Keeps the player's profile in memory and mirrors it to a key-value store reached through the
 * owning game manager. GetDataFromPrefs fills the fields once the owner is bound; later changes
 * write the store and then set the field or reread the list, so the two agree except where a bad
 * stored value is replaced in memory alone. Owned items, the keepnet, permits and quest progress
 * are stored as delimited text, and edits work on that text rather than on the parsed lists, so
 * entries the parser skipped survive. Catalogue lookups decide which ids are accepted.
 */
#include "core/PlayerData.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>

#include "core/CoinsPurchaseOffer.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/PlayerPanelView.h"
#include "core/TextSource.h"
#include "platform/Assert.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/RenderSettings.h"
#include "platform/Terrain.h"
#include "platform/TextList.h"
#include "platform/World.h"

namespace rw {

namespace {

// Rebuilds a stored list from its parts. The separator goes between parts and not after the last,
// so {"0;-1", "5;2"} with '*' gives "0;-1*5;2" and no parts give an empty text.
template <class T>
std::string Join(const std::vector<T>& parts, char sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Cuts spaces and tabs, no other whitespace. The result points into the caller's text and must not
// outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Succeeds when the whole trimmed text is one number that fits an int: " +7 " gives 7, while "",
// "7x" and a value past the int range fail. On "7x" `out` has already become 7, so callers must go
// by the result and not by `out`.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    // std::from_chars does not accept a leading plus, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // Stopping short of the end means trailing characters, which count as damage rather than being
    // ignored.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An "id;amount" entry of an owned-item list. The amount is -1 (unlimited)
// or at least 1: the game removes an entry that reaches 0, so any other
// amount is damage and the entry is not read as owned.
bool ParseItem(std::string_view entry, CountedItem& out) {
    // The count is tested first because the two indexes after it rely on it. "5;3" is read as item
    // 5, amount 3; "5;0", "5;-2" and "5" are refused.
    auto parts = SplitList(entry, ';');
    return parts.size() == 2 && ParseInt(parts[0], out.ID) && ParseInt(parts[1], out.Ilosc) &&
           (out.Ilosc == -1 || out.Ilosc >= 1);
}

// Counters from the store may already sit at the top of the range.
int Inc(int v) { return v < INT_MAX ? v + 1 : v; }

// Today's day of the month by the local clock, for hosts without a device.
int LocalDayOfMonth() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_mday;
}

// The date as one comparable number: 7 March 2031 gives 20310307. A failed conversion gives 0,
// which AddGameDay treats as no date and does not store.
int LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// Ties the category word callers pass to the store key of its list. Keepnets and catapults have no
// row, since the player holds one of each at a time and AddSubItem deals with them before it looks
// here.
struct Category {
    std::string_view word;
    const char* key;
    bool starter;  // item 0 is the protected starter item
};
// The words must match the chains in ReadBack and AddSubItem. The last branch of AddSubItem takes
// whatever is left as groundbait, so a row added here without a branch there would edit the
// groundbait list under the new key.
constexpr Category kCategories[] = {
    {"Rod", "RODS", true},          {"Reel", "REELS", true},        {"Line", "LINES", true},
    {"Float", "FLOATS", true},      {"Hook", "HOOKS", true},        {"Bait", "BAITS", true},
    {"Boat", "BOATS", false},       {"Sonar", "SONARS", false},     {"Groundbait", "GROUNDBAITS", false},
};

// The first live, shown component of the scene that offers `T`.
template <class T>
T* FindShown(World& w) {
    for (auto& obj : w.objects()) {
        if (obj->destroyed() || !obj->activeInHierarchy()) continue;
        // The cast lets `T` be a base or an interface of the component. A destroyed or disabled
        // match does not end the search; the next component or object may still serve.
        for (auto& comp : obj->components())
            if (auto* t = dynamic_cast<T*>(comp.get()); t && !comp->destroyed() && comp->enabled()) return t;
    }
    return nullptr;
}

// Exact, case-sensitive match; null for an unknown word, and for "Net" and "Catapult" too.
const Category* FindCategory(std::string_view word) {
    for (auto& c : kCategories)
        if (c.word == word) return &c;
    return nullptr;
}

}  // namespace

// ---- wiring ----------------------------------------------------------------

PreferenceStore& PlayerData::store() const {
    // The assert vanishes in builds with NDEBUG, so binding the owner before any store access is a
    // rule for the caller and not something checked at run time.
    assert(owner_ && "PlayerData used before the game manager bound it");
    return owner_->prefs();
}

// Null until the owner is bound. Log relies on this to stay silent instead of failing when it is
// called early.
World* PlayerData::world() const {
    if (!owner_) return nullptr;
    return &owner_->world();
}

void PlayerData::Log(const std::string& line) const {
    if (World* w = world()) w->log().Warning("PlayerData: " + line);
}

std::string PlayerData::Text(std::string_view key) const {
    return TextSource::FindText(key);
}

// ---- text forms --------------------------------------------------------------

std::string PlayerData::WeightText(float kg) {
    // Writes the shortest decimal form that reads back as the same float, whatever the locale:
    // 2.35f becomes "2.35". ParseWeight therefore returns exactly the weight that was stored, and
    // 32 characters are more than the longest such form needs.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, kg);
    return std::string(buf, r.ptr);
}

// Leaves `kg` untouched on failure. "1,25" reads as 1.25, but "1,250.5" turns into "1.250.5" and
// fails at the second point. Negative numbers pass, so a caller that cannot use them must test the
// sign itself.
bool PlayerData::ParseWeight(std::string_view text, float& kg) {
    std::string s(Trim(text));
    if (s.empty()) return false;
    // Older builds wrote the device's number format, which may use a comma.
    for (char& c : s)
        if (c == ',') c = '.';
    const char* b = s.data();
    if (*b == '+') ++b;
    float v = 0;
    auto r = std::from_chars(b, s.data() + s.size(), v);
    // std::from_chars also accepts "inf" and "nan", so a finite result has to be asked for
    // separately.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    kg = v;
    return true;
}

// ---- loading -------------------------------------------------------------------

void PlayerData::KeepMistypedKeys() {
    // Indexed by the numeric value of PreferenceStore::Type, so the order of the words must follow
    // that enum: whole number, decimal number, text.
    static constexpr const char* kTypeWord[] = {"a whole number", "a decimal number", "text"};
    for (const auto& e : store().List()) {
        PreferenceStore::Type want;
        // Keys the profile does not define are passed over without a report, as are those already
        // of the right type.
        if (!ProfileKeyType(e.key, want) || want == e.type) continue;
        store().KeepAsFound(e.key, "the profile key \"" + e.key + "\" holds " + kTypeWord[int(e.type)] + " (" + e.text +
                                       ") where the game keeps " + kTypeWord[int(want)] +
                                       "; it reads as its default and is not overwritten, so progress is not saved. "
                                       "To fix: quit the game, delete the key (sqlite3 profile.db \"delete from prefs "
                                       "where key='" + e.key + "'\") and set it again (reedwater-headless --prefs-dir FOLDER --prefs set " +
                                       e.key + " VALUE)");
    }
}

// The order matters at both ends: mistyped keys are handled before the first read, and AddGameDay
// runs last because it needs LastDayGame and GameOld loaded. The defaults given here repeat those
// in ProfileKeys, so change both together.
void PlayerData::GetDataFromPrefs() {
    PreferenceStore& p = store();
    KeepMistypedKeys();
    PlayerID = p.GetInt("PLAYER_ID", -1);
    Name = p.GetString("NAME", "Angler");
    Country = p.GetString("COUNTRY", "");
    Coins = p.GetInt("COINS", 0);
    Level = p.GetInt("LEVEL", 1);
    Awards = p.GetInt("AWARDS", 0);
    TotalCastFish = p.GetInt("TOTAL_FISH", 0);
    TotalCastFishWeight = p.GetFloat("TOTAL_FISH_WEIGHT", 0.0f);
    Tutorial = p.GetInt("TUTORIAL", 0);
    GameOld = p.GetInt("GAME_OLD", 0);
    LastDayGame = p.GetInt("LAST_DAY_GAME", 1);
    is_share = p.GetInt("SHARE", 0);
    is_rate = p.GetInt("RATE", 0);
    is_banned = p.GetInt("BANNED", 0);
    // Settings outside their ranges (a damaged or hand-edited store) are
    // clamped in memory; the stored value stays for the player to see.
    auto setting = [&](const char* key, int def, int lo, int hi) {
        // For GRAPHICS, with its range 0..3, a stored 9 is logged and used as 3, and a stored -4
        // as 0.
        const int v = p.GetInt(key, def);
        if (v >= lo && v <= hi) return v;
        Log(std::string(key) + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; clamped");
        return v < lo ? lo : hi;
    };
    graphic_level = setting("GRAPHICS", 2, 0, 3);
    sound_switch = setting("SOUND", 1, 0, 1);
    weight_unit = setting("WEIGHT_UNIT", 0, 0, 1);
    vibration_swith = setting("VIBRATION", 1, 0, 1);
    joystick_side = setting("JOYSTICK_SIDE", 1, 0, 1);
    // Rewards earned but not yet paid survive a quit.
    isTutorialReached = p.GetInt(kTutorialRewardKey, 0) == 1;
    isTargetLocationQuestReached = p.GetInt(kLocationRewardKey, 0) == 1;
    no_ads = p.GetInt("NO_ADS", 0);
    GiftPending = p.GetInt("GIFT_PENDING", 0);
    avatar_url = p.GetString("AVATAR_URL", "");

    // A fitted item the catalogue no longer has falls back to the starter
    // item in memory; the stored value stays for the player to see.
    auto current = [&](const char* key, std::string_view category, int& field) {
        // Valid ids run from 0 to the category size less one. The catalogue must be loaded before
        // the profile: against an empty one every fitted item would fall back to 0.
        field = p.GetInt(key, 0);
        if (field < 0 || field >= owner_->CategorySize(category)) {
            Log(std::string(key) + ": item " + std::to_string(field) + " is not in the catalogue; item 0 is used");
            field = 0;
        }
    };
    current("CurrentROD", "Rod", idCurrentRod);
    current("CurrentREEL", "Reel", idCurrentReel);
    current("CurrentLINE", "Line", idCurrentLine);
    current("CurrentFLOAT", "Float", idCurrentFloat);
    current("CurrentHOOK", "Hook", idCurrentHook);
    current("CurrentBAIT", "Bait", idcurrentBait);

    // Each list reader clears its list before filling it, so loading the profile again does not
    // double the entries.
    GetBaits();
    GetReels();
    GetHooks();
    GetLines();
    GetRods();
    GetFloats();
    GetBoats();
    GetSonars();
    GetGroundbaits();
    GetNets();
    GetCatapult();
    GetLicences();
    // Compares today with the values loaded above and may raise GameOld, write to the store and
    // open the reward wheel.
    AddGameDay();
}

// Fills `out` with the entries the game can use, while `raw` keeps the stored text whole, skipped
// entries included, because ChangeCountedItem edits that text. With a catalogue of 10,
// "0;-1*5;3*5;9*12;1" gives items 0 and 5 (amount 3); the second 5 and item 12 are logged and
// skipped.
void PlayerData::ReadItemList(const char* key, const char* def, std::string& raw, std::vector<CountedItem>& out,
                              int catalogueSize, const char* category) {
    raw = store().GetString(key, def);
    out.clear();
    // An empty text means nothing is owned; it must not reach the split and be reported as an
    // unreadable entry.
    if (raw.empty()) return;
    for (std::string_view entry : SplitList(raw, '*')) {
        CountedItem item;
        if (!ParseItem(entry, item)) {
            Log(std::string(key) + ": skipped unreadable entry \"" + std::string(entry) + "\" in \"" + raw + "\"");
            continue;
        }
        if (item.ID < 0 || item.ID >= catalogueSize) {
            Log(std::string(key) + ": skipped " + category + " " + std::to_string(item.ID) +
                ", which the catalogue does not have (it has " + std::to_string(catalogueSize) + "), in \"" + raw + "\"");
            continue;
        }
        bool dup = false;
        // The first entry of an id wins. ChangeCountedItem also changes the first one, so the
        // amount the game shows is the amount it spends.
        for (auto& e : out) dup = dup || e.ID == item.ID;
        if (dup) {
            Log(std::string(key) + ": skipped a second entry of " + category + " " + std::to_string(item.ID) +
                " in \"" + raw + "\"");
            continue;
        }
        out.push_back(item);
    }
}

// Each reader pairs a store key with its raw text and its parsed list. AddSubItem holds the same
// pairing, and the two must agree.
void PlayerData::GetBaits() { ReadItemList("BAITS", kDefaultItems, baits, PlayerBaits, owner_->CategorySize("Bait"), "bait"); }
void PlayerData::GetReels() { ReadItemList("REELS", kDefaultItems, reels, PlayerReels, owner_->CategorySize("Reel"), "reel"); }
void PlayerData::GetHooks() { ReadItemList("HOOKS", kDefaultItems, hooks, PlayerHooks, owner_->CategorySize("Hook"), "hook"); }
void PlayerData::GetLines() { ReadItemList("LINES", kDefaultItems, lines, PlayerLines, owner_->CategorySize("Line"), "line"); }
void PlayerData::GetRods() { ReadItemList("RODS", kDefaultItems, rods, PlayerRods, owner_->CategorySize("Rod"), "rod"); }
void PlayerData::GetFloats() { ReadItemList("FLOATS", kDefaultItems, floats, PlayerFloats, owner_->CategorySize("Float"), "float"); }
// Boats, sonars and groundbaits start with nothing owned, in line with their `starter` flag being
// false in kCategories.
void PlayerData::GetBoats() { ReadItemList("BOATS", "", boats, PlayerBoats, owner_->CategorySize("Boat"), "boat"); }
void PlayerData::GetSonars() { ReadItemList("SONARS", "", sonars, PlayerSonars, owner_->CategorySize("Sonar"), "sonar"); }
void PlayerData::GetGroundbaits() {
    ReadItemList("GROUNDBAITS", "", groundbaits, PlayerGroundbaits, owner_->CategorySize("Groundbait"), "groundbait");
}

void PlayerData::GetNets() {
    PreferenceStore& p = store();
    idcurrentNet = p.GetInt("NET", 0);
    // The fallback is made in memory; the stored NET stays as it was.
    if (!owner_->Net(idcurrentNet)) {
        Log("NET: keepnet " + std::to_string(idcurrentNet) + " is not in the catalogue; keepnet 0 is used");
        idcurrentNet = 0;
    }
    PlayerNets.ID = idcurrentNet;
    PlayerNets.Fishes.clear();
    netStoredIndex_.clear();
    net_fishes = p.GetString("NET_FISHES", "");
    if (net_fishes.empty()) return;
    auto entries = SplitList(net_fishes, '*');
    const int fishCount = static_cast<int>(owner_->game_fish.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        auto parts = SplitList(entries[i], ';');
        NetFish f;
        // ParseWeight lets a negative number through, and one would lower the net's total and make
        // room that is not there, so the sign is tested here.
        if (parts.size() != 2 || !ParseInt(parts[0], f.ID) || !ParseWeight(parts[1], f.weight) || f.weight < 0.0f) {
            Log("NET_FISHES: skipped unreadable entry \"" + std::string(entries[i]) + "\" in \"" + net_fishes + "\"");
            continue;
        }
        if (f.ID < 0 || f.ID >= fishCount) {
            Log("NET_FISHES: skipped fish " + std::to_string(f.ID) + ", which the catalogue does not have, in \"" +
                net_fishes + "\"");
            continue;
        }
        // The two vectors grow together and only for an accepted fish, which keeps their indexes
        // aligned.
        PlayerNets.Fishes.push_back(f);
        netStoredIndex_.push_back(i);
    }
}

void PlayerData::GetCatapult() {
    idcurrentCatapult = store().GetInt("CATAPULT", -1);
    // -1 stands for no catapult and is not looked up, so a player without one causes no warning.
    if (idcurrentCatapult != -1 && !owner_->Catapult(idcurrentCatapult)) {
        Log("CATAPULT: catapult " + std::to_string(idcurrentCatapult) + " is not in the catalogue; none is used");
        idcurrentCatapult = -1;
    }
    PlayerCatapult.ID = idcurrentCatapult;
}

// One flag per fishery, found by position: "0;1;0" grants fishery 1 alone. An empty text leaves
// the list empty, and HasLicence then answers false for every fishery.
void PlayerData::GetLicences() {
    licences = store().GetString("LICENCE", kDefaultLicences);
    PlayerLicence.clear();
    if (licences.empty()) return;
    // Only the exact text "1" grants a permit; the flag is not trimmed, and anything else reads as
    // none.
    for (std::string_view flag : SplitList(licences, ';')) PlayerLicence.push_back({flag == "1"});
}

// Counts one play day for each new local date and sets the day's gift waiting. Further starts on
// the same date return without counting, so reloading the profile does not hand out a second gift.
void PlayerData::AddGameDay() {
    World* w = world();
    // Both forms of today come from the same source, the device when the host has one and the
    // local clock otherwise.
    const Device* device = w ? w->services().device : nullptr;
    const int today = device ? device->DayOfMonth() : LocalDayOfMonth();
    const int date = device ? device->LocalDate() : LocalDate();
    // The day of the month alone would count nothing for two starts a month
    // apart, nor for a first start on the 1st (the stored default is 1). The
    // whole date decides; a profile from before the date was kept is judged
    // by its day of the month once, then carries the date.
    const bool hasDate = store().HasKey("LAST_DATE_GAME");
    // Asks for the key itself, because LastDayGame is 1 both for an absent key and for a stored 1.
    const bool fresh = !hasDate && !store().HasKey("LAST_DAY_GAME");
    // A stored date decides alone. Without one, a new profile is never on the same day, and an
    // older one compares the day of the month: LAST_DAY_GAME 14 opened on a 14th counts as the
    // same day.
    const bool sameDay = hasDate ? store().GetInt("LAST_DATE_GAME", 0) == date : !fresh && today == LastDayGame;
    if (sameDay) {
        // The older profile takes on the full date here without a day being counted, so the next
        // start is judged by date. A date of 0 is left out, as it would stand for a real one
        // later.
        if (!hasDate && date != 0) store().SetInt("LAST_DATE_GAME", date);
        return;
    }
    WriteTogether together(*this);
    LastDayGame = today;
    store().SetInt("LAST_DAY_GAME", LastDayGame);
    if (date != 0) store().SetInt("LAST_DATE_GAME", date);
    GameOld = Inc(GameOld);
    store().SetInt("GAME_OLD", GameOld);
    // The gift waits in the profile: a scene without a wheel (the start
    // scene) leaves it for the menu, and quitting before collecting keeps it.
    SetGiftPending(1);
    ShowSpinn();
}

// ---- settings and registration ------------------------------------------------------

void PlayerData::SetCurrentItemUsePrefs(std::string_view typePrefs, int item_id) {
    // The id is stored as given; the check against the catalogue is made when GetDataFromPrefs
    // loads the key, so callers should pass an id the catalogue has.
    store().SetInt(typePrefs, item_id);
    // The fishing screen fits tackle through here too; the shop reads the
    // fields, so both must change together or it shows the old item fitted.
    int* field = typePrefs == "CurrentROD" ? &idCurrentRod : typePrefs == "CurrentREEL" ? &idCurrentReel
               : typePrefs == "CurrentLINE" ? &idCurrentLine : typePrefs == "CurrentFLOAT" ? &idCurrentFloat
               : typePrefs == "CurrentHOOK" ? &idCurrentHook : typePrefs == "CurrentBAIT" ? &idcurrentBait : nullptr;
    // A key outside the six fitted-item keys is still stored, but no field follows it.
    if (field) *field = item_id;
}

// The three writes share one scope because the id, name and country describe one registration; the
// fields follow once all three are written.
void PlayerData::RegisterToServer(int player_id, std::string_view player_name, std::string_view player_country) {
    WriteTogether together(*this);
    store().SetInt("PLAYER_ID", player_id);
    store().SetString("NAME", player_name);
    store().SetString("COUNTRY", player_country);
    PlayerID = player_id;
    Name = player_name;
    Country = player_country;
}

// The first two arguments are not used. The player id is left alone, so this changes how the
// player appears and not who is registered.
void PlayerData::RegisterFromFB(std::string_view, std::string_view, std::string_view player_name,
                                std::string_view avatarUrl) {
    WriteTogether together(*this);
    store().SetString("AVATAR_URL", avatarUrl);
    store().SetString("NAME", player_name);
    // Committed here rather than at the end of the scope, so that the writes are done with before
    // the fields change and the panel is refreshed.
    together.Commit();
    avatar_url = avatarUrl;
    Name = player_name;
    // With no panel on show nothing is refreshed; the new name and picture are in the fields for
    // later readers.
    if (World* w = world())
        if (auto* panel = FindShown<PlayerPanelView>(*w)) panel->RefreshPlayer();
}

void PlayerData::SetShare(int val) {
    WriteTogether together(*this);
    // Tests the old value, so it must come before is_share is set. The coins are offered while the
    // flag is still 0; `val` has to be nonzero for later calls to pay nothing.
    if (is_share == 0) AddSubCoins(1000);
    is_share = val;
    store().SetInt("SHARE", val);
}

void PlayerData::SetGiftPending(int val) {
    GiftPending = val;
    store().SetInt("GIFT_PENDING", val);
}

void PlayerData::SetRate(int val) {
    is_rate = val;
    store().SetInt("RATE", val);
}

void PlayerData::SetTutorialDone() {
    // Makes a repeated call harmless: the 500 coins are added on the first completion alone.
    if (Tutorial == 1) return;
    WriteTogether together(*this);
    Tutorial = 1;
    store().SetInt("TUTORIAL", 1);
    AddSubCoins(500);
}

// Records a reward that is earned but not yet paid, in memory and in the store, so it is still
// owed after a restart. ClearTutorialReached goes with it and writes 0 instead of deleting the
// key, which GetDataFromPrefs reads as nothing owed.
void PlayerData::MarkTutorialReached() {
    isTutorialReached = true;
    store().SetInt(kTutorialRewardKey, 1);
}

void PlayerData::ClearTutorialReached() {
    isTutorialReached = false;
    store().SetInt(kTutorialRewardKey, 0);
}

// The same pair of mark and clear for the location quest, under its own key, so the two rewards
// can be owed at once.
void PlayerData::MarkTargetLocationQuestReached() {
    isTargetLocationQuestReached = true;
    store().SetInt(kLocationRewardKey, 1);
}

void PlayerData::ClearTargetLocationQuestReached() {
    isTargetLocationQuestReached = false;
    store().SetInt(kLocationRewardKey, 0);
}

// Counts up from the field, whereas AddAwards and AddTotalFish count from the stored value, so the
// profile must be loaded before this is called.
void PlayerData::IncLevel() {
    Level = Inc(Level);
    store().SetInt("LEVEL", Level);
}

void PlayerData::SetNoAds() {
    no_ads = 1;
    store().SetInt("NO_ADS", 1);
}

// Opens the reward wheel under the scene's canvas if the scene suits it. It does not touch
// GiftPending, so each early return leaves the gift waiting.
void PlayerData::ShowSpinn() {
    World* w = world();
    if (!w) return;
    GameObject* canvas = w->Find("Canvas");
    // The wheel opens where the balance shows (the menu, the shop, the
    // market); elsewhere (the start scene, a fishing screen) the gift waits
    // in the profile for the menu.
    if (!canvas || !FindShown<CoinsPurchaseOffer>(*w)) {
        w->log().Info("PlayerData: the scene shows no balance; the day's gift waits for the menu");
        return;
    }
    // An unregistered template is a setup matter and gets a warning with its name. Past this test
    // a null wheel means broken building code, which is why the next check is an assert.
    if (!w->HasTemplate(owner_->whell_fortune_prefab)) {
        w->log().Warning("PlayerData: reward wheel template \"" + owner_->whell_fortune_prefab + "\" is not registered");
        return;
    }
    GameObject* wheel = w->Instantiate(owner_->whell_fortune_prefab, &canvas->transform());
    RW_ASSERT(wheel, "a registered template built nothing");
    if (!wheel) return;
    // Puts the wheel exactly on its anchor point in the canvas, whatever offset the template
    // carried.
    if (auto* rt = wheel->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
}

// Applies graphic_level to the renderer and to the terrain, each only if present. Level 2 gives a
// base map distance of 10 and detail and tree distances of 20; level 0 sets them all to 0 and
// switches trees and foliage off.
void PlayerData::SetGraphicsQuality() {
    World* w = world();
    if (!w) return;
    const int L = graphic_level;
    RenderSettings* render = w->services().render;
    if (render) render->SetQualityLevel(L);
    if (Terrain* terrain = w->FindObjectOfType<Terrain>()) {
        // In floats: a damaged store may hold any level, and L * 10 would overflow.
        const float l = static_cast<float>(L);
        terrain->basemapDistance = l * 5.0f;
        terrain->detailObjectDistance = l * 10.0f;
        terrain->treeBillboardDistance = l * 10.0f;
        terrain->treeDistance = l * 10.0f;
        terrain->drawTreesAndFoliage = L != 0;
    }
    // With the loaded range 0..3, fog appears at the top level alone.
    if (render) render->fog = L > 2;
}

// ---- inventory -----------------------------------------------------------------------

void PlayerData::ReadBack(std::string_view t) {
    // Reloads the one list that was just written, so that its raw text and parsed entries match
    // the store again. An unknown word does nothing.
    if (t == "Rod") GetRods();
    else if (t == "Reel") GetReels();
    else if (t == "Line") GetLines();
    else if (t == "Float") GetFloats();
    else if (t == "Hook") GetHooks();
    else if (t == "Bait") GetBaits();
    else if (t == "Boat") GetBoats();
    else if (t == "Sonar") GetSonars();
    else if (t == "Groundbait") GetGroundbaits();
}

// Edits the stored text and reports whether it wrote. With "0;-1*5;3*bad", item 5 and amount -1 it
// stores "0;-1*5;2*bad"; with -3 the entry goes and "0;-1*bad" remains. `raw` and `list` still
// hold the old state on return, so the caller must follow a true result with ReadBack.
bool PlayerData::ChangeCountedItem(const char* key, std::string& raw, std::vector<CountedItem>& list, int item_id,
                                   int amount) {
    bool owned = false;
    for (auto& e : list) owned = owned || e.ID == item_id;
    if (owned) {
        auto entries = SplitList(raw, '*');
        std::vector<std::string> out;
        bool done = false;
        for (std::string_view entry : entries) {
            CountedItem item;
            // `done` limits the change to the first entry of the item; a later duplicate is copied
            // unchanged like any other entry.
            if (!done && ParseItem(entry, item) && item.ID == item_id) {
                done = true;
                // Added in 64 bits, since a large stored amount plus `amount` could overflow an
                // int. The sum is then capped at INT_MAX.
                long long now = static_cast<long long>(item.Ilosc) + amount;
                if (now < 1) continue;  // used up or sold: the entry goes
                if (now > INT_MAX) now = INT_MAX;
                out.push_back(std::to_string(item_id) + ";" + std::to_string(now));
                continue;
            }
            out.emplace_back(entry);  // other entries, unreadable ones included, stay as they are
        }
        store().SetString(key, Join(out, '*'));
        return true;
    }
    // Taking from an item the player does not own writes nothing, and false tells the caller there
    // is nothing to reread.
    if (amount < 1) return false;  // nothing to remove
    std::string entry = std::to_string(item_id) + ";" + std::to_string(amount);
    // The starter lists always hold the starter entry; should one have been
    // emptied by hand, the entry is written alone rather than after a stray "*".
    std::string now = raw.empty() ? entry : raw + "*" + entry;
    store().SetString(key, now);
    return true;
}

// Adds or removes items of any type; false means refused or nothing changed. For a keepnet or
// catapult only the sign of `amount` counts: negative takes it away, zero or more fits `item_id`.
// For the other types `amount` is added to the owned count.
bool PlayerData::AddSubItem(int item_id, std::string_view item_type, int amount) {
    if (item_type == "Net") {
        // Keepnet 0 is the one a removal falls back to, so it can be neither added nor taken away.
        if (item_id == 0) return false;
        if (amount < 0) {
            store().SetInt("NET", 0);
        } else {
            if (!owner_->Net(item_id)) {
                Log("AddSubItem: keepnet " + std::to_string(item_id) + " is not in the catalogue; refused");
                return false;
            }
            store().SetInt("NET", item_id);
        }
        GetNets();
        return true;
    }
    if (item_type == "Catapult") {
        // Removal stores -1, no catapult, whatever `item_id` says; there is no starter catapult to
        // return to.
        if (amount < 0) {
            store().SetInt("CATAPULT", -1);
        } else {
            if (!owner_->Catapult(item_id)) {
                Log("AddSubItem: catapult " + std::to_string(item_id) + " is not in the catalogue; refused");
                return false;
            }
            store().SetInt("CATAPULT", item_id);
        }
        GetCatapult();
        return true;
    }
    const Category* c = FindCategory(item_type);
    if (!c) return false;
    // Rod 0 is refused in both directions, while boat 0 is an ordinary item because its category
    // has no starter.
    if (c->starter && item_id == 0) return false;
    // Checked before writing: ReadItemList would skip an id the catalogue lacks, leaving an entry
    // in the store that the player never sees.
    if (item_id < 0 || item_id >= owner_->CategorySize(item_type)) {
        Log("AddSubItem: " + std::string(item_type) + " " + std::to_string(item_id) +
            " is not in the catalogue; refused");
        return false;
    }
    // Picks the raw text and list that belong to the key in `c`. FindCategory has already turned
    // away unknown words, so the final branch can be groundbait without a test.
    std::string* raw = nullptr;
    std::vector<CountedItem>* list = nullptr;
    if (item_type == "Rod") { raw = &rods; list = &PlayerRods; }
    else if (item_type == "Reel") { raw = &reels; list = &PlayerReels; }
    else if (item_type == "Line") { raw = &lines; list = &PlayerLines; }
    else if (item_type == "Float") { raw = &floats; list = &PlayerFloats; }
    else if (item_type == "Hook") { raw = &hooks; list = &PlayerHooks; }
    else if (item_type == "Bait") { raw = &baits; list = &PlayerBaits; }
    else if (item_type == "Boat") { raw = &boats; list = &PlayerBoats; }
    else if (item_type == "Sonar") { raw = &sonars; list = &PlayerSonars; }
    else { raw = &groundbaits; list = &PlayerGroundbaits; }
    bool changed = ChangeCountedItem(c->key, *raw, *list, item_id, amount);
    if (changed) ReadBack(item_type);
    return changed;
}

// Searches the loaded bait list; for any other type the answer is false without a search.
bool PlayerData::CheckIsOwnedItem(int id, std::string_view item_type) const {
    if (item_type != "Bait") return false;
    for (auto& b : PlayerBaits)
        if (b.ID == id) return true;
    return false;
}

// Changes the balance by `value`, negative to spend, and starts from the stored balance rather
// than the field. With 300 coins, -500 changes nothing, shows the purchase offer and returns
// false; -300 succeeds and leaves 0. Callers must test the result before handing over what was
// paid for.
bool PlayerData::AddSubCoins(int value) {
    // 64 bits keep the sum exact, so both range checks below see the true value.
    long long now = static_cast<long long>(store().GetInt("COINS", 0)) + value;
    auto offer = [this] {
        if (World* w = world())
            if (auto* o = FindShown<CoinsPurchaseOffer>(*w)) o->PurchaseCoins();
    };
    if (now < 0) {
        offer();
        return false;
    }
    if (now > INT_MAX) {
        Log("AddSubCoins: the balance would pass " + std::to_string(INT_MAX) + " coins; refused");
        return false;
    }
    // Store and field are set before the sound and the event, so a listener that reads Coins finds
    // the new balance.
    store().SetInt("COINS", static_cast<int>(now));
    Coins = static_cast<int>(now);
    if (owner_ && value != 0) owner_->PlayGameSound(value > 0 ? 0 : 2);
    if (World* w = world(); w && value != 0) w->events().Publish(CoinsChanged{value, Coins});
    // Spending the last coin also brings up the offer, but the purchase itself went through and
    // the result stays true.
    if (now == 0 && value < 0) offer();
    return true;
}

// ---- keepnet -----------------------------------------------------------------------------

float PlayerData::GetTotalFishVolumeNet() const {
    float total = 0.0f;
    for (auto& f : PlayerNets.Fishes) total += f.weight;
    return total;
}

// The net's Volume is measured against the fishes' weight. The result is negative when the fish
// outweigh the fitted net: Volume 10 with 12.5 held gives -2.5.
float PlayerData::GetFreeVolumeNet() const {
    const auto* net = owner_ ? owner_->Net(idcurrentNet) : nullptr;
    return (net ? net->Volume : 0.0f) - GetTotalFishVolumeNet();
}

// Appends the fish to the stored text and rereads the net. An unknown fish, an unusable weight or
// too little room returns false with nothing written.
bool PlayerData::AddFishToNet(int fish_id, float fish_weight) {
    const auto* net = owner_->Net(idcurrentNet);
    if (!net) return false;
    if (!owner_->Fish(fish_id)) {
        Log("AddFishToNet: fish " + std::to_string(fish_id) + " is not in the catalogue; refused");
        return false;
    }
    // Must come before the room test: a comparison with NaN is false, so a NaN weight would pass
    // as fitting.
    if (!std::isfinite(fish_weight) || fish_weight < 0.0f) {
        Log("AddFishToNet: weight " + WeightText(fish_weight) + " is not a weight; refused");
        return false;
    }
    // A fish that fills the net exactly still fits: 7.5 held plus 2.5 in a net of 10.
    if (net->Volume < GetTotalFishVolumeNet() + fish_weight) return false;
    std::string entry = std::to_string(fish_id) + ";" + WeightText(fish_weight);
    // Extends the raw text instead of rebuilding it from the parsed fish, so skipped entries are
    // kept.
    store().SetString("NET_FISHES", net_fishes.empty() ? entry : net_fishes + "*" + entry);
    GetNets();
    return true;
}

// `fish_index` counts the fish in PlayerNets.Fishes, not the stored entries; netStoredIndex_
// translates between them. The fish after the removed one move down by one, so a caller removing
// several should start from the highest index.
bool PlayerData::RemoveFishFromNet(int fish_index) {
    if (net_fishes.empty()) return false;
    if (fish_index < 0 || static_cast<size_t>(fish_index) >= netStoredIndex_.size()) return false;
    auto entries = SplitList(net_fishes, '*');
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(netStoredIndex_[static_cast<size_t>(fish_index)]));
    store().SetString("NET_FISHES", Join(entries, '*'));
    GetNets();
    return true;
}

// The net comes first because its refusal must leave the totals alone: a fish that did not fit is
// not counted as caught.
bool PlayerData::KeepFish(int fish_id, float fish_weight) {
    WriteTogether together(*this);
    if (!AddFishToNet(fish_id, fish_weight)) return false;
    AddTotalFish(fish_weight);
    return true;
}

// ---- totals and awards -----------------------------------------------------------------------

bool PlayerData::AddTotalFish(float weight_value) {
    // KeepFish calls this with a scope of its own already open, so WriteTogether scopes nest here.
    WriteTogether together(*this);
    int count = Inc(store().GetInt("TOTAL_FISH", 0));
    float weight = store().GetFloat("TOTAL_FISH_WEIGHT", 0.0f) + weight_value;
    store().SetInt("TOTAL_FISH", count);
    store().SetFloat("TOTAL_FISH_WEIGHT", weight);
    TotalCastFish = count;
    TotalCastFishWeight = weight;
    return true;
}

bool PlayerData::AddAwards() {
    int awards = Inc(store().GetInt("AWARDS", 0));
    store().SetInt("AWARDS", awards);
    Awards = awards;
    return true;
}

// ---- quest progress ------------------------------------------------------------------------------

std::vector<std::vector<std::string>> PlayerData::QuestFlags(int country_id) const {
    // Splits the text into flags[location][target]: "1*0;0" gives {"1","0"} and {"0"}. It is read
    // from the store on each call, so there is no quest field to keep in step.
    std::string raw = store().GetString(QuestKey(country_id), kDefaultQuestProgress);
    std::vector<std::vector<std::string>> groups;
    for (std::string_view g : SplitList(raw, ';')) {
        std::vector<std::string> flags;
        for (std::string_view f : SplitList(g, '*')) flags.emplace_back(f);
        groups.push_back(std::move(flags));
    }
    // A catalogue with more locations or targets than the stored text holds:
    // the missing ones are unreached.
    if (const auto* q = owner_ ? owner_->Quest(country_id) : nullptr) {
        // Grows the groups but does not shrink them, so surplus stored flags stay and are written
        // back by AddQestTargetReached. A location with three targets and no stored flags becomes
        // "0","0","0".
        if (groups.size() < q->questLocations.size()) groups.resize(q->questLocations.size());
        for (size_t l = 0; l < q->questLocations.size(); ++l)
            if (groups[l].size() < q->questLocations[l].Targets.size())
                groups[l].resize(q->questLocations[l].Targets.size(), "0");
    }
    return groups;
}

int PlayerData::QuestTargetCount(int country_id, int location_id,
                                 const std::vector<std::vector<std::string>>& flags) const {
    // The number of targets to consider, or -1 when the location does not exist. The catalogue's
    // count takes precedence over the stored flags. Pass flags obtained from QuestFlags for the
    // same country: the padding there is what keeps indexes below this count in range.
    if (location_id < 0) return -1;
    if (const auto* q = owner_ ? owner_->Quest(country_id) : nullptr) {
        if (static_cast<size_t>(location_id) >= q->questLocations.size()) return -1;
        return static_cast<int>(q->questLocations[static_cast<size_t>(location_id)].Targets.size());
    }
    if (owner_ && !owner_->game_quest.empty()) return -1;  // a country the catalogue does not have
    // Reached when no quest catalogue is loaded at all; the stored text is then the only measure.
    if (static_cast<size_t>(location_id) >= flags.size()) return -1;
    return static_cast<int>(flags[static_cast<size_t>(location_id)].size());
}

bool PlayerData::GetQestCountryIsReached(int country_id) const {
    auto flags = QuestFlags(country_id);
    const auto* q = owner_ ? owner_->Quest(country_id) : nullptr;
    // Without this a country the catalogue lacks would count as reached: each location gives -1
    // targets, the inner loop finds nothing open and the function ends in true.
    if (!q && owner_ && !owner_->game_quest.empty()) return false;
    size_t locations = q ? q->questLocations.size() : flags.size();
    for (size_t l = 0; l < locations; ++l) {
        int n = QuestTargetCount(country_id, static_cast<int>(l), flags);
        for (int t = 0; t < n; ++t)
            if (flags[l][static_cast<size_t>(t)] != "1") return false;
    }
    return true;
}

void PlayerData::AddQestTargetReached(int country_id, int location_id, int target_id) {
    auto flags = QuestFlags(country_id);
    int n = QuestTargetCount(country_id, location_id, flags);
    // One test covers a bad target and a bad location, because a missing location gives n = -1 and
    // no target is below that.
    if (target_id < 0 || target_id >= n) {
        Log("AddQestTargetReached: country " + std::to_string(country_id) + " location " +
            std::to_string(location_id) + " has no target " + std::to_string(target_id));
        return;
    }
    flags[static_cast<size_t>(location_id)][static_cast<size_t>(target_id)] = "1";
    std::vector<std::string> groups;
    // Writes the whole country back, padding included. With two locations of two targets and "1"
    // stored, reaching target 0 of location 1 stores "1*0;1*0".
    for (auto& g : flags) groups.push_back(Join(g, '*'));
    store().SetString(QuestKey(country_id), Join(groups, ';'));
}

bool PlayerData::GetQestTargetIsReached(int country_id, int location_id, int target_id) const {
    auto flags = QuestFlags(country_id);
    int n = QuestTargetCount(country_id, location_id, flags);
    if (target_id < 0 || target_id >= n) return false;
    return flags[static_cast<size_t>(location_id)][static_cast<size_t>(target_id)] == "1";
}

bool PlayerData::GetQestTargetsInLocationIsReached(int country_id, int location_id) const {
    auto flags = QuestFlags(country_id);
    int n = QuestTargetCount(country_id, location_id, flags);
    // A missing location must be answered here, since the loop would not run and the result would
    // be true. A location that exists with no targets does count as reached.
    if (n < 0) return false;
    for (int t = 0; t < n; ++t)
        if (flags[static_cast<size_t>(location_id)][static_cast<size_t>(t)] != "1") return false;
    return true;
}

// Gives the lowest target still open. -1 means that none is left, or that the location does not
// exist.
int PlayerData::GetIdQestTargetLocationIsNotReached(int country_id, int location_id) const {
    if (location_id == -1) return -1;
    auto flags = QuestFlags(country_id);
    int n = QuestTargetCount(country_id, location_id, flags);
    for (int t = 0; t < n; ++t)
        if (flags[static_cast<size_t>(location_id)][static_cast<size_t>(t)] != "1") return t;
    return -1;
}

std::string PlayerData::QuestHead(int fish_id) const {
    // A negative fish id means that any fish counts. An id the catalogue lacks is shown with the
    // same words.
    if (fish_id < 0) return Text("ANY_TYPE_FISH_TARGET");
    const auto* fish = owner_->Fish(fish_id);
    return fish ? Text(fish->Language_key_name) : Text("ANY_TYPE_FISH_TARGET");
}

std::string PlayerData::TranslateQuestTarget(int country_quest_id, int location_quest_id, int target_id) const {
    const auto* t = owner_ ? owner_->QuestTarget(country_quest_id, location_quest_id, target_id) : nullptr;
    if (!t) return {};
    std::string s = QuestHead(t->FishIdTarget);
    // -1 in a target field means that condition is not set and gets no line, so a target reads as
    // its fish followed by one to three conditions at most.
    if (t->FishTotalTarget != -1)
        s += "\n" + Text("FISH_AMOUNT_TARGET") + "<color=yellow>" + std::to_string(t->FishTotalTarget) + "</color>";
    if (t->FishTotalWeightTarget != -1)
        s += "\n" + Text("FISH_TOTAL_WEIGHT_TARGET") + "<color=yellow>" + owner_->ConvertWeight(t->FishTotalWeightTarget) +
             "</color>";
    if (t->FishWeightTarget != -1)
        s += "\n" + Text("FISH_WEIGHT_TARGET") + "<color=yellow>" + owner_->ConvertWeight(t->FishWeightTarget) + "</color>";
    return s;
}

std::string PlayerData::TranslateQuestTargetOnScene(int country_quest_id, int location_quest_id, int target_id,
                                                    int currentFishAmount, float currentFishTotalWeight,
                                                    float currentFishWeight) const {
    // Shows what is left instead of the full target: with 5 fish wanted and 2 caught the line says
    // 3, and a condition already met drops out.
    const auto* t = owner_ ? owner_->QuestTarget(country_quest_id, location_quest_id, target_id) : nullptr;
    if (!t) return {};
    std::string s = QuestHead(t->FishIdTarget);
    if (t->FishTotalTarget != -1 && currentFishAmount < t->FishTotalTarget)
        s += "\n" + Text("FISH_AMOUNT_TARGET") + "<color=yellow>" + std::to_string(t->FishTotalTarget - currentFishAmount) +
             "</color>";
    if (t->FishTotalWeightTarget != -1 && currentFishTotalWeight < t->FishTotalWeightTarget)
        s += "\n" + Text("FISH_TOTAL_WEIGHT_TARGET") + "<color=yellow>" +
             owner_->ConvertWeight(t->FishTotalWeightTarget - currentFishTotalWeight) + "</color>";
    // Shown in full and not as a difference, because one fish has to reach this weight and earlier
    // catches do not add up towards it.
    if (t->FishWeightTarget != -1 && currentFishWeight < t->FishWeightTarget)
        s += "\n" + Text("FISH_WEIGHT_TARGET") + "<color=yellow>" + owner_->ConvertWeight(t->FishWeightTarget) + "</color>";
    return s;
}

// ---- fishing permits -------------------------------------------------------------------------------

int PlayerData::GetLicencePrize(int location_id) const { return owner_ ? owner_->LicencePrice(location_id) : -1; }

bool PlayerData::BuyLicence(int location_id) {
    int price = GetLicencePrize(location_id);
    // Only a negative price means no such fishery; a price of 0 goes on and buys the permit for
    // nothing.
    if (price < 0) return false;  // no such fishery
    // A permit text that is empty or too short (damaged) has no flag to set:
    // refuse before paying rather than take coins for nothing.
    std::string raw = store().GetString("LICENCE", kDefaultLicences);
    if (raw.empty() || static_cast<size_t>(location_id) >= SplitList(raw, ';').size()) {
        Log("BuyLicence: LICENCE \"" + raw + "\" has no flag for fishery " + std::to_string(location_id) +
            "; nothing bought. Restore it with one flag per fishery, e.g. " + kDefaultLicences);
        return false;
    }
    WriteTogether together(*this);
    // Payment precedes the permit, so too few coins end here with the flag unset. Addlicence
    // returns without a word when there is no flag, which is why the flag was looked for before
    // paying.
    if (!AddSubCoins(-price)) return false;
    Addlicence(location_id);
    return true;
}

// Sets one flag in the stored text and reloads the permits: "0;1;0" with fishery 2 becomes
// "0;1;1". An empty text or an id past its end changes nothing.
void PlayerData::Addlicence(int location_id) {
    std::string raw = store().GetString("LICENCE", kDefaultLicences);
    if (raw.empty()) return;
    auto flags = SplitList(raw, ';');
    if (location_id < 0 || static_cast<size_t>(location_id) >= flags.size()) return;
    std::vector<std::string> out(flags.begin(), flags.end());
    out[static_cast<size_t>(location_id)] = "1";
    store().SetString("LICENCE", Join(out, ';'));
    GetLicences();
}

// Answers from the loaded flags. A fishery beyond the end of the list has no permit.
bool PlayerData::HasLicence(int location_id) const {
    return location_id >= 0 && static_cast<size_t>(location_id) < PlayerLicence.size() &&
           PlayerLicence[static_cast<size_t>(location_id)].isLicence;
}

// ---- key table ---------------------------------------------------------------------------------------

const std::vector<PlayerData::ProfileKey>& PlayerData::ProfileKeys() {
    using T = PreferenceStore::Type;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. KeepMistypedKeys learns the expected types from here: a new profile key needs a
    // row, or a value of the wrong type goes unreported. The default is held as text whatever the
    // type.
    static const std::vector<ProfileKey> keys{
        {"PLAYER_ID", T::Int, "-1"},        {"NAME", T::String, "Angler"},    {"COUNTRY", T::String, ""},
        {"COINS", T::Int, "0"},             {"LEVEL", T::Int, "1"},           {"AWARDS", T::Int, "0"},
        {"TOTAL_FISH", T::Int, "0"},        {"TOTAL_FISH_WEIGHT", T::Float, "0"},
        {"TUTORIAL", T::Int, "0"},          {"GAME_OLD", T::Int, "0"},        {"LAST_DAY_GAME", T::Int, "1"},
        {"LAST_DATE_GAME", T::Int, "0"},
        {"SHARE", T::Int, "0"},             {"RATE", T::Int, "0"},            {"BANNED", T::Int, "0"},
        {"GRAPHICS", T::Int, "2"},          {"SOUND", T::Int, "1"},           {"WEIGHT_UNIT", T::Int, "0"},
        {"VIBRATION", T::Int, "1"},         {"JOYSTICK_SIDE", T::Int, "1"},   {"NO_ADS", T::Int, "0"},
        {"GIFT_PENDING", T::Int, "0"},
        {"AVATAR_URL", T::String, ""},      {"BAITS", T::String, kDefaultItems},
        {"REELS", T::String, kDefaultItems}, {"HOOKS", T::String, kDefaultItems},
        {"LINES", T::String, kDefaultItems}, {"RODS", T::String, kDefaultItems},
        {"FLOATS", T::String, kDefaultItems}, {"BOATS", T::String, ""},       {"SONARS", T::String, ""},
        {"GROUNDBAITS", T::String, ""},     {"NET_FISHES", T::String, ""},    {"LICENCE", T::String, kDefaultLicences},
        {"CurrentROD", T::Int, "0"},        {"CurrentREEL", T::Int, "0"},     {"CurrentLINE", T::Int, "0"},
        {"CurrentFLOAT", T::Int, "0"},      {"CurrentHOOK", T::Int, "0"},     {"CurrentBAIT", T::Int, "0"},
        {"NET", T::Int, "0"},               {"CATAPULT", T::Int, "-1"},
        {"COUNTRY_0", T::String, kDefaultQuestProgress}, {"COUNTRY_1", T::String, kDefaultQuestProgress},
        {"COUNTRY_2", T::String, kDefaultQuestProgress}, {"COUNTRY_3", T::String, kDefaultQuestProgress},
        {"COUNTRY_4", T::String, kDefaultQuestProgress}, {"COUNTRY_5", T::String, kDefaultQuestProgress},
        {"LANGUAGE_ID", T::Int, ""},        {kTutorialRewardKey, T::Int, "0"}, {kLocationRewardKey, T::Int, "0"},
        {"MUSIC_VOLUME", T::Float, "1"},    {"EFFECTS_VOLUME", T::Float, "1"},        {"isChangeName", T::Int, ""},
    };
    return keys;
}

// Leaves `type` untouched when the key is unknown, so callers must test the result first.
bool PlayerData::ProfileKeyType(std::string_view key, PreferenceStore::Type& type) {
    for (auto& k : ProfileKeys())
        if (key == k.key) {
            type = k.type;
            return true;
        }
    // Quest countries beyond the shipped six.
    constexpr std::string_view prefix = "COUNTRY_";
    // Demands at least one character after the prefix. "COUNTRY_12" is accepted as text, while
    // "COUNTRY_" and "COUNTRY_-1" are not profile keys.
    if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix) {
        int n = 0;
        if (ParseInt(key.substr(prefix.size()), n) && n >= 0) {
            type = PreferenceStore::Type::String;
            return true;
        }
    }
    return false;
}

}  // namespace rw
