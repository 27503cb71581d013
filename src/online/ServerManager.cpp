/*
 * Connects the game to its server over HTTP: finds or starts a server, obtains an id and token,
 * uploads the profile, collects prizes and sends ranking, record and tournament requests. Start
 * works out the endpoint and launches Connect, which may first start a local server and then runs
 * RegisterPlayer until the credentials are stored. Requests other than registration are begun by
 * Begin and signed and posted by Send, which keeps them weakly in sent_ so that Update can notice
 * a 401 and register anew. isPlayerLoged gates the uploads, while uploading_ and uploadPending_
 * merge overlapping ones.
 */
#include "online/ServerManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "online/LocalServer.h"
#include "online/PrizeLedger.h"
#include "online/ServerReply.h"
#include "platform/DataDir.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "platform/TextList.h"
#include "platform/World.h"

namespace rw {

namespace {

// A token is exactly 64 lowercase hex digits. Anything else, upper case included, makes
// RegisterPlayer treat a reply as handing out no token and HasCredentialsFor treat a stored token
// as missing.
bool IsTokenText(std::string_view t) {
    if (t.size() != 64) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The server refuses names it could not show safely in other players'
// lists (separators, tag brackets, control characters, the empty-place
// mark); sending one would only get the whole request refused.
bool IsShareableName(std::string_view name) {
    // size() counts bytes, not letters: 17 two-byte UTF-8 letters make 34 and are refused. Bytes
    // from 0x80 up pass the loop, which needs c unsigned; as signed chars they would compare below
    // 0x20 and be taken for control characters.
    if (name.empty() || name.size() > 32 || name == "-1") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || std::string_view("*;<>\"\\").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

bool IsCountryCode(std::string_view c) {
    if (c.size() > 8) return false;
    for (char ch : c)
        if (!std::isalpha(static_cast<unsigned char>(ch)) && ch != '-') return false;
    return true;
}

// Looks at the characters alone, enough for a name, a dotted address, a port or a bracketed IPv6
// address. A slash, a space or an '@' makes it fail, so a path must be cut off before the call.
bool IsHostPort(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view(".-:[]_").find(c) == std::string_view::npos)
            return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

ServerManager::ServerManager() = default;
ServerManager::~ServerManager() = default;

// ---- settings ---------------------------------------------------------------------

std::string ServerManager::EndpointFromAddress(std::string_view address) {
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.front()))) address.remove_prefix(1);
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.back()))) address.remove_suffix(1);
    if (address.empty()) return {};
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7f) return {};
    // A URL with no path, or just a slash, gets kEndpointPath; one with a path of its own is
    // returned as typed. The comparison is exact, so a scheme in capitals falls through the loop
    // and is refused below for its "://".
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address.substr(0, scheme.size()) != scheme) continue;
        std::string_view rest = address.substr(scheme.size());
        const size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!IsHostPort(host)) return {};
        std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (path.empty() || path == "/") return std::string(scheme) + std::string(host) + kEndpointPath;
        return std::string(address);
    }
    if (address.find("://") != std::string_view::npos || !IsHostPort(address)) return {};
    return "http://" + std::string(address) + kEndpointPath;
}

std::string ServerManager::ConfiguredAddress() const {
    if (!addressOverride.empty()) return addressOverride;
    if (const char* env = std::getenv(kAddressEnv); env && *env) return env;
    if (const PreferenceStore* s = Store()) return s->GetString(kAddressKey, "");
    return {};
}

// Prefers the game manager's store, so that this class reads and writes the same profile as the
// game. Without a game manager the world's service is used; callers check the result for null.
PreferenceStore* ServerManager::Store() const {
    if (GameManager* gm = GameManager::Instance()) return &gm->prefs();
    return world().services().prefs;
}

int ServerManager::StoredPlayerId() const {
    const PreferenceStore* s = Store();
    return s ? s->GetInt("PLAYER_ID", -1) : -1;
}

// ---- the request step ---------------------------------------------------------------

protocol::Form ServerManager::Begin(std::string_view query) const { return protocol::Form(query, StoredPlayerId()); }

