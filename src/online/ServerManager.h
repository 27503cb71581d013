#pragma once
// The game server client: the one object every online feature asks to
// build and send its request. It lives for the whole run (the first one
// created wins and survives scene loads; later ones remove themselves).
//
// Every request is a URL-encoded form POST to `url`, fields in this order:
//   "QUERY", "PLAYER_ID" (read from the profile store at the moment the
//   form is built, -1 when absent), the operation's own fields, "TOKEN".
// The token is the secret the server handed out with the player id; it
// proves the request comes from that player. It is kept in the profile
// store (a file only the player can read) and is never logged or shown.
//
// Where the server is: an address from the host (`addressOverride`), else
// $REEDWATER_SERVER, else the profile setting "SERVER_ADDRESS" ("host:port"
// or a full http(s) URL). With none set the client starts the game's own
// server (LocalServer) on loopback and talks to it; with one set it talks
// to that server only.
//
// On first start, once the server answers, the client registers the player
// ("REGISTER"), stores the id through PlayerData::RegisterToServer and
// counts as logged in. It uploads the profile ("SAVE") after each kept fish
// and whenever the main menu is entered. When a reply says the server does
// not know the stored player (HTTP 401, e.g. its store was reset), the
// client registers again, keeping the local profile, and uploads it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/RankingType.h"
#include "platform/Component.h"
#include "platform/EventBus.h"
#include "platform/HttpClient.h"
#include "platform/Routine.h"
#include "platform/Singleton.h"
#include "server/Protocol.h"

namespace rw {

class LocalServer;
class PreferenceStore;

class ServerManager : public Component {
public:
    static constexpr const char* kEndpointPath = protocol::kEndpointPath;
    static inline const std::string kDefaultUrl =
        "http://127.0.0.1:" + std::to_string(protocol::kDefaultPort) + protocol::kEndpointPath;
    static constexpr const char* kAddressKey = "SERVER_ADDRESS";   // profile setting
    static constexpr const char* kAddressEnv = "REEDWATER_SERVER";
    static constexpr const char* kTokenKey = "SERVER_TOKEN";       // the player's secret
    static constexpr const char* kTokenServerKey = "SERVER_TOKEN_FOR";  // which server the id and token belong to
    static constexpr const char* kLocalServerName = "local";
    static constexpr const char* kMenuScene = "MainScene";

    // ---- fields --------------------------------------------------------------
    // Endpoint of every request. Empty while the game's own server starts
    // (requests then fail at once, like a server that is down).
    std::string url = kDefaultUrl;
    // True once the player is registered with the server in use.
    bool isPlayerLoged = false;

    // ---- settings (host, tests) ---------------------------------------------
    std::string addressOverride;   // wins over the environment and the profile
    bool startLocalServer = true;  // start the game's own server when no address is set
    std::string dataDirOverride;   // where the own server keeps its store; empty: DataDir()
    std::string serverBinary;      // the own server's program; empty: LocalServer::FindBinary()
    std::vector<std::string> localServerArgs;  // extra flags for the own server
    float localServerStartSec = 10.0f;  // real s to wait for its port before giving up
    // Waits for the own server's port inside one frame instead of polling
    // frame by frame: a run that must replay frame for frame (the headless
    // career) then starts talking in the same frame on every run.
    bool waitForLocalServerInFrame = false;
    float registerRetrySec = 15.0f;     // real s between registration attempts
    bool uploadProfile = true;          // "SAVE" after kept fish and on the main menu
    bool collectPrizes = true;          // "GET_PRIZES" after each login: pays prizes held by the server

    ServerManager();
    ~ServerManager() override;

    static ServerManager* Instance() { return SingletonSlot<ServerManager>::Instance(); }

    // "host:port", "host" or an http(s) URL as an endpoint URL (the path is
    // added when missing); empty for text that is none of these.
    static std::string EndpointFromAddress(std::string_view address);
    // The address setting in force (override, environment, profile); empty: none.
    std::string ConfiguredAddress() const;

