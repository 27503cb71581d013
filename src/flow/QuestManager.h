#pragma once
// The quest run of a fishery visited for a quest: the first target of the
// chosen location not yet reached, a countdown, the progress in per cent
// with what is still missing, and the end: success (the level rises, the
// target is marked reached and permits may be earned, all in one write)
// or time-out (nothing changes). A fish on the hook when the time runs out
// still counts once it is landed; fish caught after the end do not count.
// Outside quest visits it switches itself off.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EventBus.h"

namespace rw {

class QuestPanel;

class QuestManager : public Component {
public:
    // ---- fields ----------------------------------------------------------------
    std::string questPanelPrefab = "QuestPanel";                       // template: the run's panel
    GameObject* questPanel = nullptr;                                  // made at start
    std::string questPanelDonePrefab = "QuestPanelDone";               // template: success
    std::string questPanelDoneTimeOutPrefab = "QuestPanelDoneTimeOut"; // template: time-out
    int QuestCountryId = 0;
    int QuestCountryLocationId = 0;
    int QuestCountryLocationTargetId = 0;  // -1: every target of the location is reached
    float questTimerSec = 0.0f;            // s left
    float questprogress = 0.0f;            // 0..1
    int currentFishTotalTarget = 0;        // fish counted
    float currentTotalWeightTarget = 0.0f; // kg counted toward the total
    float currentFishWeightTarget = 0.0f;  // the single-fish weight once reached
    int FishIdTarget = -1;                 // -1: any species
    int FishTotalTarget = -1;              // below 1: not part of the target
    float FishTotalWeightTarget = -1.0f;   // 0 or less: not part
    float FishWeightTarget = -1.0f;        // 0 or less: not part
    bool isDone = false;                   // the run has ended
    bool isSuccess = false;                // ... and how
    bool locationDone = false;             // nothing left to play here
    std::vector<int> permitsGranted;       // fisheries this run's target opened (shown on the end panel)
    bool overtime = false;                 // time is up, a hooked fish may still count

    // ---- operations ------------------------------------------------------------
    // One kept or released fish (heard from the game events while enabled).
    void CheckQuestFishTarget(int fish_id, float fish_weight);
    void CalculateProgress();
    // Ends the run once: success or time-out.
    void FinalizeTarget(bool success);
    // "MM:SS", or "H:MM:SS" from an hour up.
    static std::string TimerText(float seconds);

    void OnCreate() override;  // listens for kept and released fish
    void Start() override;
    void Update() override;

private:
    EventBus::Subscription kept_, released_;
    QuestPanel* Panel() const;
    void ShowTimer();
    void CreateDonePanel(const std::string& prefab);
    bool red_ = false;
};

}  // namespace rw