HttpForm ServerManager::ToHttp(protocol::Form form) {
    HttpForm out;
    out.fields = std::move(form.fields);
    return out;
}

// Reads the token at the moment of sending, so a request made after a new registration carries the
// new one. Returns null when there is no HTTP client, which a caller must test before waiting on
// the result. An empty `to` means the current url.
HttpRequestPtr ServerManager::Send(protocol::Form form, const std::string& to) {
    const PreferenceStore* s = Store();
    form.Sign(s ? s->GetString(kTokenKey, "") : std::string());
    HttpClient* http = world().services().http;
    if (!http) {
        world().log().Warning("server: the game has no HTTP client; request not sent");
        return nullptr;
    }
    HttpRequestPtr req = http->PostForm(to.empty() ? url : to, ToHttp(std::move(form)));
    sent_.push_back(req);
    return req;
}

// A 401 means the server does not know the stored player (its store was
// reset, or the login belongs to another server): forget the login, keep
// the profile, register again and upload the profile to the new id.
void ServerManager::WatchForRejectedLogin() {
    bool rejected = false;
    // Requests still running stay in the list; finished ones and those nobody holds any more are
    // removed. The whole list is walked before acting, so several 401 replies found in one pass
    // cause one registration.
    for (auto it = sent_.begin(); it != sent_.end();) {
        HttpRequestPtr r = it->lock();
        if (r && !r->Done()) {
            ++it;
            continue;
        }
        rejected = rejected || (r && r->Status() == 401);
        it = sent_.erase(it);
    }
    // After the first 401 isPlayerLoged is false, so further ones seen before the new login are
    // dropped and do not start a second RegisterPlayer beside the first.
    if (!rejected || !isPlayerLoged) return;
    world().log().Warning("server: the server does not know player " + std::to_string(StoredPlayerId()) +
                          "; registering again (the profile is kept)");
    isPlayerLoged = false;
    // Without these two keys HasCredentialsFor fails, which sends RegisterPlayer to the server
    // instead of straight to the login. PLAYER_ID stays stored until the new id replaces it.
    if (PreferenceStore* store = Store()) {
        store->DeleteKey(kTokenKey);
        store->DeleteKey(kTokenServerKey);
    }
    StartRoutine(RegisterPlayer());
}

std::string ServerManager::WeightDefaultText(float kg) { return PlayerData::WeightText(kg); }

// Two decimals, so 2.5 becomes "2.50". The largest float has 39 digits before the point; with
// sign, point, decimals and terminator that makes 44 bytes, so the buffer holds any float.
std::string ServerManager::WeightF2(float kg) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(kg));
    return buf;
}

std::string ServerManager::QueryOf(RankingType type) {
    switch (type) {
        case RankingType::WorldRanking: return protocol::op::kWorldRanking;
        case RankingType::MostFishes: return protocol::op::kFishesRanking;
        case RankingType::MostFishesWeight: return protocol::op::kFishesWeight;
        case RankingType::FishWeeklyrecords: return protocol::op::kWeeklyRecords;
        case RankingType::FishTotalRecords: return protocol::op::kTotalRecords;
    }
    return {};
}

HttpRequestPtr ServerManager::CheckFishRecord(int fish_id, float fish_weight) {
    protocol::Form f = Begin(protocol::op::kCheckFishRecord);
    f.Add(protocol::field::kFishId, fish_id);
    f.Add(protocol::field::kFishWeight, WeightDefaultText(fish_weight));
    return Send(std::move(f));
}

HttpRequestPtr ServerManager::AddTournamentFish(int tournament_id, float fish_weight, int fish_id) {
    protocol::Form f = Begin(protocol::op::kAddTournamentFish);
    f.Add(protocol::field::kTournamentId, tournament_id);
    f.Add(protocol::field::kFishWeight, WeightF2(fish_weight));
    f.Add(protocol::field::kFishId, fish_id);
    return Send(std::move(f));
}

HttpRequestPtr ServerManager::GetTournamentStarted(int tournament_id) {
    protocol::Form f = Begin(protocol::op::kTournamentStarted);
    f.Add(protocol::field::kTournamentId, tournament_id);
    return Send(std::move(f));
}

