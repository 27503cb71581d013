/*
 * Runs the tournament window as a small state machine stepped by Update: Downloading asks for the
 * offer and turns the spinner, Available counts down and refreshes, and NoAvailable leaves Update
 * idle until OnShow starts over. A reply is parsed into a TournamentOffer, whose time, fee and ids
 * are copied into members that the countdown, buttons, joining and entering then work from.
 * Requests are routines that suspend until the reply is in, so Update keeps running meanwhile. A
 * join is sent first, charged on a positive answer, and followed by a refresh that swaps the join
 * button for the enter button.
 */
#include "online/TournamentPanel.h"

#include "core/CoinsPurchaseOffer.h"
#include "core/GameManager.h"
#include "online/OnlineText.h"
#include "online/ServerManager.h"
#include "online/ServerReply.h"
#include "online/TournamentReplies.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace rw {

namespace {

// Does nothing on a null pointer, so a panel field left unset simply shows nothing.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// For components such as Text or Button this switches the whole game object that carries them, not
// just the component.
template <class C>
void Show(C* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

constexpr float kSpinnerDegreesPerSecond = 150.0f;

}  // namespace

void TournamentPanel::Start() {
    // Taken before the countdown first turns the text red; TimeCalculate restores this colour
    // later.
    if (timerText) color_timer_normal = timerText->color;
}

void TournamentPanel::OnShow() {
    // Set directly rather than through ChangeTournamentState, which would show the spinner. Update
    // starts a request only while the spinner is hidden, so showing it here would leave the window
    // waiting for a reply nobody asked for.
    state = TournamentState::Downloading;
    currentTournamentId = -1;
    // A window hidden while it was loading comes back asking again.
    Show(downloadingImage, false);
}

// Hides all four blocks before showing the one for the new state, so two never overlap. The "next
// tournament" text is among the hidden ones and has no state of its own.
void TournamentPanel::ChangeTournamentState(TournamentState newState) {
    Show(downloadingImage, false);
    Show(notavailableText, false);
    Show(notavailableTextNext, false);
    Show(content, false);
    switch (newState) {
        case TournamentState::Downloading: Show(downloadingImage, true); break;
        case TournamentState::Available: Show(content, true); break;
        case TournamentState::NoAvailable: Show(notavailableText, true); break;
    }
    state = newState;
}

// Replaces the plain "not available" text with one naming the wait. It leaves `state` alone and
// must be called after ChangeTournamentState, which would hide this text again.
void TournamentPanel::ShowInfoNextTournament(const std::string& timenext) {
    Show(downloadingImage, false);
    Show(notavailableText, false);
    Show(content, false);
    if (!notavailableTextNext) return;
    Show(notavailableTextNext, true);
    notavailableTextNext->text =
        OnlineText("TOURNAMENT_NOT_AVAILABLE_NEXT") + "<color=red>" + timenext + "</color> " + OnlineText("MINUTES");
}

void TournamentPanel::Update() {
    if (state == TournamentState::Downloading) {
        // A visible spinner doubles as the mark that a request is under way: the first frame finds
        // it hidden, shows it and starts the routine, and later frames only turn it. At 0.02 s a
        // frame that is 3 degrees.
        if (downloadingImage && downloadingImage->gameObject().activeInHierarchy()) {
            downloadingImage->transform().Rotate({0.0f, 0.0f, -kSpinnerDegreesPerSecond * world().time().deltaTime});
        } else {
            world().log().Info("Start download");
            // Downloading first: a request that fails at once (no player id)
            // must be able to leave it again.
            ChangeTournamentState(TournamentState::Downloading);
            StartRoutine(GetCurrentTournamentData());
        }
    } else if (state == TournamentState::Available) {
        TimeCalculate();
    }
}

// ---- the offer --------------------------------------------------------------------

void TournamentPanel::FillCounts(const TournamentOffer& o) {
    if (participantsText)
        participantsText->text = OnlineText("CURRENT_PARTICIPANTS") + " <color=#5fd068>" + o.participantsCount + " / " +
                                 o.maxParticipants + "</color>";
    if (currentPrizepoolText)
        currentPrizepoolText->text = OnlineText("PRIZEPOOL") + " <b>" + std::to_string(o.prizepool) + "</b> " + OnlineText("COINS");
}

void TournamentPanel::SetJoinButtons(bool joined) {
    // Without the fishery's permit neither the fee is taken nor the way in shown.
    const bool permit = HasPermit();
    // At most one of the two buttons shows. A player who has joined but lacks the permit sees
    // neither, only the permit request that HasPermit puts up.
    Show(joinButton, !joined && permit);
    Show(enterButton, joined && permit);
}

bool TournamentPanel::HasPermit() {
    GameManager* gm = GameManager::Instance();
    // Before an offer is read the fishery is -1, which counts as no permit. The number in the text
    // below is six times the fishery index, so fishery 3 shows 18.
    const bool has = gm && scene_tournament_id >= 0 && gm->PlayerData_.HasLicence(scene_tournament_id);
    if (permitText) {
        Show(&permitText->gameObject(), !has);
        if (!has && gm)
            permitText->text = OnlineText("REQUEST_LICENCE") + " <color=red>" + std::to_string(scene_tournament_id * 6) +
                               "</color>\n(" + std::to_string(gm->PlayerData_.GetLicencePrize(scene_tournament_id)) + " " +
                               OnlineText("COINS") + ")";
    }
    return has;
}

Routine TournamentPanel::GetCurrentTournamentData() {
    {
        // Unscaled time keeps this limit running even when game time is slowed or stopped. The
        // manager is looked up anew at each check, and the wait also ends if there is none.
        const double until = world().time().unscaledTime + ServerManager::kReadyWaitSec;
        co_await WaitUntil{[this, until] {
            ServerManager* s = ServerManager::Instance();
            return !s || s->ReadyOrGivenUp() || world().time().unscaledTime > until;
        }};
    }
    ServerManager* sm = ServerManager::Instance();
    // Without a logged-in player and a stored id nothing is sent, and the request counter stays as
    // it was.
    if (!sm || !sm->isPlayerLoged || sm->StoredPlayerId() == -1) {
        ChangeTournamentState(TournamentState::NoAvailable);
        co_return;
    }
    ++offerRequests_;
    HttpRequestPtr req = sm->GetCurrentTournament();
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    std::string why = reply.error;
    // Each step runs only if the one before gave a result, so `why` ends up with the reason of the
    // step that failed.
    auto obj = reply.hasBody() ? ServerObject::Parse(reply.body, &why) : std::nullopt;
    auto offer = obj ? ReadTournamentOffer(*obj, &why) : std::nullopt;
    // The notAvailable test must come first: such an offer keeps locationId at -1, which would
    // become a huge index after the cast. For other offers ReadTournamentOffer has already refused
    // negative ids.
    if (offer && !offer->notAvailable &&
        (offer->locationId >= static_cast<int>(LocationsSceneName.size()) ||
         LocationsSceneName[static_cast<size_t>(offer->locationId)].empty())) {
        why = "the tournament's fishery " + std::to_string(offer->locationId) + " is not one this game has";
        offer.reset();
    }
    if (!offer) {
        if (!why.empty()) world().log().Warning("tournament offer: " + why);
        ChangeTournamentState(TournamentState::NoAvailable);
        co_return;
    }
    if (offer->notAvailable) {
        // The state change comes first because it hides the text that the next call shows.
        ChangeTournamentState(TournamentState::NoAvailable);
        ShowInfoNextTournament(offer->timeNext);
        co_return;
    }
    const size_t loc = static_cast<size_t>(offer->locationId);
    // The painted view wins when there is one, otherwise the named picture is used. With neither,
    // the image keeps the sprite it had.
    if (locationImage && loc < LocationsView.size() && !LocationsView[loc].empty()) locationImage->sprite = LocationsView[loc];
    else if (locationImage && loc < LocationsImage.size()) locationImage->sprite = Sprite::Named(LocationsImage[loc]);
    if (locationNameText) locationNameText->text = OnlineText(std::string("LOC_") + std::to_string(offer->locationId));
    FillCounts(*offer);
    if (entryfeeText)
        entryfeeText->text = OnlineText("ENTRY_FEE") + " <b>" + std::to_string(offer->entryFee) + "</b> " + OnlineText("COINS");
    if (targetText) {
        GameManager* gm = GameManager::Instance();
        targetText->text = gm ? gm->GetTournamentTargetTextByID(offer->targetId) : std::string();
    }
    time_to_done_sec = offer->timeStarted;
    entryfee = offer->entryFee;
    ChangeTournamentState(time_to_done_sec > 0.0f ? TournamentState::Available : TournamentState::NoAvailable);
    currentTournamentId = offer->id;
    // Must be set before SetJoinButtons, since HasPermit checks the licence for this fishery.
    scene_tournament_id = offer->locationId;
    SetJoinButtons(offer->isJoined);
    // The button says what it does and what it costs, not just a number.
    if (!offer->isJoined && joinButtonEntryfee)
        joinButtonEntryfee->text = OnlineText("UI_JOIN") + ": " + std::to_string(entryfee) + " " + OnlineText("COINS");
}

// ---- countdown and refresh ----------------------------------------------------------

void TournamentPanel::TimeCalculate() {
    // Runs ahead of the early return below, so refreshes go on after the countdown has passed
    // zero. That is how the window learns from the server that the tournament is over.
    RefreshTournamentPanel();
    if (time_to_done_sec < 0.0f) return;
    time_to_done_sec -= world().time().deltaTime;
    if (!timerText) return;
    bool minutesZero = false;
    // The last step may take the time slightly below zero; CountdownText shows that as 0:00:00.
    timerText->text = CountdownText(time_to_done_sec, &minutesZero);
    const Color red{1, 0, 0, 1};
    if (minutesZero) timerText->color = red;
    else if (timerText->color != color_timer_normal) timerText->color = color_timer_normal;
}

void TournamentPanel::RefreshTournamentPanel() {
    // No refresh runs until an offer has set the id; OnShow puts it back to -1.
    if (!is_Refresh || currentTournamentId == -1) return;
    refreshTimerPanelSec -= world().time().deltaTime;
    if (refreshTimerPanelSec >= 0.0f) return;
    refreshTimerPanelSec = refreshPanelSec;
    StartRoutine(RefreshCurrentTournamentData());
}

// Updates the counts, time, fishery and buttons of an offer already on show; the name, fee and
// rule texts stay as GetCurrentTournamentData set them. It skips the wait for the server manager
// because it is reached only once an offer has been loaded.
Routine TournamentPanel::RefreshCurrentTournamentData() {
    ServerManager* sm = ServerManager::Instance();
    ++offerRequests_;
    HttpRequestPtr req = sm ? sm->GetCurrentTournament() : nullptr;
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    std::string why = reply.error;
    auto obj = reply.hasBody() ? ServerObject::Parse(reply.body, &why) : std::nullopt;
    auto offer = obj ? ReadTournamentOffer(*obj, &why) : std::nullopt;
    if (!offer || offer->notAvailable) {
        if (!why.empty()) world().log().Warning("tournament refresh: " + why);
        // One failed refresh closes the offer, and Update sends no further request until the
        // window is shown again.
        ChangeTournamentState(TournamentState::NoAvailable);
        co_return;
    }
    FillCounts(*offer);
    time_to_done_sec = offer->timeStarted;
    scene_tournament_id = offer->locationId;
    if (time_to_done_sec <= 0.0f) {
        // The time is up, so the whole offer is asked for again; the answer may be a new
        // tournament or the wait for the next one.
        co_await GetCurrentTournamentData();
        co_return;
    }
    SetJoinButtons(offer->isJoined);
}

// ---- joining and entering -----------------------------------------------------------

void TournamentPanel::JoinToTournament() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !HasPermit()) return;
    // The fee must leave coins over: the profile refuses a spend that would
    // leave none, and a join the server counted must be paid for.
    if (entryfee > 0 && gm->PlayerData_.Coins <= entryfee) {
        for (auto* offer : world().FindObjectsOfType<Component>())
            if (auto* coins = dynamic_cast<CoinsPurchaseOffer*>(offer)) {
                coins->PurchaseCoins();
                break;
            }
        return;
    }
    if (currentTournamentId == -1 || time_to_done_sec <= 0.0f) return;
    Show(joinButton, false);
    // The state stays Available, so the countdown and the refreshes go on while the join is being
    // answered.
    Show(downloadingImage, true);
    StartRoutine(JoinTournament());
}

