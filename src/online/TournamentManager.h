#pragma once
// The tournament run of a fishery. Every fishery scene carries one; it is
// active only when the fishery was entered from the tournament window
// (profile CurrentLocationType Tournament with a tournament id). It shows
// the time left and a live top list, sends each fish the player keeps or
// releases, and when the time is up shows the result panel and pays the
// player's prize, exactly once.
//
// Timing: standings at start, every `refreshPanelSec` s and 0.2 s after a
// counted fish; at 1 s or less left the end starts once (`isDone`): the
// final standings are asked for and, 2 s later, the result panel is built
// from the last standings if the final reply has not built it already
// (`isPanelDone`). Whichever comes first builds it and pays; the other
// does nothing.

#include <optional>
#include <string>
#include <vector>

#include "online/TournamentReplies.h"
#include "platform/Component.h"
#include "platform/EventBus.h"
#include "platform/HttpClient.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"

namespace rw {

class GameObject;
class Image;
class TournamentCanvasPanel;
class TournamentDoneResultItemHandle;

class TournamentManager : public Component {
public:
    static constexpr int kAvatarSide = 50;  // px square taken from a picture's lower-left corner

    // A downloaded player picture.
    struct avatars {
        std::string url_avatar;
        Sprite img_avatar;
        avatars(std::string url, Sprite img) : url_avatar(std::move(url)), img_avatar(std::move(img)) {}
    };

    // ---- fields --------------------------------------------------------------
    std::string tournamentCanvasPrefab = "TournamentCanvas";          // live panel template
    std::string tournamentDoneCanvasPrefab = "TournamentDoneCanvas";  // result panel template
    GameObject* canvasTournamentPanel = nullptr;  // the live panel once created
    TournamentCanvasPanel* canvasPanel = nullptr;
    GameObject* canvasTournamentDonePanel = nullptr;  // the result panel once created
    float time_to_done_sec = 5.0f;      // s left, from the last standings
    float refreshPanelSec = 10.0f;      // s between standings requests
    float refreshTimerPanelSec = 2.0f;  // s to the next standings request
    int currentPrizepool = 0;           // from the last standings
    bool isDone = false;                // the end has started
    bool isTournamentLoaded = false;    // a standings reply has been applied
    bool isPanelDone = false;           // the result panel has been built
    std::vector<avatars> arrayOfAvatars;  // lives as long as this run
    std::optional<TournamentStandings> dict;  // the last standings received

    // Every fish reported in this run, in order, and whether the server counted it.
    struct ReportedFish {
        int fish_id = 0;
        float fish_weight = 0.0f;  // kg
        bool counted = false;      // the server answered "1"
    };
    std::vector<ReportedFish> reported;

    // ---- operations ----------------------------------------------------------
    // A kept or released fish (heard from the game events while enabled).
    void AddFishTournamentTarget(int fish_id, float fish_weight);
    // Builds the result panel from the last standings unless already built.
    void ManualyDoneTournamentPanel();
    void ExitToMainGame();
    // One live row; `player_value` as sent (count or kg).
    void AddTopList(int number, int target_id, const std::string& player_name, const TournamentPlace& place);
    void CheckIsAvatarInListAndSet(GameObject& row, const std::string& avatar_url);
    void CheckIsAvatarInListAndSetDone(TournamentDoneResultItemHandle& row, const std::string& avatar_url);

    Routine GetCurrentTournamentData();
    Routine DoneTournament();
    Routine AddFishTournament(size_t index);

    // ---- lifecycle -----------------------------------------------------------
    void OnCreate() override;  // listens for kept and released fish
    void Start() override;
    void Update() override;  // TimeCalculate

    // Requests the run has sent, for the developer log and tests.
    int standingsRequests() const { return standingsRequests_; }
    int prizePaid() const { return prizePaid_; }

private:
    EventBus::Subscription kept_, released_;
    void TimeCalculate();
    void ApplyStandings(const TournamentStandings& s);
    void StartDone();
    // Asks for the running tournament's standings (counted); null without
    // a server client or game manager.
    HttpRequestPtr RequestStandings();
    void BuildResultPanel(const TournamentStandings& s, int prizepool);
    void FillResultRow(TournamentDoneResultItemHandle& row, const TournamentPlace& place, int target_id);
    std::string ValueText(int target_id, const TournamentPlace& place) const;
    Routine SetAvatar(GameObject* row, std::string url, bool done);
    const Sprite* CachedAvatar(const std::string& url) const;

    int standingsRequests_ = 0;
    int prizePaid_ = 0;
    bool leaving_ = false;
};

}  // namespace rw
