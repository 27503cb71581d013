/*
 * Runs a live tournament: polls the server for standings, counts down between polls, reports fish,
 * and ends with a result panel and the prize. Update drives both the poll timer and
 * time_to_done_sec, which each usable poll reply sets anew. StartDone sets isDone, which stops new
 * polls and starts DoneTournament; isPanelDone then lets either the final standings or the last
 * ones kept in `dict` build the panel, not both. Server calls are routines that wait across
 * frames, so they check shared state again when they resume. A failed transfer changes nothing on
 * screen, while unusable standings lead back to the main scene.
 */
#include "online/TournamentManager.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "online/OnlineText.h"
#include "online/PrizeLedger.h"
#include "online/ServerManager.h"
#include "online/ServerReply.h"
#include "online/TournamentCanvasPanel.h"
#include "online/TournamentDonePanel.h"
#include "online/TournamentDoneResultItemHandle.h"
#include "online/TournamentTopItem.h"
#include "platform/Assert.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {

// Accepts null, so callers can pass panel parts that a template may leave unset.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Places a panel made from a template under the scene's interface root,
// where the template puts it.
GameObject* PlacePanel(World& world, const std::string& prefab, bool onTop) {
    // A missing template is logged and gives null; callers then carry on without the panel.
    if (prefab.empty() || !world.HasTemplate(prefab)) {
        world.log().Warning("tournament: no panel template \"" + prefab + "\"");
        return nullptr;
    }
    // Without a "Canvas" object the panel is still built, just with no parent.
    GameObject* canvas = world.Find("Canvas");
    GameObject* panel = world.Instantiate(prefab, canvas ? &canvas->transform() : nullptr);
    if (!panel) return nullptr;
    if (onTop) panel->transform().SetAsLastSibling();
    else panel->transform().SetAsFirstSibling();
    return panel;
}

// Standings from a reply body; `why` says what was wrong when there are none.
std::optional<TournamentStandings> ParseStandings(const std::string& body, std::string* why) {
    auto obj = ServerObject::Parse(body, why);
    return obj ? ReadTournamentStandings(*obj, why) : std::nullopt;
}

}  // namespace

// ---- start and the clock ----------------------------------------------------------

void TournamentManager::OnCreate() {
    // Kept and released fish take the same path, so letting a fish go still reports it to the
    // tournament.
    kept_ = world().events().Subscribe<FishKept>(*this, [this](const FishKept& e) { AddFishTournamentTarget(e.fishId, e.kg); });
    released_ = world().events().Subscribe<FishReleased>(
        *this, [this](const FishReleased& e) { AddFishTournamentTarget(e.fishId, e.kg); });
}

// Works only with a current tournament (id other than -1) at a tournament location; anywhere else
// the component disables itself before it builds a panel or sends a request.
void TournamentManager::Start() {
    refreshTimerPanelSec = refreshPanelSec;
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->PlayerData_.CurrentTournamentId == -1 ||
        gm->PlayerData_.CurrentLocationType != LocationType::Tournament) {
        SetEnabled(false);
        return;
    }
    canvasTournamentPanel = PlacePanel(world(), tournamentCanvasPrefab, false);
    canvasPanel = canvasTournamentPanel ? canvasTournamentPanel->GetComponentInChildren<TournamentCanvasPanel>(true) : nullptr;
    // The first request goes out at once instead of after a full refreshPanelSec.
    StartRoutine(GetCurrentTournamentData());
}

void TournamentManager::Update() { TimeCalculate(); }

void TournamentManager::TimeCalculate() {
    const float dt = world().time().deltaTime;
    if (!isDone) {
        refreshTimerPanelSec -= dt;
        if (refreshTimerPanelSec < 0.0f) {
            // Rewound before the reply is in, so a slow or failed request does not hold up the
            // next poll.
            refreshTimerPanelSec = refreshPanelSec;
            StartRoutine(GetCurrentTournamentData());
        }
    }
    // Until the first standings arrive, time_to_done_sec holds no value from the server and must
    // not be taken for the end.
    if (!isTournamentLoaded) return;
    // The end comes at one second, not at zero. With 1.01 left and a frame of 0.02, this frame
    // still shows 0.99 and the next one calls StartDone. The return then leaves the countdown text
    // as it stands.
    if (time_to_done_sec <= 1.0f) {
        if (!isDone) StartDone();
        return;
    }
    time_to_done_sec -= dt;
    if (canvasPanel && canvasPanel->timerText) {
        bool minutesZero = false;
        canvasPanel->timerText->text = CountdownText(time_to_done_sec, &minutesZero);
        canvasPanel->timerText->color = minutesZero ? Color{1, 0, 0, 1} : Color::White();
    }
}