HttpRequestPtr ServerManager::GetCurrentTournament() { return Send(Begin(protocol::op::kCurrentTournament)); }

HttpRequestPtr ServerManager::JoinTournament(int tournament_id) {
    protocol::Form f = Begin(protocol::op::kJoinTournament);
    f.Add(protocol::field::kTournamentId, tournament_id);
    return Send(std::move(f));
}

HttpRequestPtr ServerManager::GetRanking(RankingType type, const std::string& to) {
    return Send(Begin(QueryOf(type)), to);
}

HttpRequestPtr ServerManager::Register(std::string_view name, std::string_view country) {
    // Registration hands out the id and token, so it carries neither.
    protocol::Form f(protocol::op::kRegister, -1);
    f.Add(protocol::field::kName, IsShareableName(name) ? name : std::string_view());
    f.Add(protocol::field::kCountry, IsCountryCode(country) ? country : std::string_view());
    HttpClient* http = world().services().http;
    if (!http) {
        world().log().Warning("server: the game has no HTTP client; cannot register");
        return nullptr;
    }
    // Posted directly and not through Send: staying out of sent_ means that a 401 to this request
    // cannot start another registration.
    return http->PostForm(url, ToHttp(std::move(f)));
}

namespace {

// Whole numbers exactly as the profile reader takes them: no spaces, no '+'.
bool StrictInt(std::string_view text, int& out) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.back() == ' ') return false;
    return TextToInt(text, out);
}

// The upload carries what the game itself reads from each list text, so a
// damaged entry kept in the profile (the game never throws it away) cannot
// make the server refuse every later upload.
std::string ReadableItems(std::string_view text) {
    // Entries that do not read as id;amount are dropped and the rest written anew:
    // "3;2*x;1*5;0*7;-1" becomes "3;2*7;-1". An amount of -1 is allowed, while 0 and other
    // negatives are not.
    std::string out;
    if (text.empty()) return out;
    for (std::string_view entry : SplitList(text, '*')) {
        auto parts = SplitList(entry, ';');
        int id = 0, amount = 0;
        if (parts.size() != 2 || !StrictInt(parts[0], id) || !StrictInt(parts[1], amount)) continue;
        if (id < 0 || (amount != -1 && amount <= 0)) continue;
        if (!out.empty()) out += '*';
        out += std::to_string(id) + ';' + std::to_string(amount);
    }
    return out;
}

std::string ReadableKeepnet(std::string_view text) {
    std::string out;
    if (text.empty()) return out;
    const GameManager* gm = GameManager::Instance();
    for (std::string_view entry : SplitList(text, '*')) {
        auto parts = SplitList(entry, ';');
        int id = 0;
        float kg = 0.0f;
        if (parts.size() != 2 || !StrictInt(parts[0], id) || !PlayerData::ParseWeight(parts[1], kg) || !(kg > 0.0f)) continue;
        if (gm) {
            // A fish must be in the catalogue and weigh no more than its Weight.y plus 0.35: with
            // Weight.y at 10, 10.3 is kept and 10.4 dropped. Without a game manager there is no
            // catalogue to ask and this check is left out.
            const auto* fish = gm->Fish(id);
            if (!fish || kg > fish->Weight.y + 0.35f) continue;
        }
        if (!out.empty()) out += '*';
        out += std::to_string(id) + ';' + PlayerData::WeightText(kg);
    }
    return out;
}

// Flags read as the game reads them: "1" is set, anything else is not.
std::string ReadableFlags(std::string_view text, char groupSep, char flagSep) {
    // A flag that is not "1" is written as 0 instead of being dropped, so the flags after it keep
    // their position: "1*x*1;1" becomes "1*0*1;1". A flagSep of 0 means a single level, where each
    // group is itself a flag.
    std::string out;
    auto groups = SplitList(text, groupSep);
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g) out += groupSep;
        if (flagSep == 0) {
            out += groups[g] == "1" ? '1' : '0';
            continue;
        }
        auto flags = SplitList(groups[g], flagSep);
        for (size_t f = 0; f < flags.size(); ++f) {
            if (f) out += flagSep;
            out += flags[f] == "1" ? '1' : '0';
        }
    }
    return out;
}

}  // namespace

