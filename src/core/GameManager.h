#pragma once
// The one long-lived component: the authored catalogue (fish, tackle,
// quests, permit prices), a few shared sounds and interface assets, and the
// player profile. Created with the first scene that carries it, it survives
// every scene load; a later duplicate destroys its own object.
//
// Every item, fish, quest country and fishery is identified by its index in
// the matching array below. Ids come from the profile and from the
// catalogue itself, and a corrupt profile or stale content can carry ids
// that no longer exist, so read entries through the lookups (`Fish(id)`,
// `Rod(id)` ...), which answer null for an id outside its array, rather
// than indexing the arrays.
//
// Pictures, object templates, materials and sound clips are referenced by
// name; the renderer and the audio system resolve the names.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerData.h"
#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Singleton.h"

namespace rw {

class PreferenceStore;

class GameManager : public Component {
public:
    // ---- catalogue records (plain data, defaults as authored) -------------
    struct GameFish {
        std::string Name;            // designer note
        std::string Icon;            // picture name
        std::string Model;           // template of the hooked fish
        std::string ShopModel;       // template shown in the fish market
        Vec2 Weight{0.0f, 1.0f};     // kg; y is the species' largest weight, x is not read
        float Reccord = -1.0f;       // kg; a kept catch heavier than this asks the server for a record check
        float KgSellValue = 10.0f;   // coins per kg at the market
        std::string Description;     // designer note
        std::string Language_key_name;
        std::string Language_key_desc;
    };

    struct GameItemRod {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        float range_cast = 10.0f;    // m, longest cast
        std::string Description;
        int Price = 0;               // coins for one purchase
        int Amount = 1;              // units one purchase gives
        float Tenson = 0.0f;         // rod strength, used by the fight
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;     // the shop's discount offer covers it
    };

    struct GameItemReel {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        std::string Description;
        int Price = 0;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
        // What a reel does in the fight, against the starter reel's 1 (a
        // dearer reel is bought for these):
        float Retrieve = 1.0f;       // line won per turn of the wheel: a higher gear brings the fish in faster
        float Drag = 1.0f;           // how hard the drag brakes: at one setting a running fish takes 1/Drag of the line
    };

    // A float's or a boat's record: the shop's fields alone.
    struct GameItemFloat {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        std::string Description;
        int Price = 0;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };
    using GameItemBoats = GameItemFloat;  // Model is the boat placed on the water