// ---- standings --------------------------------------------------------------------

Routine TournamentManager::GetCurrentTournamentData() {
    HttpRequestPtr req = RequestStandings();
    if (req) co_await req->Wait();
    // A null request also reads as a failed transfer here, so a missing client and a dead
    // connection share the branch below. The next poll tries again.
    const ServerReply reply = ServerReply::From(req);
    if (reply.transportFailed()) {
        world().log().Warning("Download ERROR: " + reply.error);
        co_return;
    }
    std::string why;
    auto standings = ParseStandings(reply.body, &why);
    // An empty or malformed body ends up here as well, since ParseStandings fails on it. `why`
    // stays empty when the standings were readable but marked not available.
    if (!standings || standings->notAvailable) {
        world().log().Warning("Download ERROR not available" + (why.empty() ? std::string() : " (" + why + ")"));
        ExitToMainGame();
        co_return;
    }
    ApplyStandings(*standings);
}

HttpRequestPtr TournamentManager::RequestStandings() {
    // Counts attempts, including those for which no request could be made.
    ++standingsRequests_;
    ServerManager* sm = ServerManager::Instance();
    GameManager* gm = GameManager::Instance();
    return sm && gm ? sm->GetTournamentStarted(gm->PlayerData_.CurrentTournamentId) : nullptr;
}

void TournamentManager::ApplyStandings(const TournamentStandings& s) {
    GameManager* gm = GameManager::Instance();
    // Kept as the fallback that ManualyDoneTournamentPanel shows if the final standings are late.
    dict = s;
    // timeStarted is used as the seconds left. Each reply overwrites the local countdown, which
    // corrects any drift since the last poll.
    time_to_done_sec = s.timeStarted;
    currentPrizepool = s.prizepool;
    if (canvasPanel && canvasPanel->targetText && gm) canvasPanel->targetText->text = gm->GetTournamentTargetTextByID(s.targetId);
    isTournamentLoaded = true;
    // The rows are rebuilt from nothing on each reply; without this they would pile up under the
    // container.
    if (canvasPanel) canvasPanel->TruncateTopList();

    const std::string ownName = gm ? gm->PlayerData_.Name : std::string();
    bool ownNameInTop = false;
    for (int i = 0; i < 3; ++i) {
        const TournamentPlace& p = s.places[static_cast<size_t>(i)];
        // The name "-1" marks a place nobody holds, so it gets no row.
        if (p.name == "-1") continue;
        AddTopList(i + 1, s.targetId, p.name, p);
        if (p.name == ownName) ownNameInTop = true;
    }
    Text* position = canvasPanel ? canvasPanel->yourPositionText : nullptr;
    // A target value of exactly "0" means the player has no result yet: no position line and no
    // row of their own.
    if (s.playerTargetValue == "0") {
        if (position) position->gameObject().SetActive(false);
    } else {
        if (position) {
            position->gameObject().SetActive(true);
            position->text = OnlineText("YOUR_POSITION") + " " + std::to_string(s.playerPosition) + " / " + s.participantsCount;
        }
        // The fourth place holds the player's own entry. It is added with the real position, so a
        // player in place 12 sees a row numbered 12, unless a row above already bears their name.
        if (!ownNameInTop && s.places[3].name != "-1") AddTopList(s.playerPosition, s.targetId, s.places[3].name, s.places[3]);
    }
    // Checked before isJoined, so a tournament that has run out goes on to its result and is not
    // left early.
    if (time_to_done_sec <= 1.0f) {
        if (!isDone) StartDone();
        return;
    }
    if (!s.isJoined) ExitToMainGame();
}