// Reads the stored values and not the PlayerData in memory, so a change must reach the store
// before an upload can carry it. Without a store the defaults are sent, and the form still has all
// its fields.
protocol::Form ServerManager::SaveForm() const {
    // Sent in the order of protocol::kSaveFields.
    protocol::Form f = Begin(protocol::op::kSave);
    const PreferenceStore* s = Store();
    auto str = [&](const char* key, const char* def) { return s ? s->GetString(key, def) : std::string(def); };
    auto num = [&](const char* key, int def) { return s ? s->GetInt(key, def) : def; };
    const std::string name = str("NAME", "");
    if (!name.empty() && !IsShareableName(name))
        world().log().Warning("SAVE: the player's name cannot be shown to others; sent without it");
    f.Add("NAME", IsShareableName(name) ? name : std::string());
    f.Add("COINS", num("COINS", 0));
    f.Add("LEVEL", num("LEVEL", 1));
    f.Add("AWARDS", num("AWARDS", 0));
    f.Add("TUTORIAL", num("TUTORIAL", -1));
    f.Add("GAME_OLD", num("GAME_OLD", 1));
    for (int c = 0; c < 6; ++c)
        f.Add("QUEST_COUNTRY_" + std::to_string(c),
                   ReadableFlags(str(PlayerData::QuestKey(c).c_str(), PlayerData::kDefaultQuestProgress), ';', '*'));
    f.Add("LICENCE", ReadableFlags(str("LICENCE", PlayerData::kDefaultLicences), ';', 0));
    for (const char* k : {"FLOATS", "BAITS", "REELS", "HOOKS", "LINES", "RODS"})
        f.Add(k, ReadableItems(str(k, PlayerData::kDefaultItems)));
    for (const char* k : {"BOATS", "GROUNDBAITS", "SONARS"}) f.Add(k, ReadableItems(str(k, "")));
    f.Add("NET", num("NET", 0));
    f.Add("NET_FISHES", ReadableKeepnet(str("NET_FISHES", "")));
    f.Add("CATAPULT", num("CATAPULT", -1));
    f.Add("TOTAL_FISH", num("TOTAL_FISH", 0));
    f.Add("TOTAL_FISH_WEIGHT", WeightDefaultText(s ? s->GetFloat("TOTAL_FISH_WEIGHT", 0.0f) : 0.0f));
    f.Add("SHARE", num("SHARE", 0));
    f.Add("NO_ADS", num("NO_ADS", 0));
    f.Add("RATE", num("RATE", 0));
    return f;
}

// ---- profile upload -----------------------------------------------------------------

// Prizes the server holds for this player (won while the game was not
// there to see the end): each one not yet paid is paid now, its coins, its
// award and its paid mark in one write.
Routine ServerManager::CollectPrizes() {
    HttpRequestPtr req = Send(Begin(protocol::op::kGetPrizes));
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    if (reply.transportFailed() || reply.IsError()) co_return;  // asked again at the next start
    GameManager* gm = GameManager::Instance();
    if (!gm) co_return;
    const std::string body = WithoutLineFeeds(reply.body);
    std::size_t pos = 0;
    while (pos < body.size()) {
        std::size_t end = body.find(';', pos);
        if (end == std::string::npos) end = body.size();
        const std::string entry = body.substr(pos, end - pos);
        pos = end + 1;
        int tournament = 0, place = 0, coins = 0;
        // An entry reads tournament*place*coins. When there is no first star, b takes npos from a,
        // because a search from a + 1 would wrap round to position 0.
        const std::size_t a = entry.find('*'), b = a == std::string::npos ? a : entry.find('*', a + 1);
        if (b == std::string::npos || !ParseReplyInt(entry.substr(0, a), tournament) ||
            !ParseReplyInt(entry.substr(a + 1, b - a - 1), place) || !ParseReplyInt(entry.substr(b + 1), coins) ||
            tournament <= 0 || place < 1 || place > 3 || coins < 0) {
            if (!entry.empty()) world().log().Warning("prizes: unreadable entry \"" + entry.substr(0, 60) + "\" skipped");
            continue;
        }
        if (PrizeLedger::IsPaid(gm->prefs(), tournament)) continue;
        PlayerData::WriteTogether win(gm->PlayerData_);
        // For "12*1*500" this adds 500 coins and one award; "15*3*0" adds neither, yet is marked
        // too, so that it is not handled again.
        if (coins > 0) gm->PlayerData_.AddSubCoins(coins);
        if (place == 1) gm->PlayerData_.AddAwards();
        PrizeLedger::MarkPaid(gm->prefs(), tournament);
        if (win.Commit())
            world().log().Info("prizes: tournament " + std::to_string(tournament) + ", place " + std::to_string(place) +
                               ", " + std::to_string(coins) + " coins paid");
    }
}

