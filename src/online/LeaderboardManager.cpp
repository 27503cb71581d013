/*
 * Drives the ranking screen from the choice of a ranking to its finished rows. Choosing one hides
 * the five panels, shows the matching one and starts a request coroutine unless that ranking is
 * loaded or already on its way. The coroutine waits for the server client, sends the request and
 * hands the reply to the row builder, which instantiates template rows and starts a picture
 * download for rows with a URL. Arrays indexed by the ranking's enum value keep the request state
 * and row count, and the notices are derived from them for the ranking on screen, so a late reply
 * fills its own container without disturbing the view.
 */
#include "online/LeaderboardManager.h"

#include <vector>

#include "core/GameManager.h"
#include "online/OnlineText.h"
#include "online/RankingItem.h"
#include "online/ServerManager.h"
#include "online/ServerReply.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {

constexpr float kSpinnerDegreesPerSecond = 150.0f;
// Indexed by the numeric value of RankingType, as is the table below, so entries must stay in the
// order of the enum's values.
constexpr const char* kTitleKeys[kRankingCount] = {"WORLD_LEADERS", "TOTAL_AMOUNT_FISH", "TOTAL_AMOUNT_FISH_WEIGHT",
                                                   "WEEKLY_RECORDS", "TOTAL_RECORDS"};
// What each ranking's score column counts.
constexpr const char* kScoreKeys[kRankingCount] = {"UI_LEVEL", "RANKING_COL_FISH", "RANKING_COL_WEIGHT", "RANKING_COL_RECORD",
                                                   "RANKING_COL_RECORDS"};

// References to scene objects may be unset; null is skipped here so callers can pass panels and
// notices unchecked.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// Only the world ranking is requested from here. With another starting type nothing is loaded
// until LoadRanking is called, directly or by cycling.
void LeaderboardManager::Start() {
    if (ServerManager* sm = ServerManager::Instance()) url = sm->url;
    if (rankingType == RankingType::WorldRanking) LoadRanking();
}

void LeaderboardManager::Update() {
    // ShowNotices switches the spinner on and off, so its active state is the only condition
    // needed here. Scaling by deltaTime keeps the speed independent of the frame rate: at 150
    // degrees per second, a 0.02 s frame turns it by 3 degrees.
    if (downloadingImage && downloadingImage->gameObject().activeInHierarchy())
        downloadingImage->transform().Rotate({0.0f, 0.0f, -kSpinnerDegreesPerSecond * world().time().deltaTime});
}

GameObject* LeaderboardManager::PanelOf(RankingType t) const {
    switch (t) {
        case RankingType::WorldRanking: return worldRankingPanel;
        case RankingType::MostFishes: return FishesRankingPanel;
        case RankingType::MostFishesWeight: return FishesWeightRankingPanel;
        case RankingType::FishWeeklyrecords: return FishWeeklyRecordsPanel;
        case RankingType::FishTotalRecords: return FishTotalRecordsPanel;
    }
    return nullptr;
}

GameObject* LeaderboardManager::ContainerOf(RankingType t) const {
    switch (t) {
        case RankingType::WorldRanking: return worldRankingPanelContainer;
        case RankingType::MostFishes: return FishesRankingPanelContainer;
        case RankingType::MostFishesWeight: return FishesWeightRankingPanelContainer;
        case RankingType::FishWeeklyrecords: return FishWeeklyRecordsPanelContainer;
        case RankingType::FishTotalRecords: return FishTotalRecordsPanelContainer;
    }
    return nullptr;
}

// Returns a reference so that one function serves both reading and setting the flag. The last case
// breaks out to the final return because a reference has no null to fall back on.
bool& LeaderboardManager::LoadedFlag(RankingType t) {
    switch (t) {
        case RankingType::WorldRanking: return isWorldRankingLoaded;
        case RankingType::MostFishes: return isFishesRankingLoaded;
        case RankingType::MostFishesWeight: return isFishesWeightRankingLoaded;
        case RankingType::FishWeeklyrecords: return isFishWeeklyRecordsLoaded;
        case RankingType::FishTotalRecords: break;
    }
    return isFishTotalRecordsLoaded;
}

// ---- cycling ----------------------------------------------------------------------

void LeaderboardManager::NextRanking() {
    // numberOfRankings is the last index, not a count, hence the >= test: with 4, the sequence
    // runs 3, 4, 0.
    currentRankingID = currentRankingID >= numberOfRankings ? 0 : currentRankingID + 1;
    rankingType = static_cast<RankingType>(currentRankingID);
    LoadRanking();
}

void LeaderboardManager::PrweRanking() {
    // Wraps the other way: from 0 to 4, then 3.
    currentRankingID = currentRankingID <= 0 ? numberOfRankings : currentRankingID - 1;
    rankingType = static_cast<RankingType>(currentRankingID);
    LoadRanking();
}