std::string TournamentManager::ValueText(int target_id, const TournamentPlace& place) const {
    // Rule 0 shows the value as the server sent it; the other rules show the weight through
    // ConvertWeight, or the raw value when there is no GameManager.
    if (target_id == 0) return place.value;
    GameManager* gm = GameManager::Instance();
    return gm ? gm->ConvertWeight(place.weight) : place.value;
}

void TournamentManager::AddTopList(int number, int target_id, const std::string& player_name, const TournamentPlace& place) {
    if (!canvasPanel || !canvasPanel->TopListContainer || !world().HasTemplate(canvasPanel->TopPlayerListPrefab)) return;
    GameObject* row = world().Instantiate(canvasPanel->TopPlayerListPrefab, &canvasPanel->TopListContainer->transform());
    RW_ASSERT(row, "a registered template built nothing");
    TournamentTopItem* item = row ? row->GetComponentInChildren<TournamentTopItem>(true) : nullptr;
    RW_ASSERT(item, "the rankings row template has no TournamentTopItem");
    if (!item) return;
    if (item->playerNameText) item->playerNameText->text = player_name;
    if (item->numberText) item->numberText->text = std::to_string(number);
    if (item->valueText) item->valueText->text = ValueText(target_id, place);
    // The placeholder is swapped for the picture frame before the picture has loaded.
    if (!place.avatarUrl.empty() && item->avatarFBimage && item->avatarFBimage->sprite.empty()) {
        Show(item->avatarEmpty, false);
        Show(item->avatarFB, true);
        CheckIsAvatarInListAndSet(*row, place.avatarUrl);
    }
    // Only places 1 to 3 win coins, so the coin parts are hidden on later rows.
    if (number > 3) {
        if (item->coinsImage) item->coinsImage->gameObject().SetActive(false);
        if (item->coinsValueText) item->coinsValueText->gameObject().SetActive(false);
        if (number == 4 && item->background) item->background->color = canvasPanel->bgTopPositions[3];
    } else if (number >= 1) {
        if (item->background) item->background->color = canvasPanel->bgTopPositions[static_cast<size_t>(number - 1)];
        // Relies on currentPrizepool, which ApplyStandings sets before it adds rows.
        if (item->coinsValueText) item->coinsValueText->text = "+" + std::to_string(PrizeShare(currentPrizepool, number));
    }
}

// ---- fish -------------------------------------------------------------------------

void TournamentManager::AddFishTournamentTarget(int fish_id, float fish_weight) {
    // Recorded as not counted before anything is sent; only an accepted reply changes that.
    reported.push_back({fish_id, fish_weight, false});
    StartRoutine(AddFishTournament(reported.size() - 1));
}

// Takes an index, not a reference, because another fish may be added during the wait and
// `reported` may then move its elements.
Routine TournamentManager::AddFishTournament(size_t index) {
    ServerManager* sm = ServerManager::Instance();
    GameManager* gm = GameManager::Instance();
    const ReportedFish fish = reported[index];
    HttpRequestPtr req =
        sm && gm ? sm->AddTournamentFish(gm->PlayerData_.CurrentTournamentId, fish.fish_weight, fish.fish_id) : nullptr;
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    if (reply.transportFailed()) {
        world().log().Warning("fish add ERROR: " + reply.error);
        co_return;
    }
    const std::string word = reply.Word();
    if (word != protocol::reply::kOk) {
        world().log().Warning("fish add ERROR");
        co_return;
    }
    world().log().Info("fish add: 1");
    if (index < reported.size()) reported[index].counted = true;
    // Brings the next poll forward to about 0.2 s from now, so the new fish soon shows in the
    // standings.
    refreshTimerPanelSec = 0.2f;
}

// ---- the end ----------------------------------------------------------------------

void TournamentManager::StartDone() {
    // Set before the routine starts, so neither the clock nor a late poll reply can start the
    // ending twice.
    isDone = true;
    StartRoutine(DoneTournament());
}

