#pragma once
// The guided first outing. Sixteen chapters: walking to the bank, casting
// the float, striking, reeling in, keeping the fish, opening the keepnet,
// letting that fish go, closing the keepnet, changing to a spinning lure by
// dragging it onto the tackle, casting it, catching and keeping a fish on
// it, the closing panel and the way back to the menu. Each chapter shows its
// panel and the pointing hand on the control to use next; each physics step
// the chapter's condition is checked and the tutorial moves on.
//
// Its presence in a fishery also changes the fishing: bites come at fixed
// tutorial timings and a line broken with a fish on costs no bait.
//
// Rules that keep the tutorial sound:
// - Only the fish this tutorial keeps count for its keep chapters, and only
//   that fish is pointed at and waited for when it is to be let go: fish the
//   player kept before stay in the keepnet.
// - With no room in the keepnet the keep chapters point at "Release"; the
//   fish let go ends them, and the chapter that lets the kept fish go passes.
// - A fish lost (a break, a cut, a missed strike with the tackle reeled in)
//   takes the tutorial back to the casting chapter of its method.
// - A panel's button acts only in the chapter that shows the panel, and the
//   menu is loaded once.
// - The reward is owed in the profile ("TUTORIAL_REWARD_DUE") from the last
//   panel on, and the menu pays it once, with the "TUTORIAL" flag.
// - The lure for the spinning chapters is a gift the first time only; given
//   again on a replay it is lent ("TUTORIAL_LURES_LENT") and taken back when
//   the tutorial ends or the menu next starts.
// - The drag demonstration is started once per showing of the lure's panel.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EventBus.h"
#include "platform/Math.h"

namespace rw {

class FishingScript;
class FishManager;
class ActiveEqupment;
class PlayerEquipment;
class PlayerData;
class PointerHand;
class Joystick;

enum class TutorialState {
    Start = 0,
    Walking = 1,
    Throwing = 2,
    CatchFish = 3,
    GetFish = 4,
    PutToNet = 5,
    ViewNet = 6,
    RemoveFishNet = 7,
    CloseNet = 8,
    ChangeBait = 9,
    ThrowingSpinn = 10,
    CastFishSpinn = 11,
    GetFishSpinn = 12,
    PutToNetSpinn = 13,
    Done = 14,
    Exit = 15,
};

class TutorialManager : public Component {
public:
    static constexpr const char* kScene = "Tutorial";
    static constexpr const char* kMenuScene = "MainScene";
    static constexpr int kLureId = 25;                 // catalogue bait handed out: a spinning lure
    static constexpr const char* kOfferedKey = "TUTORIAL_OFFERED";    // 1: the first-start offer was answered
    static constexpr const char* kLureGivenKey = "TUTORIAL_LURE";     // 1: the gift lure was handed out
    static constexpr const char* kLentKey = "TUTORIAL_LURES_LENT";    // lures lent on a replay, to take back

    // ---- fields (scene) -----------------------------------------------------------
    TutorialState chapter = TutorialState::Start;  // the current chapter; the scene's value is the first
    std::vector<GameObject*> PanelInfoSteps;       // the instruction panel of each chapter, 16
    GameObject* walkingTarget = nullptr;           // the spot to walk to in chapter 1
    GameObject* throwPointFloat = nullptr;         // water spots to cast to in chapters 2 and 10
    GameObject* throwPointSpinn = nullptr;
    GameObject* loadingPanel = nullptr;            // shown while the menu loads
    GameObject* PointerHand_ = nullptr;            // carries the PointerHand
    GameObject* keepFishButton = nullptr;          // keep button of the landed fish panel
    GameObject* wheel = nullptr;                   // the reel wheel
    GameObject* fishInfoPanel = nullptr;           // the landed fish panel
    GameObject* netButton = nullptr;               // keepnet button
    GameObject* netButtonClose = nullptr;          // keepnet panel's close button
    GameObject* baitButton = nullptr;              // the equipment's bait category button
    GameObject* downpanelButtonClose = nullptr;    // close button of the equipment's item list
    GameObject* castButton = nullptr;              // the cast button over the aiming marker
    GameObject* skipButton = nullptr;              // leaves the tutorial at once, unrewarded
    int numberOfChapters = 15;
    int currentChapterID = 0;                      // the chapter reached
    FishingScript* fishingScript = nullptr;        // found at start
    FishManager* fishScript = nullptr;
    ActiveEqupment* activeEquipment = nullptr;
    GameObject* joystick = nullptr;                // found again whenever missing
    PlayerEquipment* playerEquipment = nullptr;
    Vec3 StartPosition{};                          // the main camera's position at start
    bool startDragLure = false;                    // the drag demonstration has started

    static constexpr float kWalkedAway = 2.0f;     // m from the start: the walking hint goes
    static constexpr float kArrived = 1.0f;        // m on the ground from the walking target
    static constexpr float kDragDelay = 0.6f;      // s from the lure's panel to the drag demonstration
    static constexpr float kCastOver = 1.0f;       // s the tackle is out with no fish before the cast counts as over

    // ---- operations ---------------------------------------------------------------
    void NextChapter();
    void ShowChapterContent(int index);
    void CheckChapterDone();
    void StartDragPointer();
    // A panel's button: acts only while `chapterOfPanel` is the chapter.
    void PanelButton(int chapterOfPanel);
    // Leaves for the menu without the reward (the skip button).
    void Skip();

    // Takes back lures lent on a replay and not yet returned (the tutorial's
    // end, and every start of the menu in case a run was quit midway).
    static void ReturnLentLures(PlayerData& profile);
    // Hands the player the spinning lure when none is owned: a gift the
    // first time, lent after that.
    static void GiveLure(PlayerData& profile);

    PointerHand* hand() const { return hand_; }
    bool leaving() const { return leaving_; }

    void Start() override;
    void FixedUpdate() override;

private:
    void Find();
    void GoBackToCast(int castChapter, const char* why);
    void Leave();
    // Hand guidance that changes target: the hand is cleared when `key`
    // differs from the last one.
    bool Guide(const char* key);
    void GuideBite(bool retrieve);
    void GuideFight(bool hideWithoutWheel);
    void GuideKeep();
    bool NetFull() const;
    void GuideCast(GameObject* throwPoint);
    void GuideChangeBait();
    GameObject* TutorialFishRow();
    int TutorialFishInNet() const;
    float KeepnetWeight() const;

    PointerHand* hand_ = nullptr;
    std::string guide_;
    bool leaving_ = false;
    bool dragScheduled_ = false;
    bool keptHere_ = false;            // a fish kept in the keep chapter now running
    int keptFishId_ = -1;              // the fish kept in chapter 5, to be let go in chapter 7
    float keptFishKg_ = 0.0f;
    int keptMatching_ = 0;             // fish like it in the keepnet just after it was kept
    bool lostFish_ = false;            // heard a fish lost since the last step
    bool landedHere_ = false;          // the fish was held up in the chapter now running
    bool tackleSet_ = false;           // the float tackle was checked at the first step
    float outOfWater_ = 0.0f;          // s the tackle has been out with no fish on
    EventBus::Subscription kept_, lost_, released_, shown_;
};

}  // namespace rw
