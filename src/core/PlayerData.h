#pragma once
// The player profile: one record held by the game manager, stored in the
// preference store one key per value. It is read once when the game
// manager starts; every later change writes its key at once and, for a
// list, reads the stored text back into the parsed list, so memory and
// store never disagree. Other code reads the parsed lists, never the
// strings, and changes the inventory only through the operations here.
//
// Stored text forms (other tools and the game server read them too):
//   owned items   "0;-1*3;5"   id;amount entries joined by "*", in the order
//                              added; amount -1 is unlimited
//   keepnet       "2;1.25*5;0.8"  fish id;kg, in catch order. Weights are
//                              written with a dot in the shortest form that
//                              reads back to the same float; a comma written
//                              by older builds is read as well.
//   permits       "1;0;0;0;0;0;0;0;0;0;0;0"  one flag per fishery, "1" owned
//   quest country "0*0*0*0*0*0;0*0*0*0*0*0"  per location one group of
//                              target flags, "1" reached
//
// A list entry that does not parse (or names an id the catalogue does not
// have) is skipped when read and logged with its key and text; the stored
// text is left as it is so nothing is lost. A stored value of another type
// than the key's (text under "COINS") is reported and never overwritten.
//
// Changes that belong together are written together: every operation here
// that changes linked keys (a fish and the totals, a permit and its price)
// writes them in one store transaction, and callers that combine
// operations (a sale: take the fish out, pay the coins) wrap them in a
// WriteTogether so a kill leaves all of the keys or none:
//
//   {
//       PlayerData::WriteTogether sale(player);
//       if (player.RemoveFishFromNet(i)) player.AddSubCoins(price);
//   }   // both keys reach the disk here, in one transaction
//
// WriteTogether does not undo a change when a later one is refused: make
// the change that can be refused first and the rest only when it succeeds.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Picture.h"
#include "platform/PreferenceStore.h"

namespace rw {

class GameManager;
class World;

enum class LocationType { FreeFishing = 0, Quest = 1, Tournament = 2 };

// One owned item: catalogue index and amount (units; metres for line; -1 unlimited).
struct CountedItem {
    int ID = 0;
    int Ilosc = 0;
    bool operator==(const CountedItem&) const = default;
};
using CBaits = CountedItem;
using CReels = CountedItem;
using CHooks = CountedItem;
using CLines = CountedItem;
using CFloats = CountedItem;
using CRods = CountedItem;
using CBoats = CountedItem;
using CSonars = CountedItem;
using CGroundbaits = CountedItem;

struct NetFish {
    int ID = 0;          // fish id
    float weight = 0.0f; // kg
};
struct CNets {
    int ID = 0;                  // = idcurrentNet
    std::vector<NetFish> Fishes; // in catch order
};
struct CCatapult {
    int ID = -1;                 // = idcurrentCatapult
};
struct CLicence {
    bool isLicence = false;
};
struct CQuest {
    int ID = 0;                  // declared with the others; not used
};

class PlayerData {
public:
    static constexpr int kFisheryCount = 12;
    static constexpr const char* kDefaultItems = "0;-1";
    static constexpr const char* kDefaultLicences = "1;0;0;0;0;0;0;0;0;0;0;0";
    static constexpr const char* kDefaultQuestProgress = "0*0*0*0*0*0;0*0*0*0*0*0";
    // Rewards earned and not yet paid: 1 until the menu or the map pays them.
    static constexpr const char* kTutorialRewardKey = "TUTORIAL_REWARD_DUE";
    static constexpr const char* kLocationRewardKey = "LOCATION_REWARD_DUE";