bool ServerManager::ChangeName(std::string_view name) {
    const std::string clean = protocol::CleanPlayerName(name);
    PreferenceStore* store = Store();
    if (clean.empty() || !store) return false;
    // Store first, then memory, then upload: a refused write returns before the name in memory
    // changes, and SaveForm takes the name from the store. When not logged in the upload call does
    // nothing, and a later upload carries the name.
    if (!store->SetString("NAME", clean) || !store->SetInt(kNameChosenKey, 1)) return false;
    if (GameManager* gm = GameManager::Instance()) gm->PlayerData_.Name = clean;
    SevePlayerData();
    return true;
}

void ServerManager::SevePlayerData() {
    if (!isPlayerLoged) return;
    if (uploading_) {
        uploadPending_ = true;  // one more after the one in flight, with the newest values
        return;
    }
    StartRoutine(SavePlayerGameData());
}

Routine ServerManager::SavePlayerGameData() {
    uploading_ = true;
    do {
        // Cleared before the form is built, so a call that comes in during the wait sets it again
        // and brings one more pass. Three calls during one upload still give a single extra
        // upload. A failed upload is logged and does not by itself cause another pass.
        uploadPending_ = false;
        while (StoredPlayerId() == -1) co_await NextFrame{};
        HttpRequestPtr req = Send(SaveForm());
        if (req) co_await req->Wait();
        const ServerReply reply = ServerReply::From(req);
        if (reply.transportFailed()) world().log().Warning("SAVE: " + reply.error);
        else if (reply.Word() != protocol::reply::kOk) world().log().Warning("SAVE: the server did not take the profile");
    } while (uploadPending_);
    uploading_ = false;
}

// ---- connecting and registering -----------------------------------------------------

bool ServerManager::HasCredentialsFor(const std::string& server) const {
    // A positive id, a well-formed token and the name of the server that issued it are all needed.
    // A token from another server does not count, so changing the address leads to a new
    // registration.
    const PreferenceStore* s = Store();
    if (!s || s->GetInt("PLAYER_ID", -1) <= 0) return false;
    return IsTokenText(s->GetString(kTokenKey, "")) && s->GetString(kTokenServerKey, "") == server;
}

Routine ServerManager::Connect() {
    connecting_ = true;
    // The game manager reads the profile in its Start; let it go first.
    co_await NextFrame{};
    const std::string address = ConfiguredAddress();
    if (!address.empty()) {
        // Start has already turned the address into url, so an empty url here means that
        // EndpointFromAddress refused it.
        if (url.empty()) {
            problem_ = "the server address \"" + address + "\" is neither host:port nor an http URL";
            world().log().Warning("server: " + problem_ + "; online features are off");
            connecting_ = false;
            co_return;
        }
        serverName_ = url;
    } else if (startLocalServer) {
        co_await StartLocal();
        if (!local_) {
            connecting_ = false;
            co_return;
        }
        url = local_->Endpoint();
        // The token is stored under this fixed name, not under the url with its changing port;
        // with the url, HasCredentialsFor would fail whenever the port differed and the player
        // would be registered again.
        serverName_ = kLocalServerName;
    } else {
        serverName_ = url;
    }
    co_await RegisterPlayer();
    connecting_ = false;
}