    // ---- the request step ----------------------------------------------------
    // A form begun with "QUERY" and "PLAYER_ID" from the store.
    protocol::Form Begin(std::string_view query) const;
    // Adds "TOKEN" and posts the form to `to` (default: `url`). Null when
    // the world has no HTTP client (logged); callers treat it as a failed
    // transfer.
    HttpRequestPtr Send(protocol::Form form, const std::string& to = {});
    // The form as the engine's HTTP client posts it.
    static HttpForm ToHttp(protocol::Form form);
    // The player id the store holds, -1 when absent.
    int StoredPlayerId() const;

    // ---- operations, fields in the order the server reads them --------------
    HttpRequestPtr CheckFishRecord(int fish_id, float fish_weight);
    HttpRequestPtr AddTournamentFish(int tournament_id, float fish_weight, int fish_id);
    HttpRequestPtr GetTournamentStarted(int tournament_id);
    HttpRequestPtr GetCurrentTournament();
    HttpRequestPtr JoinTournament(int tournament_id);
    HttpRequestPtr GetRanking(RankingType type, const std::string& to = {});
    HttpRequestPtr Register(std::string_view name, std::string_view country);
    protocol::Form SaveForm() const;  // "SAVE" with every profile field

    // Weight texts: shortest round-trip ("1.5") and exactly two decimals ("1.50").
    static std::string WeightDefaultText(float kg);
    static std::string WeightF2(float kg);
    static std::string QueryOf(RankingType type);

    // The player's name as other players see it (settings, first start):
    // trimmed and checked by protocol::CleanPlayerName; stored in the
    // profile ("NAME", and "NAME_CHOSEN" = 1) and uploaded. False, with
    // nothing changed, for a name that is not acceptable.
    bool ChangeName(std::string_view name);
    static constexpr const char* kNameChosenKey = "NAME_CHOSEN";
    // Uploads the profile when logged in (queued behind one in flight).
    void SevePlayerData();
    Routine SavePlayerGameData();

    // ---- state -----------------------------------------------------------------
    // The game's own server, or null when an address is set or it did not start.
    const LocalServer* localServer() const { return local_.get(); }
    // Why the client cannot reach a server (empty when fine); for the log.
    const std::string& problem() const { return problem_; }
    bool connecting() const { return connecting_; }
    // Logged in, or done trying to connect: screens wait for this before
    // their first request, so the first start does not show a failure
    // while the player is still being registered.
    bool ReadyOrGivenUp() const;
    static constexpr float kReadyWaitSec = 10.0f;  // real s a screen waits for it at most

    // ---- lifecycle -------------------------------------------------------------
    void OnCreate() override;   // claims the instance
    void Start() override;      // finds or starts the server, then registers
    void Update() override;     // watches for kept fish and the main menu
    void OnHide() override;     // its steps stop with it
    void OnDestroy() override;  // stops the own server

private:
    PreferenceStore* Store() const;
    Routine Connect();
    Routine StartLocal();
    Routine RegisterPlayer();
    Routine CollectPrizes();
    Routine SendWaitingRecordCheck(long long entry, int fishId, float kg);
    bool HasCredentialsFor(const std::string& server) const;
    void WatchForRejectedLogin();

    std::unique_ptr<LocalServer> local_;
    std::string serverName_;   // the server in use, as kTokenServerKey records it
    std::string problem_;
    bool duplicate_ = false;
    bool connecting_ = false;
    bool uploading_ = false;
    bool uploadPending_ = false;
    int lastTotalFish_ = -1;
    std::string lastScene_;
    std::vector<std::weak_ptr<HttpRequest>> sent_;  // requests in flight, watched for a rejected login
    EventBus::Subscription recordDue_;  // record checks the journal kept for a login
};

}  // namespace rw