void LeaderboardManager::BackToMainScene() {
    Show(LoadingPanel, true);
    world().scenes().LoadScene("MainScene");
}

// Row containers are left alone, so a ranking loaded earlier reappears with its rows and sends no
// request. An index outside the tables returns before any panel is hidden.
void LeaderboardManager::LoadRanking() {
    const int index = static_cast<int>(rankingType);
    if (index < 0 || index >= kRankingCount) return;
    for (int i = 0; i < kRankingCount; ++i) Show(PanelOf(static_cast<RankingType>(i)), false);
    if (RankingNameText) RankingNameText->text = OnlineText(kTitleKeys[index]);
    if (scoreHeaderText) scoreHeaderText->text = OnlineText(kScoreKeys[index]);
    Show(PanelOf(rankingType), true);
    // Asked for once per visit; a request still on its way counts too, so
    // fast cycling never sends a second one.
    if (!LoadedFlag(rankingType) && !inFlight_[static_cast<size_t>(index)]) StartRoutine(RequestRanking(rankingType));
    // Needed even when no request starts, or the notice of the ranking shown before would stay up.
    ShowNotices();
}

// Judges the ranking on screen, not the one whose request just ended. If the player moves from
// ranking 0 to 1 while both are loading and 0 fails, failed_[0] is set but inFlight_[1] keeps the
// spinner up. Waiting outranks failure, and failure outranks emptiness.
void LeaderboardManager::ShowNotices() {
    const size_t i = static_cast<size_t>(rankingType);
    if (i >= inFlight_.size()) return;
    const bool waiting = inFlight_[i];
    Show(downloadingImage ? &downloadingImage->gameObject() : nullptr, waiting);
    Show(ErrorConectingText, !waiting && failed_[i]);
    Show(emptyText, !waiting && !failed_[i] && LoadedFlag(rankingType) && rows_[i] == 0);
}

void LeaderboardManager::TruncateList(GameObject* TopListContainer) {
    if (!TopListContainer) return;
    // Walks a copy of the child list, so destroying rows cannot alter the list during the loop.
    const std::vector<Transform*> rows = TopListContainer->transform().children();
    for (Transform* row : rows) world().Destroy(row->gameObject());
}

// ---- the request step ---------------------------------------------------------------

Routine LeaderboardManager::RequestRanking(RankingType t) {
    // The coroutine keeps to t and index throughout, because rankingType can change whenever it is
    // suspended. The in-flight mark is set before the first wait so that LoadRanking sees it.
    const size_t index = static_cast<size_t>(t);
    inFlight_[index] = true;
    failed_[index] = false;
    ++requests_[index];
    ShowNotices();
    {
        // Waits until the server client is ready or has given up, for at most kReadyWaitSec of
        // unscaled time. The instance is looked up anew on each check and again afterwards, since
        // it may change during the wait. Running out of time does not cancel the request; it is
        // then sent anyway.
        const double until = world().time().unscaledTime + ServerManager::kReadyWaitSec;
        co_await WaitUntil{[this, until] {
            ServerManager* s = ServerManager::Instance();
            return !s || s->ReadyOrGivenUp() || world().time().unscaledTime > until;
        }};
    }
    ServerManager* sm = ServerManager::Instance();
    // The game's own server may have found its port after the screen started.
    if (sm && !sm->url.empty()) url = sm->url;
    HttpRequestPtr req = sm ? sm->GetRanking(t, url) : nullptr;
    if (req) co_await req->Wait();
    // Cleared before the outcome is sorted, so both the early return and the normal end leave the
    // spinner off.
    inFlight_[index] = false;
    const ServerReply reply = ServerReply::From(req);
    // A list with no entries is an empty body; only a failed transfer is a
    // connection problem.
    const bool emptyList = reply.kind == ServerReply::Kind::Empty && req && req->Status() == 200;
    if (!reply.hasBody() && !emptyList) {
        world().log().Warning("ranking " + ServerManager::QueryOf(t) + ": " +
                              (reply.error.empty() ? std::string("empty reply") : reply.error));
        failed_[index] = true;
        ShowNotices();
        co_return;
    }
    world().log().Info(ServerManager::QueryOf(t) + ": " + reply.body.substr(0, 200));
    TruncateList(ContainerOf(t));
    // An empty list gives 0 rows and is a success; a negative result from FillRows turns into the
    // failed state.
    rows_[index] = emptyList ? 0 : FillRows(t, reply.body);
    failed_[index] = rows_[index] < 0;
    LoadedFlag(t) = true;
    ShowNotices();
}

