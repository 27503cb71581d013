#pragma once
// The ranking screen (scene "Leaderboard"): five server-kept rankings, one
// at a time, cycled with next and previous. Each ranking is asked for at
// most once per visit, when first shown; a transfer that failed (or came
// back empty) leaves it unmarked so showing it again retries, while an
// "ERROR" or unreadable list counts as shown. The player's own rows are
// tinted; row pictures are downloaded per row, never cached. Over the
// ranking shown lies one notice at a time: the spinner while its request
// is on its way, the connection notice when its last request failed, the
// empty-ranking words when it has no rows.

#include <array>
#include <string>

#include "online/RankingType.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "server/Protocol.h"

namespace rw {

class GameObject;
class Image;
class Text;

class LeaderboardManager : public Component {
public:
    static constexpr int kAvatarSide = 40;  // px square taken from a picture's lower-left corner

    // ---- fields --------------------------------------------------------------
    RankingType rankingType = RankingType::WorldRanking;
    GameObject* LoadingPanel = nullptr;             // shown when leaving
    std::string itemRankingItemPrefab = "RankingItem";        // row template, form A rankings
    std::string itemFishRecordItemPrefab = "FishRecordItem";  // row template, weekly records
    GameObject* worldRankingPanel = nullptr;
    GameObject* FishesRankingPanel = nullptr;
    GameObject* FishesWeightRankingPanel = nullptr;
    GameObject* FishWeeklyRecordsPanel = nullptr;
    GameObject* FishTotalRecordsPanel = nullptr;
    GameObject* worldRankingPanelContainer = nullptr;
    GameObject* FishesRankingPanelContainer = nullptr;
    GameObject* FishesWeightRankingPanelContainer = nullptr;
    GameObject* FishWeeklyRecordsPanelContainer = nullptr;
    GameObject* FishTotalRecordsPanelContainer = nullptr;
    bool isWorldRankingLoaded = false;
    bool isFishesRankingLoaded = false;
    bool isFishesWeightRankingLoaded = false;
    bool isFishWeeklyRecordsLoaded = false;
    bool isFishTotalRecordsLoaded = false;
    Text* RankingNameText = nullptr;        // title of the ranking shown
    Text* scoreHeaderText = nullptr;        // over the score column: what the shown ranking counts
    GameObject* ErrorConectingText = nullptr;  // connection notice, over a ranking whose last request failed
    GameObject* emptyText = nullptr;  // shown over a ranking that has no entries yet
    Color isPlayerColor{0.58f, 0.40f, 0.08f, 1.0f};  // the player's own rows (white text reads on it)
    Image* downloadingImage = nullptr;      // spinner, turning while the shown ranking's request is on its way
    // Replaced at start by the server client's endpoint.
    std::string url = std::string("http://rankings.reedwater.invalid") + protocol::kEndpointPath;
    int currentRankingID = 0;
    int numberOfRankings = 4;               // highest ranking index

    // ---- operations ----------------------------------------------------------
    void NextRanking();
    void PrweRanking();
    void BackToMainScene();
    void LoadRanking();
    void TruncateList(GameObject* TopListContainer);
    // Downloads a row's picture (nothing for an empty URL).
    void SetAvatar(GameObject& row, const std::string& avatar_url);

    // ---- lifecycle -----------------------------------------------------------
    void Start() override;
    void Update() override;  // turns the spinner

    // Requests sent this visit, per ranking (tests and the developer log).
    int requestsSent(RankingType t) const { return requests_[static_cast<size_t>(t)]; }

private:
    GameObject* PanelOf(RankingType t) const;
    GameObject* ContainerOf(RankingType t) const;
    bool& LoadedFlag(RankingType t);
    Routine RequestRanking(RankingType t);
    Routine DownloadAvatar(GameObject* row, std::string url);
    // Rows made from a list reply; -1 when it could not be read.
    int FillRows(RankingType t, const std::string& body);
    // Shows the one notice that fits the ranking on screen.
    void ShowNotices();

    std::array<int, 5> requests_{};
    std::array<bool, 5> inFlight_{};
    std::array<int, 5> rows_{};  // rows shown per ranking, -1 unread
    std::array<bool, 5> failed_{};  // the last request failed or its reply was refused or unreadable
};

}  // namespace rw