    // ---- stored fields (key, default) ---------------------------------------
    int PlayerID = 0;                // "PLAYER_ID", -1: not registered on the game server
    std::string Name;                // "NAME", "Angler"
    std::string Country;             // "COUNTRY", empty: code given at registration
    int Coins = 0;                   // "COINS", 0
    int Level = 1;                   // "LEVEL", 1: +1 per completed quest target
    int Awards = 0;                  // "AWARDS", 0: tournament awards
    int TotalCastFish = 0;           // "TOTAL_FISH", 0: fish kept
    float TotalCastFishWeight = 0;   // "TOTAL_FISH_WEIGHT", 0: kg kept
    int Tutorial = 0;                // "TUTORIAL", 0: 1 once finished
    int GameOld = 1;                 // "GAME_OLD", 0 when read: distinct play days
    int LastDayGame = 1;             // "LAST_DAY_GAME", 1: day of month last counted; the whole
                                     // date ("LAST_DATE_GAME", yyyymmdd) decides a new day
    int is_share = 0;                // "SHARE", 0
    int is_rate = 0;                 // "RATE", 0
    int is_banned = 0;               // "BANNED", 0: read only
    int graphic_level = 2;           // "GRAPHICS", 2
    int sound_switch = 1;            // "SOUND", 1 on / 0 off
    int weight_unit = 0;             // "WEIGHT_UNIT", 0 kg / 1 lb
    int vibration_swith = 1;         // "VIBRATION", 1 on / 0 off
    int joystick_side = 1;           // "JOYSTICK_SIDE", 1: joystick right, reel wheel left
    int no_ads = 0;                  // "NO_ADS", 0
    int GiftPending = 0;             // "GIFT_PENDING", 0: 1 while the day's gift waits to be collected
    std::string avatar_url;          // "AVATAR_URL", empty
    std::string baits;               // "BAITS", "0;-1"
    std::string reels;               // "REELS", "0;-1"
    std::string hooks;               // "HOOKS", "0;-1"
    std::string lines;               // "LINES", "0;-1"
    std::string rods;                // "RODS", "0;-1"
    std::string floats;              // "FLOATS", "0;-1"
    std::string boats;               // "BOATS", empty
    std::string sonars;              // "SONARS", empty
    std::string groundbaits;         // "GROUNDBAITS", empty
    std::string catapult;            // never filled: the catapult is the single id under "CATAPULT"
    std::string net_fishes;          // "NET_FISHES", empty
    std::string licences;            // "LICENCE", "1;0;0;0;0;0;0;0;0;0;0;0"
    int idCurrentRod = 0;            // "CurrentROD", 0: fitted last
    int idCurrentReel = 0;           // "CurrentREEL"
    int idCurrentLine = 0;           // "CurrentLINE"
    int idCurrentFloat = 0;          // "CurrentFLOAT"
    int idCurrentHook = 0;           // "CurrentHOOK"
    int idcurrentBait = 0;           // "CurrentBAIT"
    int idcurrentNet = 0;            // "NET", 0: the keepnet owned
    int idcurrentCatapult = -1;      // "CATAPULT", -1: none

    // ---- in-memory visit fields (never stored) -----------------------------
    int CurrentSceneId = -1;                 // fishery being played; -1 from the menu
    int CurrentTournamentId = -1;
    int CurrentQuestID = -1;                 // quest country selected
    int CurrentQuestLocationTargetID = 0;    // first unreached target of the shown location
    int CurrentQuestLocationID = -1;
    bool isTargetLocationQuestReached = false;  // "LOCATION_REWARD_DUE": a location completed, its map reward unpaid
    bool isTutorialReached = false;             // "TUTORIAL_REWARD_DUE": the tutorial finished, its reward unpaid
    LocationType CurrentLocationType = LocationType::FreeFishing;
    bool hide_fb_info = false;               // not read
    PicturePtr AvatarPicture;                // downloaded avatar; null until fetched
    // Coins won in a tournament, credited by the coins panel (no operation here sets it).
    int TournamentPrizeRevard = 0;

    // ---- parsed lists ------------------------------------------------------
    std::vector<CBaits> PlayerBaits;
    std::vector<CReels> PlayerReels;
    std::vector<CHooks> PlayerHooks;
    std::vector<CLines> PlayerLines;
    std::vector<CFloats> PlayerFloats;
    std::vector<CRods> PlayerRods;
    std::vector<CBoats> PlayerBoats;
    std::vector<CSonars> PlayerSonars;
    std::vector<CGroundbaits> PlayerGroundbaits;
    CNets PlayerNets;
    CCatapult PlayerCatapult;
    std::vector<CLicence> PlayerLicence;

    // ---- changes that belong together ---------------------------------------
    // Scoped: every key the profile's operations set while it lives is
    // written in one transaction when it ends. Reads inside already see the
    // new values. Nests (only the outermost one writes). Commit() ends it
    // early and tells whether the disk took the changes (when not, they
    // stay in this session and the store retries; the game shows why).
    class WriteTogether {
    public:
        explicit WriteTogether(PlayerData& player) : batch_(player.store()) {}
        bool Commit() { return batch_.Commit(); }

    private:
        PreferenceStore::Batch batch_;
    };

    // ---- wiring ------------------------------------------------------------
    // Set by the game manager before the profile is read: the catalogue the
    // ids index and the world whose services (store, device, log) are used.
    void Bind(GameManager& owner) { owner_ = &owner; }
    bool bound() const { return owner_ != nullptr; }

    // ---- profile (loading and settings) -------------------------------------
    // Reads every stored field with its default, rebuilds the lists, then
    // counts the play day.
    void GetDataFromPrefs();
    void GetBaits();
    void GetReels();
    void GetHooks();
    void GetLines();
    void GetRods();
    void GetFloats();
    void GetBoats();
    void GetSonars();
    void GetGroundbaits();
    void GetNets();       // "NET" and "NET_FISHES"
    void GetCatapult();   // "CATAPULT"
    void GetLicences();   // "LICENCE"
    // A new day of the month since the last counted one: +1 play day and the reward wheel.
    void AddGameDay();