Routine ServerManager::StartLocal() {
    std::string why;
    const std::string dir = DataDir(dataDirOverride, &why);
    if (dir.empty()) {
        problem_ = "no data folder for the game's own server: " + why;
        world().log().Warning("server: " + problem_);
        co_return;
    }
    const std::string binary = serverBinary.empty() ? LocalServer::FindBinary() : serverBinary;
    if (binary.empty()) {
        problem_ = std::string("no ") + LocalServer::kProgram + " next to the game or on PATH";
        world().log().Warning("server: " + problem_ + "; set " + kAddressEnv + " or " + kAddressKey +
                              " to use another server");
        co_return;
    }
    LocalServer::Options o;
    o.binary = binary;
    o.dataDir = dir;
    GameManager* gm = GameManager::Instance();
    o.contentDir = FolderOf(gm ? gm->cataloguePath : GameManager::DefaultCataloguePath());
    o.extraArgs = localServerArgs;
    auto server = std::make_unique<LocalServer>();
    if (!server->Start(o, &why)) {
        problem_ = why;
        world().log().Warning("server: " + problem_);
        co_return;
    }
    local_ = std::move(server);
    // Optional wait inside the frame: it blocks the game, in steps of 2 ms, for at most
    // localServerStartSec. It ends on a port, a failure or the time limit, and the loop below
    // sorts out which.
    if (waitForLocalServerInFrame) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(localServerStartSec);
        while (!local_->Poll() && !local_->failed() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double deadline = world().time().unscaledTime + localServerStartSec;
    while (!local_->Poll()) {
        if (local_->failed() || world().time().unscaledTime > deadline) {
            // Failure is looked at before the time limit, so a server that failed gives its own
            // reason. Resetting local_ is what tells Connect that there is no server to register
            // with.
            problem_ = local_->failed() ? local_->problem() : "the game's own server gave no port in time";
            world().log().Warning("server: " + problem_);
            local_.reset();
            co_return;
        }
        co_await NextFrame{};
    }
    // The port is the system's pick, different each start: it is in the
    // server's own log, not here, so logs of the same play compare equal.
    world().log().Info("server: the game's own server is listening on loopback");
}

Routine ServerManager::RegisterPlayer() {
    while (true) {
        if (HasCredentialsFor(serverName_)) {
            // Set before the calls below, because SevePlayerData returns at once while it is
            // false.
            isPlayerLoged = true;
            world().log().Info("server: logged in as player " + std::to_string(StoredPlayerId()));
            world().events().Publish(ServerLoggedIn{});
            if (uploadProfile) SevePlayerData();
            if (collectPrizes) StartRoutine(CollectPrizes());
            co_return;
        }
        GameManager* gm = GameManager::Instance();
        const PreferenceStore* s = Store();
        const std::string name = gm ? gm->PlayerData_.Name : (s ? s->GetString("NAME", "") : std::string());
        const std::string country = gm ? gm->PlayerData_.Country : (s ? s->GetString("COUNTRY", "") : std::string());
        HttpRequestPtr req = Register(name, country);
        if (req) co_await req->Wait();
        const ServerReply reply = ServerReply::From(req);
        std::string why;
        if (reply.transportFailed()) {
            why = reply.error;
        } else {
            JsonDoc doc = ParseJson(reply.body);
            std::string err;
            const int id = doc.ok() ? JsonInt(doc.root, protocol::reply::kPlayerId, -1, &err) : -1;
            const std::string token =
                doc.ok() && err.empty() ? JsonText(doc.root, protocol::reply::kToken, "", &err) : std::string();
            if (!doc.ok() || !err.empty() || id <= 0 || !IsTokenText(token)) {
                why = "the server did not hand out an id and token";
            } else if (PreferenceStore* store = Store(); !store || !store->SetString(kTokenKey, token) ||
                                                        !store->SetString(kTokenServerKey, serverName_)) {
                why = "the profile store could not keep the token";
            } else {
                // The id comes last, after the store has accepted the token and the server name; a
                // refusal of either takes the retry path with the id unchanged.
                if (gm) gm->PlayerData_.RegisterToServer(id, name, country);
                else store->SetInt("PLAYER_ID", id);
                world().log().Info("server: registered as player " + std::to_string(id));
                continue;  // logged in on the next pass
            }
        }
        // Reached after any failure. The number of tries has no limit, so Connect, which waits for
        // this routine, does not get to clear connecting_ before a login.
        world().log().Warning("server: registration failed (" + why + "); trying again in " +
                              std::to_string(static_cast<int>(registerRetrySec)) + " s");
        co_await WaitRealSeconds{registerRetrySec};
    }
}

// ---- lifecycle ----------------------------------------------------------------------

void ServerManager::OnCreate() {
    // A second instance does not get the slot; the flag turns its Start and Update into no-ops and
    // keeps its OnDestroy from releasing the slot that the first one holds.
    duplicate_ = !SingletonSlot<ServerManager>::Claim(*this);
    if (duplicate_) return;
    recordDue_ = world().events().Subscribe<RecordCheckDue>(*this, [this](const RecordCheckDue& e) {
        StartRoutine(SendWaitingRecordCheck(e.entry, e.fishId, e.kg));
    });
}

// A record check that waited for a login. Without an answer (the server
// out of reach) it waits for the next one.
Routine ServerManager::SendWaitingRecordCheck(long long entry, int fishId, float kg) {
    HttpRequestPtr req = CheckFishRecord(fishId, kg);
    if (req) co_await req->Wait();
    const ServerReply reply = ServerReply::From(req);
    if (!req || reply.transportFailed()) co_return;
    std::string word = req->Text();
    word.erase(std::remove(word.begin(), word.end(), '\n'), word.end());
    world().events().Publish(RecordChecked{entry, word});
}

void ServerManager::Start() {
    if (duplicate_) return;
    // The endpoint is known before any screen's first request; only the
    // game's own server has to start first (and the url stays empty till then).
    connecting_ = true;
    const std::string address = ConfiguredAddress();
    if (!address.empty()) url = EndpointFromAddress(address);
    else if (startLocalServer) url.clear();
    StartRoutine(Connect());
}

// False while Connect is at work, also through the pauses between registration tries; true once
// logged in or once Connect ended without a server. Registering again after a 401 does not set
// connecting_, so the answer does not fall back to false for that.
bool ServerManager::ReadyOrGivenUp() const { return isPlayerLoged || !connecting_; }

void ServerManager::Update() {
    if (duplicate_) return;
    // A port above 0 limits this to a server that was already listening; one still starting up
    // belongs to StartLocal, which has its own time limit.
    if (local_ && local_->port() > 0 && !local_->Poll()) {
        problem_ = local_->problem();
        world().log().Warning("server: the game's own server stopped: " + problem_);
        local_.reset();
    }
    GameManager* gm = GameManager::Instance();
    // -1 marks an unknown total, so the first real one is not taken for a catch: going from -1 to
    // 12 uploads nothing, from 12 to 13 it does.
    const int total = gm ? gm->PlayerData_.TotalCastFish : -1;
    const std::string& scene = world().scenes().activeScene();
    if (uploadProfile && isPlayerLoged) {
        if (lastTotalFish_ >= 0 && total > lastTotalFish_) SevePlayerData();
        if (scene != lastScene_ && scene == kMenuScene) SevePlayerData();
    }
    // Recorded also while logged out, so that catches made then do not set off an upload here
    // later; the login does its own when uploadProfile is set.
    lastTotalFish_ = total;
    lastScene_ = scene;
    WatchForRejectedLogin();
}

void ServerManager::OnHide() {
    // Otherwise the routines clear these flags themselves. Left set with no routine to clear it,
    // uploading_ would turn each later save into a pending mark that nothing picks up, and
    // connecting_ would keep ReadyOrGivenUp false for a player not logged in.
    uploading_ = false;
    uploadPending_ = false;
    connecting_ = false;
}

void ServerManager::OnDestroy() {
    if (!duplicate_) SingletonSlot<ServerManager>::Release(*this);
    local_.reset();
}

}  // namespace rw
