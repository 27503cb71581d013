#pragma once
// The tournament window of the main menu: the tournament on offer (fishery,
// rule, participants, entry fee, prize pool, time left), joining it for the
// entry fee and entering its fishery. Each showing asks the server once;
// while a tournament is open the offer is refreshed every `refreshPanelSec`.
// Every failure ends in `NoAvailable`, and nothing is charged unless the
// server answered the join with "1".

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"

namespace rw {

class Button;
class GameObject;
class Image;
class Text;
struct TournamentOffer;

enum class TournamentState { Downloading = 0, NoAvailable = 1, Available = 2 };

class TournamentPanel : public Component {
public:
    // ---- fields --------------------------------------------------------------
    int currentTournamentId = -1;   // tournament on offer; -1 none
    int entryfee = 100;             // coins
    TournamentState state = TournamentState::Downloading;
    GameObject* content = nullptr;  // the block with the details below
    Image* locationImage = nullptr;
    Text* locationNameText = nullptr;
    Text* participantsText = nullptr;
    Text* targetText = nullptr;
    Text* entryfeeText = nullptr;
    Text* currentPrizepoolText = nullptr;
    Text* timerText = nullptr;
    Button* joinButton = nullptr;
    Text* joinButtonEntryfee = nullptr;
    Text* permitText = nullptr;  // the permit the fishery needs, while the player lacks it
    Button* enterButton = nullptr;
    GameObject* notavailableText = nullptr;
    Text* notavailableTextNext = nullptr;
    Image* downloadingImage = nullptr;           // spinner
    std::vector<std::string> LocationsImage;     // picture by "LOCATION_ID"
    std::vector<Sprite> LocationsView;           // the fishery's painted view by "LOCATION_ID", shown when present
    std::vector<std::string> LocationsSceneName; // fishery scene by "LOCATION_ID"
    bool is_Refresh = true;
    float refreshPanelSec = 2.0f;       // s between refreshes
    float refreshTimerPanelSec = 2.0f;  // s to the next refresh
    int scene_tournament_id = -1;       // fishery of the offer; -1 none
    float time_to_done_sec = 0.0f;      // s left in the offered tournament
    Color color_timer_normal = Color::White();  // taken from timerText at start

    // ---- operations ----------------------------------------------------------
    void JoinToTournament();   // the join button
    void EnterToTournament();  // the enter button
    void ChangeTournamentState(TournamentState newState);
    void ShowInfoNextTournament(const std::string& timenext);
    void TimeCalculate();
    void RefreshTournamentPanel();

    Routine GetCurrentTournamentData();
    Routine JoinTournament();
    Routine RefreshCurrentTournamentData();

    // ---- lifecycle -----------------------------------------------------------
    void Start() override;
    void OnShow() override;   // Downloading, nothing on offer
    void Update() override;

    // Offer requests sent (tests and the developer log).
    int offerRequests() const { return offerRequests_; }

private:
    void FillCounts(const TournamentOffer& offer);
    void SetJoinButtons(bool joined);
    bool HasPermit();  // shows the permit request when it says no

    int offerRequests_ = 0;
};

}  // namespace rw
