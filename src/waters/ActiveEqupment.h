#pragma once
// The tackle in use on the angler: which rod, reel, line, float, hook,
// bait, sonar, boat, keepnet and catapult are chosen (catalogue indices)
// and their models in the angler's hands. The one place consumable tackle
// is used up when the fishing reports a loss, and where a landed fish goes
// into the keepnet or back into the water. It also shows the keepnet, asks
// the game server whether a kept fish beat a record, runs the pause and
// the end of fishing, places a boat and takes the angler off it, and puts
// the joystick and the reel wheel on the side the player chose.
//
// Item 0 of bait, line, hook and float is the free starter item (stock
// -1): it is never used up, and falling back to it is how running out is
// handled.

#include <map>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"

namespace rw {

class Joystick;
class SteeringWheel;
class BindCircleForImage;
class FishingScript;
class FishManager;
class GameManager;
class PlayerData;

// Tackle categories; the words ("Rod", "Reel" ...) appear only at the edges
// (profile, catalogue, equipment buttons).
enum class ItemCategory { Rod, Reel, Line, Float, Hook, Bait, Boat, Sonar, Groundbait, Net, Catapult, Coin };

// "Rod", "Reel", "Line", "Float", "Hook", "Bait", "Boat", "Sonar", "Groundbait", "Net", "Catapult", "Coin".
std::string_view CategoryWord(ItemCategory c);
// The category of a word; false for a word that names none.
bool CategoryFromWord(std::string_view word, ItemCategory* out);

class ActiveEqupment : public Component {
public:
    // The game server endpoint used when the scene has no server client.

    Joystick* joystick = nullptr;              // movement joystick (authored)
    SteeringWheel* wheel = nullptr;            // reel wheel (authored)
    GameObject* rodContainer = nullptr;        // anchors for the models (authored)
    GameObject* floatContainer = nullptr;
    GameObject* baitContainer = nullptr;
    GameObject* hookContainer = nullptr;
    GameObject* sonarHand = nullptr;           // the hand holding the sonar; inactive until one is chosen (authored)
    GameObject* currentRod = nullptr;          // placed models, or null
    GameObject* currentFloat = nullptr;
    GameObject* currentBait = nullptr;
    MaterialPtr currentLine;                   // material of the current line record
    GameObject* currentReel = nullptr;
    GameObject* currentHook = nullptr;
    GameObject* currentBoat = nullptr;
    GameObject* currentSonar = nullptr;
    int currentRodId = 0;
    int currentFloatId = 0;
    int currentBaitId = 0;
    int currentLineId = 0;
    float currentLineTenson = 0.0f;            // strength of the current line record
    float currentRodTenson = 0.0f;             // strength of the current rod record
    int currentReelId = 0;
    float currentReelRetrieve = 1.0f;          // the current reel's gear: line won per turn, starter 1
    float currentReelDrag = 1.0f;              // the current reel's drag: how hard it brakes a running fish, starter 1
    int currentHookId = 0;
    int currentNetId = 0;
    int currentGroundbaitId = 0;               // nothing assigns it
    int currentBoatId = 0;                     // nothing assigns it
    int currentSonarId = 0;
    int currentCatapultId = 0;
    GameObject* fishNetPanel = nullptr;        // keepnet panel (authored)
    GameObject* fishNetItemsContainer = nullptr;  // its list (authored)
    std::string fishItemPrefab;                // template: one keepnet row with a NetFishItem
    GameObject* fishNetButton = nullptr;       // keepnet button with a BindCircleForImage (authored)
    std::string BoatSetPointer;                // template: boat placing cursor
    GameObject* ExitFromBoatPanel = nullptr;   // panel with the leave-the-boat button (authored)
    int currentLineStartAmount = 0;            // stock when chosen: the ring's denominator
    int currentHookStartAmount = 0;
    int currentFloatStartAmount = 0;
    int currentBaitStartAmount = 0;
    BindCircleForImage* lineBtnProgress = nullptr;   // rings on the tackle buttons (authored)
    BindCircleForImage* hookBtnProgress = nullptr;
    BindCircleForImage* floatBtnProgress = nullptr;
    BindCircleForImage* baitBtnProgress = nullptr;
    std::string subItemBlinkPrefab;            // template: loss notice with a ButtonAddSubPanel
    std::string addFishNetBlinkPrefab;         // template: keepnet notice with a ButtonAddSubPanel
    GameObject* pausePanel = nullptr;          // (authored)
    std::string reachFishRecordPrefab;         // template: record banner with a FishRecordPanel
    bool isLostBaitShow = false;               // pending loss notices: flag, icon, text
    Sprite lostBaitLastIcon;
    std::string lostBaitLastText;
    bool isLostLineShow = false;
    Sprite lostLineLastIcon;
    std::string lostLineLastText;
    bool isLostHookShow = false;
    Sprite lostHookLastIcon;
    std::string lostHookLastText;
    bool isLostFloatShow = false;
    Sprite lostFloatLastIcon;
    std::string lostFloatLastText;
    bool isAddFishNetShow = false;             // pending keepnet notice and the fish icon
    Sprite addFishNetShowIcon;
    bool isSetingBoatPosition = false;         // boat placing mode (set by the equipment screen)
    GameObject* current_boat_cursor = nullptr;
    // Record checks go through the game's server client. Without one (a
    // scene run on its own), a scene may name an endpoint here instead;
    // empty sends nothing.
    std::string serverUrl;