Routine TournamentManager::DoneTournament() {
    // Scheduled before the request, so the player gets a result after two seconds even if the
    // server is slow or unreachable.
    Schedule(2.0f, [this] { ManualyDoneTournamentPanel(); }, "ManualyDoneTournamentPanel");
    HttpRequestPtr req = RequestStandings();
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    // Does not leave the scene: the scheduled fallback still builds the panel from the last
    // standings.
    if (reply.transportFailed()) {
        world().log().Warning("Download ERROR: " + reply.error);
        co_return;
    }
    if (reply.kind == ServerReply::Kind::Empty) {
        ExitToMainGame();
        co_return;
    }
    // The fallback won the race. Building again would stack a second panel over the first.
    if (isPanelDone) {
        world().log().Info("tournament: final standings came after the result panel; kept the panel");
        co_return;
    }
    std::string why;
    auto standings = ParseStandings(reply.body, &why);
    if (!standings || standings->notAvailable || !standings->isJoined) {
        world().log().Warning("Download ERROR not available" + (why.empty() ? std::string() : " (" + why + ")"));
        ExitToMainGame();
        co_return;
    }
    // Claimed before building, so the scheduled fallback finds it set and does nothing.
    isPanelDone = true;
    currentPrizepool = standings->prizepool;
    dict = *standings;
    BuildResultPanel(*standings, currentPrizepool);
}

void TournamentManager::ManualyDoneTournamentPanel() {
    if (isPanelDone) return;
    isPanelDone = true;
    if (!dict) return;
    BuildResultPanel(*dict, currentPrizepool);
}

void TournamentManager::FillResultRow(TournamentDoneResultItemHandle& row, const TournamentPlace& place, int target_id) {
    // A place nobody holds shows blank rather than the server's "-1" mark.
    const bool empty = place.name == "-1";
    std::string value;
    if (!empty) {
        value = ValueText(target_id, place);
        // Under rule 2 the fish's translated name goes before the weight; an unknown fish id
        // leaves the weight alone.
        if (target_id == 2) {
            GameManager* gm = GameManager::Instance();
            const GameManager::GameFish* fish = gm ? gm->Fish(place.fishId) : nullptr;
            if (fish) value = OnlineText(fish->Language_key_name) + " " + value;
        }
    }
    if (row.playerNameText) row.playerNameText->text = empty ? std::string() : place.name;
    if (row.playerValueText) row.playerValueText->text = value;
    if (!place.avatarUrl.empty()) {
        Show(row.AvatarImageNone, false);
        Show(row.AvatarFBObject, true);
        CheckIsAvatarInListAndSetDone(row, place.avatarUrl);
    }
}

void TournamentManager::BuildResultPanel(const TournamentStandings& s, int prizepool) {
    // Hidden, not destroyed: canvasPanel is still read below for the own row's colour.
    Show(canvasTournamentPanel, false);
    canvasTournamentDonePanel = PlacePanel(world(), tournamentDoneCanvasPrefab, true);
    TournamentDonePanel* panel =
        canvasTournamentDonePanel ? canvasTournamentDonePanel->GetComponentInChildren<TournamentDonePanel>(true) : nullptr;
    if (panel)
        for (int i = 0; i < 3; ++i)
            if (auto* row = panel->Places[static_cast<size_t>(i)]) FillResultRow(*row, s.places[static_cast<size_t>(i)], s.targetId);

    // Picks the row to tint: position 2 gives Places[1], while position 12 gives min(12, 4) - 1 =
    // 3, the separate own row.
    const int position = s.playerPosition;
    // The player finds their own row at a glance, in the live list's colour for it.
    if (TournamentDoneResultItemHandle* own = panel && position >= 1 ? panel->Places[static_cast<size_t>(std::min(position, 4) - 1)] : nullptr)
        if (own->background && canvasPanel) own->background->color = canvasPanel->bgTopPositions[3];
    // Past third place there is no prize, so the own row is filled and the payment steps are never
    // reached.
    if (position > 3) {
        if (TournamentDoneResultItemHandle* own = panel ? panel->Places[3] : nullptr) {
            own->gameObject().SetActive(true);
            FillResultRow(*own, s.places[3], s.targetId);
            if (own->playerPlaceText) own->playerPlaceText->text = OnlineText("YOUR_TORNAMENT_PLACE") + " " + std::to_string(position);
        }
        return;
    }
    if (panel) Show(panel->playerWinerObject, true);
    // Also guards kCongrats[position - 1] below, which needs a position from 1 to 3.
    if (position < 1) return;
    static constexpr const char* kCongrats[3] = {"CONGRAT_TORNAMENT_FIRSTPLACE", "CONGRAT_TORNAMENT_SECONDPLACE",
                                                 "CONGRAT_TORNAMENT_THIRDPLACE"};
    const int share = PrizeShare(prizepool, position);
    if (panel && panel->playerWinerText)
        panel->playerWinerText->text = OnlineText(kCongrats[position - 1]) + " " + OnlineText("YOU_WON_PRIZE") + " " +
                                       std::to_string(share) + " " + OnlineText("COINS");
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Paid here or by the collection at the next start, whichever comes first.
    const std::int64_t tournament = gm->PlayerData_.CurrentTournamentId;
    // Comes after the text is set, so a prize already paid is still announced but not credited
    // again.
    if (PrizeLedger::IsPaid(gm->prefs(), tournament)) return;
    // The prize, the award and the paid mark are one win: written together.
    PlayerData::WriteTogether win(gm->PlayerData_);
    // prizePaid_ grows only when AddSubCoins reports success.
    if (share > 0 && gm->PlayerData_.AddSubCoins(share)) prizePaid_ += share;
    if (position == 1) gm->PlayerData_.AddAwards();
    PrizeLedger::MarkPaid(gm->prefs(), tournament);
    win.Commit();
    world().log().Info("tournament: place " + std::to_string(position) + ", prize " + std::to_string(share) + " coins");
}