// Returns the number of rows made, which can be below the length of the list because skipped
// entries are not counted. A missing container or template gives -1, just as an unreadable reply
// does.
int LeaderboardManager::FillRows(RankingType t, const std::string& body) {
    const bool weekly = t == RankingType::FishWeeklyrecords;
    const RankingForm form = weekly ? RankingForm::B
                             : t == RankingType::MostFishesWeight ? RankingForm::AWeight
                                                                 : RankingForm::A;
    std::string why;
    auto entries = ParseRankingList(body, form, &why);
    if (!entries) {
        // The server's plain error reply is not a malformed list, so it gets no parse warning, but
        // it still ends in -1.
        if (WithoutLineFeeds(body) != protocol::reply::kError)
            world().log().Warning("ranking " + ServerManager::QueryOf(t) + " unreadable: " + why);
        return -1;
    }
    GameObject* container = ContainerOf(t);
    const std::string& prefab = weekly ? itemFishRecordItemPrefab : itemRankingItemPrefab;
    if (!container || !world().HasTemplate(prefab)) return -1;
    int rows = 0;
    GameManager* gm = GameManager::Instance();
    const int ownId = gm ? gm->PlayerData_.PlayerID : -1;
    for (size_t i = 0; i < entries->size(); ++i) {
        const RankingEntry& e = (*entries)[i];
        const GameManager::GameFish* fish = weekly && gm ? gm->Fish(e.fishId) : nullptr;
        if (weekly && !fish) {
            world().log().Warning("weekly records: fish " + std::to_string(e.fishId) + " is not in the catalogue; row left out");
            continue;
        }
        GameObject* row = world().Instantiate(prefab, &container->transform());
        RankingItem* item = row ? row->GetComponentInChildren<RankingItem>(true) : nullptr;
        if (!item) continue;
        ++rows;
        if (auto* rt = row->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
        // A playerId of -1 marks a weekly record nobody holds, and ownId is also -1 without a
        // GameManager. The first test keeps those two from matching and tinting an unclaimed row.
        const bool own = e.playerId != -1 && e.playerId == ownId;
        if (!weekly) {
            if (item->numberPositionText) item->numberPositionText->text = std::to_string(i + 1);
            if (item->playernameText) item->playernameText->text = e.name;
            if (item->scoresText)
                item->scoresText->text = form == RankingForm::AWeight && gm ? gm->ConvertWeight(e.weight) : e.score;
            SetAvatar(*row, e.avatarUrl);
        } else {
            // fish cannot be null here, as weekly entries without one were skipped above. In these
            // rows the score text carries the fish's name, followed by the weight once somebody
            // holds the record.
            const std::string fishName = OnlineText(fish->Language_key_name);
            if (e.playerId == -1) {
                if (item->scoresText) item->scoresText->text = fishName;
                if (item->playernameText) {
                    item->playernameText->text = OnlineText("RECORD_TO_SET");
                    item->playernameText->color = Color{0.76f, 0.81f, 0.87f, 1.0f};  // a hint, still readable
                    item->playernameText->fontSize = 16;
                }
            } else {
                if (item->scoresText) item->scoresText->text = fishName + " " + (gm ? gm->ConvertWeight(e.weight) : e.score);
                if (item->playernameText) item->playernameText->text = e.name;
                if (!e.avatarUrl.empty()) SetAvatar(*row, e.avatarUrl);
            }
            if (item->imageTypeRank) item->imageTypeRank->sprite = Sprite::Named(fish->Icon);
        }
        if (own && item->background) item->background->color = isPlayerColor;
    }
    return rows;
}

// ---- pictures -----------------------------------------------------------------------

void LeaderboardManager::SetAvatar(GameObject& row, const std::string& avatar_url) {
    if (avatar_url.empty()) return;
    StartRoutine(DownloadAvatar(&row, avatar_url));
}

// The URL is taken by value because the coroutine outlives the caller's parsed list, which owns
// the original string.
Routine LeaderboardManager::DownloadAvatar(GameObject* row, std::string avatarUrl) {
    HttpClient* http = world().services().http;
    if (!http) co_return;
    HttpRequestPtr req = http->Get(avatarUrl);
    co_await req->Wait();
    std::string why;
    PicturePtr picture = req->Picture(&why);
    if (!picture) {
        world().log().Warning("avatar " + avatarUrl + ": " + why);
        co_return;
    }
    world().log().Info("load avatar: " + avatarUrl);
    // The row may have been destroyed during the download, so it must not be touched before this
    // check.
    if (!world().IsAlive(row)) co_return;
    RankingItem* item = row->GetComponentInChildren<RankingItem>(true);
    if (!item) co_return;
    // The placeholder gives way only once a picture has been decoded; a failed download leaves it
    // in place.
    Show(item->imageAvatarNone, false);
    Show(item->imageAvatarObject, true);
    if (item->imageAvatar)
        item->imageAvatar->sprite = Sprite::Create(picture, Rect{0, 0, float(kAvatarSide), float(kAvatarSide)}, {0.0f, 0.0f});
}

}  // namespace rw