    // ---- changing tackle (the equipment screen drops items here) ----------
    void ChangeRod(int rod_id);
    void ChangeReel(int reel_id);
    void ChangeLine(int line_id);
    void ChangeFloat(int float_id);
    void ChangeHook(int hook_id);
    void ChangeBait(int bait_id);
    void ChangeSonar(int sonar_id);
    void NextFloat();
    void NextBait();
    void attachLineStartPoint();

    // ---- stock -------------------------------------------------------------
    // Stock of an owned bait, line, hook or float; 0 when not owned or for another category.
    int GetAmountPlayerItem(ItemCategory item_type, int item_id) const;
    int GetAmountPlayerItem(std::string_view item_type, int item_id) const;
    // Uses up `amount` of the current item of a category (bait, line, hook,
    // float; anything else does nothing), raises its loss notice and falls
    // back to item 0 when it runs out.
    void SubCurrentPlayerItem(ItemCategory item_type, int amount);
    void SubCurrentPlayerItem(std::string_view item_type, int amount);

    // ---- the landed fish ---------------------------------------------------
    void KeepFishBtn();
    void ReleaseFishBtn();
    // The record check; runs over several frames (one per kept fish, each on its own).
    Routine CheckPlayerFishRecord(int fish_id, float fish_weight);
    // type_reach 0 own record (+50), 1 record (+500), 2 first record (no prize).
    void ShowReachFishRecord(int fish_id, float fish_weight, int type_reach);
    // The endpoint the record check posts to.

    // ---- keepnet -----------------------------------------------------------
    void ShowFishNet();
    void UpdateFishNet();
    void TruncateContainer(GameObject* parent);
    void UpdateNetButtonProgressBar();
    void CreateBlinkButtonPanel(const std::string& prefab_panel, const Sprite& itemIcon, const std::string& itemtext,
                                Transform* buttonParent);

    // ---- pause and end -----------------------------------------------------
    void GamePauseSet();
    void GamePauseUnSet();
    void GamePauseEndFishingBtn();

    // ---- boats and visibility ----------------------------------------------
    void HideShowRod(bool visable);
    void ShowPlacesBoatOnWater();
    void DrawBoatPointUICurrsor(Vec3 point);
    void DestroyBoatUICurrsor();
    void SetBoatOnWater();
    void ExitBoat();
    // The one place that decides whether the angler may cast: not while
    // the sonar is in hand, not while a boat moves. The sonar and the
    // boats call it whenever that changes.
    void RefreshThrowBlock();
    // Puts the sonar away when it is in hand.
    void HideSonarIfOut();
    // The placed boat's speed along its heading, m/s; 0 without a boat.
    float BoatSpeed() const;

    void UpdateGraphicsSetting();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    GameManager* Game() const;
    PlayerData* Profile() const;
    FishingScript* Angler();
    FishManager* Fish();
    int Pref(const char* key) const;
    void SetPref(const char* key, int value) const;
    GameObject* PlaceModel(GameObject*& current, const std::string& model, GameObject* anchor, bool keepLocalPosition);
    void SetButtonIcon(std::string_view category, const std::string& icon);
    void RefreshButtons();
    void StartAmountAndRing(ItemCategory c, int index);
    void Notices();
    MaterialPtr LineMaterial(const std::string& name);
    void ChangeByCategory(ItemCategory c, int index);
    int CurrentIndex(ItemCategory c) const;

    FishingScript* angler_ = nullptr;
    FishManager* fish_ = nullptr;
    std::map<std::string, MaterialPtr, std::less<>> lineMaterials_;
};

}  // namespace rw