    struct GameItemLines {
        std::string Name;
        std::string Icon;
        std::string ShopModel;
        std::string Material_line;   // material of the line and the reel spool
        std::string Description;
        float Tenson = 0.1f;         // line strength
        int Lenght = 150;            // not read by the game
        int Price = 0;
        int Amount = 150;            // metres one purchase gives
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct GameItemHook {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        std::string Description;
        int size = 12;               // hook size number; smaller adds weight to the hooked fish
        int Price = 0;
        int Amount = 3;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct FishIdBaits {
        int id = 0;                  // a fish id that takes the bait
    };

    struct GameItemBaits {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        bool isSpinningMethod = false;  // a lure: fitting it switches to spinning
        float weight_factor = 1.0f;     // upper bound of the weight multiplier of a fish taken on it
        std::string Description;
        int Price = 0;
        std::vector<FishIdBaits> fishIdBaits;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct GameItemSonars {
        std::string Name;
        std::string Icon;
        std::string Model;
        std::string ShopModel;
        float Range = 0.0f;          // m, search range
        int MaxMarks = 3;            // fish marks shown at once; a found fish waits while the screen is full
        bool ShowFishName = false;   // marks read the species under the weight
        std::string Description;
        int Price = 0;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct FishIdGroundbaits {
        int id = 0;                  // declared beside the groundbait; not used
    };

    struct GameItemGroundbaits {
        std::string Name;
        std::string Icon;
        std::string ShopModel;
        std::string Description;
        int Price = 0;
        int fishIdGroundbaits = -1;     // the fish it attracts; -1 none
        float fishWeightFactor = 1.1f;
        float timeLifie = 60.0f;        // s the groundbait zone lasts
        Color color_groundbait = Color::White();
        int Amount = 20;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct GameItemNets {
        std::string Name;
        std::string Icon;
        std::string ShopModel;
        float Volume = 0.0f;         // kg of fish it holds
        std::string Description;
        int Price = 0;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct GameItemCatapult {
        std::string Name;
        std::string Icon;
        std::string ShopModel;
        float Range = 0.0f;          // m, throwing range
        std::string Description;
        int Price = 0;
        int Amount = 1;
        std::string Language_key_name;
        std::string Language_key_desc;
        bool isDiscount = false;
    };

    struct QuestsTargets {
        int FishIdTarget = -1;           // -1: any species
        float FishWeightTarget = -1.0f;  // kg, one fish at least this heavy; -1 none
        float FishTotalWeightTarget = -1.0f;  // kg together; -1 none
        int FishTotalTarget = -1;        // number of fish; -1 none
        int TimeTarget = 20;             // minutes of play allowed
    };

    struct QuestsLocation {
        int locationID = 0;          // fishery id: index into LicencesPrize and the permits
        std::string LocationImage;   // picture name
        std::string Namelocation;
        std::string SceneName;       // scene loaded to fish there
        std::string Language_key_desc;
        std::vector<QuestsTargets> Targets;
    };

    struct GameQuest {
        std::string CountryName;     // the country as the globe names it
        std::vector<QuestsLocation> questLocations;
        std::string Language_key_name;
        float country_zoom = 0.2f;   // globe zoom once it has flown there
        float camera_zoom = 40.0f;   // degrees of field of view while the fisheries show
        float camera_rotation = 0.0f;  // degrees of globe yaw; 0 or less: no turn
    };

    // ---- fields ------------------------------------------------------------
    std::string CoinsIcon = "coin";                      // picture of a coin prize on the reward wheel
    std::string whell_fortune_prefab = "WheelFortune";   // template of the reward wheel panel
    // index 0: coins added; 1: boat hits the shore; 2: coins subtracted
    std::vector<std::string> gameSounds{"coins_add", "boat_hit_shore", "coins_sub"};
    std::vector<GameFish> game_fish;
    std::vector<GameItemRod> game_rods;
    std::vector<GameItemReel> game_reels;
    std::vector<GameItemLines> game_lines;
    std::vector<GameItemHook> game_hooks;
    std::vector<GameItemFloat> game_floats;
    std::vector<GameItemBaits> game_baits;
    std::vector<GameItemBoats> game_boats;
    std::vector<GameItemSonars> game_sonars;
    std::vector<GameItemGroundbaits> game_groundbaits;
    std::vector<GameItemNets> game_nets;
    std::vector<GameItemCatapult> game_catapult;
    std::vector<GameQuest> game_quest;
    std::vector<int> LicencesPrize;                      // coins per fishery permit, by fishery id
    PlayerData PlayerData_;

    // The catalogue file read when the manager is created.
    std::string cataloguePath;

    // ---- construction ------------------------------------------------------
    explicit GameManager(std::string cataloguePath = DefaultCataloguePath());
    static std::string DefaultCataloguePath();

    // The single manager, or null when no scene has created one. Never creates one.
    static GameManager* Instance() { return SingletonSlot<GameManager>::Instance(); }

    // ---- operations --------------------------------------------------------
    // One vibration, when the player has vibration on; requests closer
    // together than kBuzzGap give one.
    void Vibrate();
    static constexpr double kBuzzGap = 0.4;  // s of game time
    // The clip of gameSounds[index] from the game's sound bank; null (and
    // logged once) for an index outside the list or a name the bank lacks.
    AudioClipPtr GameSoundClip(int index) const;
    // Plays gameSounds[index] once on the manager's own source (coins).
    void PlayGameSound(int index);
    // A kg weight in the player's unit: "1.00 <i>kg</i>" or "2.20 <i>lb</i>".
    std::string ConvertWeight(float weight_value) const;
    // Name of a tournament's scoring rule; empty for an unknown rule.
    std::string GetTournamentTargetTextByID(int target_id) const;

    // Reads a catalogue file into the arrays (replacing them). Problems are
    // logged naming the file, the entry and what is wrong; a bad entry
    // keeps its defaults or loses the bad reference, and the entries the
    // game cannot run without (item 0 of the starter categories, keepnet 0,
    // one permit price per fishery) are put in as placeholders. Returns
    // true when the file was clean.
    bool LoadCatalogue(const std::string& path);
    bool LoadCatalogueText(std::string_view json, std::string_view fileName);
    // Messages of the last load (empty when clean).
    const std::vector<std::string>& catalogueProblems() const { return catalogueProblems_; }

    // ---- checked lookups: null for an id outside its array -----------------
    const GameFish* Fish(int id) const { return At(game_fish, id); }
    const GameItemRod* Rod(int id) const { return At(game_rods, id); }
    const GameItemReel* Reel(int id) const { return At(game_reels, id); }
    const GameItemLines* Line(int id) const { return At(game_lines, id); }
    const GameItemHook* Hook(int id) const { return At(game_hooks, id); }
    const GameItemFloat* Float(int id) const { return At(game_floats, id); }
    const GameItemBaits* Bait(int id) const { return At(game_baits, id); }
    const GameItemBoats* Boat(int id) const { return At(game_boats, id); }
    const GameItemSonars* Sonar(int id) const { return At(game_sonars, id); }
    const GameItemGroundbaits* Groundbait(int id) const { return At(game_groundbaits, id); }
    const GameItemNets* Net(int id) const { return At(game_nets, id); }
    const GameItemCatapult* Catapult(int id) const { return At(game_catapult, id); }
    const GameQuest* Quest(int id) const { return At(game_quest, id); }
    const QuestsLocation* QuestLocation(int country, int location) const;
    const QuestsTargets* QuestTarget(int country, int location, int target) const;
    // Permit price of a fishery; -1 for an unknown fishery.
    int LicencePrice(int location_id) const;
    // Number of entries of a category word ("Rod" ... "Catapult"); 0 for an unknown word.
    int CategorySize(std::string_view item_type) const;

    // The profile store in use: the host's, or a memory store when the host
    // handed none in (logged once).
    PreferenceStore& prefs();

    // ---- lifecycle ---------------------------------------------------------
    void OnCreate() override;   // claims the instance, loads the catalogue
    void Start() override;      // loads the profile, keeps the screen awake
    void Update() override;     // applies the sound switch
    void OnDestroy() override;

private:
    template <class T>
    static const T* At(const std::vector<T>& v, int id) {
        return id >= 0 && static_cast<size_t>(id) < v.size() ? &v[static_cast<size_t>(id)] : nullptr;
    }
    void Report(const std::string& line);

    std::vector<std::string> catalogueProblems_;
    std::unique_ptr<PreferenceStore> fallbackPrefs_;
    bool duplicate_ = false;
    bool inWorld_ = false;  // attached to an object (false for a catalogue read on its own)
    mutable std::map<std::string, AudioClipPtr, std::less<>> soundClips_;
    double lastBuzz_ = -1.0;  // s of game time of the last buzz; -1 none yet
};

}  // namespace rw