void TournamentManager::ExitToMainGame() {
    // Several replies may ask to leave; only the first loads the scene.
    if (leaving_) return;
    leaving_ = true;
    world().scenes().LoadScene("MainScene");
}

// ---- avatars ----------------------------------------------------------------------

const Sprite* TournamentManager::CachedAvatar(const std::string& url) const {
    // The pointer refers into arrayOfAvatars, which grows as pictures arrive, so callers copy the
    // sprite at once and do not keep the pointer.
    for (const auto& a : arrayOfAvatars)
        if (a.url_avatar == url) return &a.img_avatar;
    return nullptr;
}

void TournamentManager::CheckIsAvatarInListAndSet(GameObject& row, const std::string& avatar_url) {
    TournamentTopItem* item = row.GetComponentInChildren<TournamentTopItem>(true);
    if (const Sprite* s = CachedAvatar(avatar_url)) {
        if (item && item->avatarFBimage) item->avatarFBimage->sprite = *s;
        return;
    }
    // Not cached yet: the row stays without its picture until the download ends.
    StartRoutine(SetAvatar(&row, avatar_url, false));
}

void TournamentManager::CheckIsAvatarInListAndSetDone(TournamentDoneResultItemHandle& row, const std::string& avatar_url) {
    if (const Sprite* s = CachedAvatar(avatar_url)) {
        if (row.avatarFBImage) row.avatarFBImage->sprite = *s;
        return;
    }
    StartRoutine(SetAvatar(&row.gameObject(), avatar_url, true));
}

// The URL is taken by value so the routine owns its text while it waits; the caller's standings
// may be gone by then. `done` selects which kind of row receives the picture.
Routine TournamentManager::SetAvatar(GameObject* row, std::string url, bool done) {
    HttpClient* http = world().services().http;
    if (!http) co_return;
    HttpRequestPtr req = http->Get(url);
    co_await req->Wait();
    std::string why;
    PicturePtr picture = req->Picture(&why);
    if (!picture) {
        world().log().Warning("avatar " + url + ": " + why);
        co_return;
    }
    world().log().Info("load avatar: " + url);
    const Sprite sprite = Sprite::Create(picture, Rect{0, 0, float(kAvatarSide), float(kAvatarSide)}, {0.0f, 0.0f});
    // The row may have gone with a newer list while the picture came.
    if (world().IsAlive(row)) {
        if (done) {
            if (auto* r = row->GetComponentInChildren<TournamentDoneResultItemHandle>(true); r && r->avatarFBImage)
                r->avatarFBImage->sprite = sprite;
        } else if (auto* item = row->GetComponentInChildren<TournamentTopItem>(true); item && item->avatarFBimage) {
            item->avatarFBimage->sprite = sprite;
        }
    }
    // Stored even if the row is gone, so the next rebuilt list finds the picture without another
    // download.
    arrayOfAvatars.emplace_back(url, sprite);
}

}  // namespace rw
