/*
 * Reads, checks and stores the player's name in one preference store, the game manager's or else
 * the world's. Choose cleans the name, hands it to the server client or writes it itself, and
 * marks the question as asked only once that has worked.
 */
#include "flow/PlayerName.h"

#include "core/GameManager.h"
#include "online/ServerManager.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "server/Protocol.h"

namespace rw::PlayerName {

namespace {

PreferenceStore* Store(World& w) {
    if (GameManager* gm = GameManager::Instance()) return &gm->prefs();
    return w.services().prefs;
}

}  // namespace

std::string Current(World& w) {
    const PreferenceStore* s = Store(w);
    return s ? s->GetString("NAME", "Angler") : std::string("Angler");
}

std::string Clean(std::string_view typed) {
    std::string clean = protocol::CleanPlayerName(typed);
    // An empty result means refused, so callers need no separate flag.
    if (clean.find_first_of("*;<>\"\\") != std::string::npos) return {};
    return clean;
}

bool Choose(World& w, std::string_view typed) {
    const std::string clean = Clean(typed);
    if (clean.empty()) return false;
    if (ServerManager* sm = ServerManager::Instance(); sm && !sm->destroyed()) {
        if (!sm->ChangeName(clean)) return false;
    } else {
        // The writes stop at the first that fails, and the name in the player data is set only
        // after both have succeeded.
        PreferenceStore* s = Store(w);
        if (!s || !s->SetString("NAME", clean) || !s->SetInt(ServerManager::kNameChosenKey, 1)) return false;
        if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.Name = clean;
    }
    MarkAsked(w);
    return true;
}

bool ShouldAsk(World& w) {
    const PreferenceStore* s = Store(w);
    return s && s->GetInt(kAskedKey, 0) == 0 && s->GetInt(ServerManager::kNameChosenKey, 0) == 0;
}

void MarkAsked(World& w) {
    if (PreferenceStore* s = Store(w)) s->SetInt(kAskedKey, 1);
}

}  // namespace rw::PlayerName