Routine TournamentPanel::JoinTournament() {
    ServerManager* sm = ServerManager::Instance();
    HttpRequestPtr req = sm ? sm->JoinTournament(currentTournamentId) : nullptr;
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    if (!reply.hasBody()) {
        world().log().Warning("tournament join: " + (reply.error.empty() ? std::string("empty reply") : reply.error));
        ChangeTournamentState(TournamentState::NoAvailable);
        co_return;
    }
    // Done by hand because the paths below that accept or ignore the answer do not pass through
    // ChangeTournamentState.
    Show(downloadingImage, false);
    const std::string word = reply.Word();
    if (word == protocol::reply::kError) {
        ChangeTournamentState(TournamentState::NoAvailable);
        co_return;
    }
    if (word != protocol::reply::kOk) co_return;  // the next refresh puts the buttons right
    GameManager* gm = GameManager::Instance();
    // The fee is taken only here, after the server has confirmed the join; the negative amount
    // makes it a charge.
    if (gm && entryfee > 0) gm->PlayerData_.AddSubCoins(-entryfee);
    // Brings in the new participant count and the joined flag, which shows the enter button.
    co_await RefreshCurrentTournamentData();
}

void TournamentPanel::EnterToTournament() {
    // Keeps the scene lookup at the end within the list; -1 means no offer has been read.
    if (scene_tournament_id < 0 || scene_tournament_id >= static_cast<int>(LocationsSceneName.size())) return;
    GameManager* gm = GameManager::Instance();
    if (!gm || !HasPermit()) {
        world().log().Warning("tournament: no fishing permit for fishery " + std::to_string(scene_tournament_id));
        return;
    }
    // The profile must be filled in before the scene loads, because the fishery's
    // TournamentManager decides from the location type and tournament id whether it is active.
    gm->PlayerData_.CurrentSceneId = scene_tournament_id;
    gm->PlayerData_.CurrentTournamentId = currentTournamentId;
    gm->PlayerData_.CurrentLocationType = LocationType::Tournament;
    world().scenes().LoadScene(LocationsSceneName[static_cast<size_t>(scene_tournament_id)]);
}

}  // namespace rw