    void SetCurrentItemUsePrefs(std::string_view typePrefs, int item_id);
    void RegisterToServer(int player_id, std::string_view player_name, std::string_view player_country);
    void RegisterFromFB(std::string_view fb_user_id, std::string_view fb_user_email,
                        std::string_view player_name, std::string_view avatarUrl);
    void SetShare(int val);        // the first share pays 1000 coins
    void SetRate(int val);
    void SetTutorialDone();        // the first call pays 500 coins
    void IncLevel();
    // The two reward flags, kept in the store until the reward is paid.
    void MarkTutorialReached();
    void ClearTutorialReached();
    void MarkTargetLocationQuestReached();
    void ClearTargetLocationQuestReached();
    void SetNoAds();
    // Creates the reward wheel panel under the scene's "Canvas" when the
    // scene shows the balance (has a coin counter); otherwise the gift
    // waits (GiftPending) for the menu to open the wheel.
    void ShowSpinn();
    // The day's gift waits (1) until the wheel pays it (0); kept across starts.
    void SetGiftPending(int val);
    // Applies graphic_level to the engine's quality level and the terrain.
    void SetGraphicsQuality();

    // ---- inventory ---------------------------------------------------------
    // Adds (amount > 0) or removes (amount < 0) units of an item of a
    // category word ("Rod", "Reel", "Line", "Float", "Hook", "Bait", "Boat",
    // "Sonar", "Groundbait", "Net", "Catapult"). Item 0 of the six starter
    // categories is never changed. False when nothing changed.
    bool AddSubItem(int item_id, std::string_view item_type, int amount);
    // True when item_type is "Bait" and the player owns bait `id`.
    bool CheckIsOwnedItem(int id, std::string_view item_type) const;
    // Changes the balance; refuses (false) any change that would leave it
    // below 0, and then offers more coins when the scene has the coins
    // panel. Spending exactly the whole balance is allowed (and offers more
    // coins too).
    bool AddSubCoins(int value);

    // ---- keepnet -----------------------------------------------------------
    float GetTotalFishVolumeNet() const;
    float GetFreeVolumeNet() const;
    // False when the fish does not fit (exactly filling the keepnet fits).
    bool AddFishToNet(int fish_id, float fish_weight);
    // Takes out the fish at a position of PlayerNets.Fishes (0 = first kept).
    bool RemoveFishFromNet(int fish_index);

    // Keeping a landed fish: into the keepnet and onto the totals, written
    // together. False (nothing changed) when the fish does not fit.
    bool KeepFish(int fish_id, float fish_weight);

    // ---- totals and awards -------------------------------------------------
    bool AddTotalFish(float weight_value);
    bool AddAwards();

    // ---- quest progress ----------------------------------------------------
    bool GetQestCountryIsReached(int country_id) const;
    void AddQestTargetReached(int country_id, int location_id, int target_id);
    bool GetQestTargetIsReached(int country_id, int location_id, int target_id) const;
    bool GetQestTargetsInLocationIsReached(int country_id, int location_id) const;
    // First unreached target of a location; -1 when all are reached or location_id is -1.
    int GetIdQestTargetLocationIsNotReached(int country_id, int location_id) const;
    std::string TranslateQuestTarget(int country_quest_id, int location_quest_id, int target_id) const;
    std::string TranslateQuestTargetOnScene(int country_quest_id, int location_quest_id, int target_id,
                                            int currentFishAmount, float currentFishTotalWeight,
                                            float currentFishWeight) const;

    // ---- fishing permits ---------------------------------------------------
    // Price of a fishery's permit; -1 for an unknown fishery.
    int GetLicencePrize(int location_id) const;
    bool BuyLicence(int location_id);
    void Addlicence(int location_id);
    // True when the player holds the permit of a fishery.
    bool HasLicence(int location_id) const;

    // ---- the profile's keys (for tools and the server upload) --------------
    struct ProfileKey {
        const char* key;
        PreferenceStore::Type type;
        const char* defaultText;
    };
    // Every key the profile reads, with its type and default ("" for none).
    static const std::vector<ProfileKey>& ProfileKeys();
    // The type of a profile key (including "COUNTRY_<n>" and "LANGUAGE_ID");
    // false for a key the profile does not know.
    static bool ProfileKeyType(std::string_view key, PreferenceStore::Type& type);
    static std::string QuestKey(int country_id) { return "COUNTRY_" + std::to_string(country_id); }

    // Weight text of the keepnet form, and its reader (dot or comma).
    static std::string WeightText(float kg);
    static bool ParseWeight(std::string_view text, float& kg);

private:
    PreferenceStore& store() const;
    World* world() const;
    void Log(const std::string& line) const;
    // Stored values of another type than the profile's own for their key.
    void KeepMistypedKeys();

    void ReadItemList(const char* key, const char* def, std::string& raw,
                      std::vector<CountedItem>& out, int catalogueSize, const char* category);
    bool ChangeCountedItem(const char* key, std::string& raw, std::vector<CountedItem>& list,
                           int item_id, int amount);
    void ReadBack(std::string_view item_type);
    // Quest progress groups of a country, padded to the catalogue's shape.
    std::vector<std::vector<std::string>> QuestFlags(int country_id) const;
    int QuestTargetCount(int country_id, int location_id, const std::vector<std::vector<std::string>>& flags) const;
    std::string QuestHead(int fish_id) const;
    std::string Text(std::string_view key) const;

    GameManager* owner_ = nullptr;
    // For each parsed keepnet fish, its entry's position in the stored text
    // (differs when a corrupt entry was skipped).
    std::vector<size_t> netStoredIndex_;
};

}  // namespace rw
