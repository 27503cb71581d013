#include "online/TournamentManager.h"

#include <cstdio>

#include "core/GameManager.h"
#include "platform/HttpClient.h"
#include "platform/World.h"

namespace rw {

void TournamentManager::AddFishTournamentTarget(int fish_id, float fish_weight) {
    reported.push_back({fish_id, fish_weight, false});
    StartRoutine(AddFishTournament(reported.size() - 1));
}

Routine TournamentManager::AddFishTournament(size_t index) {
    GameManager* gm = GameManager::Instance();
    HttpClient* http = world().services().http;
    if (!gm || !http || url.empty()) co_return;
    const ReportedFish f = reported[index];
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.2f", static_cast<double>(f.fish_weight));
    HttpForm form;
    form.AddField("QUERY", "ADD_TOURNAMENT_FISH");
    form.AddField("PLAYER_ID", gm->prefs().GetInt("PLAYER_ID", -1));
    form.AddField("TOURNAMENT_ID", gm->PlayerData_.CurrentTournamentId);
    form.AddField("FISH_WEIGHT", weight);
    form.AddField("FISH_ID", f.fish_id);
    HttpRequestPtr req = http->PostForm(url, form);
    co_await req->Wait();
    if (!req->Error().empty()) {
        world().log().Warning("Error downloading: " + req->Error());
        co_return;
    }
    std::string reply = req->Text();
    while (!reply.empty() && reply.back() == '\n') reply.pop_back();
    if (reply == "1" && index < reported.size()) reported[index].counted = true;
}

}  // namespace rw
