// The server client against a scripted server on 127.0.0.1: what each
// operation sends, in which order, and how registration and the profile
// upload behave.
#include <gtest/gtest.h>

#include "online/OnlineFixture.h"
#include "platform/SceneManager.h"

namespace rw::test {
namespace {

using Keys = std::vector<std::string>;

// The server's test tools write forms with the protocol's writer, the game
// with the HTTP client's: both must give the same bytes.
TEST(ServerClient, TheProtocolFormWriterEncodesAsTheHttpClientDoes) {
    protocol::Form f(protocol::op::kRegister, -1);
    // The name mixes the form's own separators, a space, the percent sign, a letter outside ASCII
    // and punctuation that encoders tend to treat differently.
    f.Add(protocol::field::kName, "Ann Lee & co=1 %zł~._-*;<>\"+");
    // A control character, DEL and a byte that never occurs in valid UTF-8: encoding has to work
    // byte by byte and not reject or repair the text.
    f.Add(protocol::field::kCountry, std::string("\x01\x7f\xff", 3));
    EXPECT_EQ(f.Encode(), ServerManager::ToHttp(f).Encode());
    // A form without fields encodes to nothing, not to a stray separator.
    EXPECT_EQ(protocol::Form().Encode(), "");
}

TEST(ServerClient, EveryOperationSendsItsFieldsInOrderThenTheToken) {
    ScriptedServer server;
    OnlineGame game;
    ServerManager& sm = game.Client(server.Address());
    game.Frames(2);
    // The argument order differs between the two fish calls: the record check takes fish and
    // weight, the tournament call takes tournament, weight and fish. The returned pointers are
    // held until everything has settled.
    std::vector<HttpRequestPtr> held = {sm.CheckFishRecord(4, 1.5f), sm.AddTournamentFish(9, 1.5f, 4),
                                        sm.GetTournamentStarted(9), sm.GetCurrentTournament(), sm.JoinTournament(9)};
    // The cast needs the ranking types to run from 0 to kRankingCount - 1 without gaps.
    for (int t = 0; t < kRankingCount; ++t) held.push_back(sm.GetRanking(static_cast<RankingType>(t)));
    ASSERT_TRUE(game.Settle());

    // The lists are compared in order, so moving a field fails the test just as dropping one does.
    // QUERY and PLAYER_ID lead and TOKEN closes every form here.
    const std::map<std::string, Keys> expected = {
        {"CHECK_FISH_RECORD", {"QUERY", "PLAYER_ID", "FISH_ID", "FISH_WEIGHT", "TOKEN"}},
        {"ADD_TOURNAMENT_FISH", {"QUERY", "PLAYER_ID", "TOURNAMENT_ID", "FISH_WEIGHT", "FISH_ID", "TOKEN"}},
        {"GET_TOURNAMENT_STARTED", {"QUERY", "PLAYER_ID", "TOURNAMENT_ID", "TOKEN"}},
        {"GET_CURRENT_TOURNAMENT", {"QUERY", "PLAYER_ID", "TOKEN"}},
        {"JOIN_TOURNAMENT", {"QUERY", "PLAYER_ID", "TOURNAMENT_ID", "TOKEN"}},
        {"GET_WORLD_RANKING", {"QUERY", "PLAYER_ID", "TOKEN"}},
        {"GET_FISHES_RANKING", {"QUERY", "PLAYER_ID", "TOKEN"}},
        {"FISHES_WEIGHT", {"QUERY", "PLAYER_ID", "TOKEN"}},
        {"GET_FISH_WEEKLY_RECORDS", {"QUERY", "PLAYER_ID", "TOKEN"}},
        {"GET_TOTAL_RECORDS_RANKING", {"QUERY", "PLAYER_ID", "TOKEN"}},
    };
    for (auto& [query, keys] : expected) {
        auto forms = server.Forms(query);
        // Exactly one form for each query also shows that no operation is sent twice.
        ASSERT_EQ(forms.size(), 1u) << query;
        EXPECT_EQ(ScriptedServer::Keys(forms[0]), keys) << query;
        EXPECT_EQ(ScriptedServer::Value(forms[0], "PLAYER_ID"), "7") << query;
        EXPECT_EQ(ScriptedServer::Value(forms[0], "TOKEN"), kTestToken) << query;
    }
    // The same 1.5 kg: shortest text for the record check, two decimals for the tournament.
    EXPECT_EQ(ScriptedServer::Value(server.Forms("CHECK_FISH_RECORD")[0], "FISH_WEIGHT"), "1.5");
    EXPECT_EQ(ScriptedServer::Value(server.Forms("ADD_TOURNAMENT_FISH")[0], "FISH_WEIGHT"), "1.50");
}

TEST(ServerClient, AFreshProfileSendsMinusOneAndRegistersOnce) {
    ScriptedServer server;
    // A token of one repeated letter lets the log check below search for a run of eight, which
    // also catches a token that was cut short.
    const std::string token(64, 'c');
    server.Reply("REGISTER", R"({"PLAYER_ID":41,"TOKEN":")" + token + "\"}");
    {
        // This game ends with the block while the server lives on, so its count of registrations
        // carries over to the next starts.
        OnlineGame game;
        // Name and country are stored before the client is created, because the registration form
        // takes them from the profile.
        game.prefs->SetString("NAME", "Kasia");
        game.prefs->SetString("COUNTRY", "PL");
        // The 0 asks for a client without ready credentials, so it has to find them in the profile
        // or register.
        ServerManager& sm = game.Client(server.Address(), 0);
        // Checked before any frame runs, while the registration cannot yet have replaced the id.
        // Field 0 is QUERY, so the id is field 1.
        EXPECT_EQ(sm.Begin("GET_WORLD_RANKING").fields[1], (std::pair<std::string, std::string>{"PLAYER_ID", "-1"}));
        ASSERT_TRUE(game.Until([&] { return sm.isPlayerLoged; }));
        auto reg = server.Forms("REGISTER");
        ASSERT_EQ(reg.size(), 1u);
        // No TOKEN here, unlike the other operations: the reply to this form is what hands it out.
        EXPECT_EQ(ScriptedServer::Keys(reg[0]), (Keys{"QUERY", "PLAYER_ID", "NAME", "COUNTRY"}));
        EXPECT_EQ(ScriptedServer::Value(reg[0], "PLAYER_ID"), "-1");
        EXPECT_EQ(ScriptedServer::Value(reg[0], "NAME"), "Kasia");
        EXPECT_EQ(game.player().PlayerID, 41);
        EXPECT_EQ(game.prefs->GetInt("PLAYER_ID"), 41);
        EXPECT_EQ(game.prefs->GetString(ServerManager::kTokenKey), token);
        // The secret never reaches the developer log.
        for (const auto& line : game.world->log().Lines()) EXPECT_EQ(line.find("cccccccc"), std::string::npos) << line;
    }
    // The next start finds the credentials and does not register again.
    OnlineGame again;
    // A start without registering needs all three values: the id, the token and the name of the
    // server that issued it.
    again.prefs->SetInt("PLAYER_ID", 41);
    again.prefs->SetString(ServerManager::kTokenKey, token);
    again.prefs->SetString(ServerManager::kTokenServerKey, server.Url());
    ServerManager& sm = again.Client(server.Address(), 0);
    ASSERT_TRUE(again.Until([&] { return sm.isPlayerLoged; }));
    // Still the single registration of the first game.
    EXPECT_EQ(server.Forms("REGISTER").size(), 1u);
    // A token kept for another server does not count: registering again.
    again.world.reset();
    OnlineGame moved;
    moved.prefs->SetInt("PLAYER_ID", 41);
    moved.prefs->SetString(ServerManager::kTokenKey, token);
    // Id and token are the same as before and only the server name differs, so that name alone
    // must cause the second registration.
    moved.prefs->SetString(ServerManager::kTokenServerKey, ServerManager::kLocalServerName);
    ServerManager& sm3 = moved.Client(server.Address(), 0);
    ASSERT_TRUE(moved.Until([&] { return sm3.isPlayerLoged; }));
    EXPECT_EQ(server.Forms("REGISTER").size(), 2u);
}

TEST(ServerClient, RegistrationRepliesThatDoNotReadChangeNothing) {
    // In order: a refusal, an empty body, an id without a token, a negative id with a token, and
    // text that is not JSON.
    for (const char* reply : {"ERROR", "", "{\"PLAYER_ID\":41}", "{\"PLAYER_ID\":-3,\"TOKEN\":\"x\"}", "not json"}) {
        ScriptedServer server;
        server.Reply("REGISTER", std::string(reply));
        OnlineGame game;
        ServerManager& sm = game.Client(server.Address(), 0);
        // Keeps the retry far beyond the length of the test, so that one attempt is all that is
        // seen.
        sm.registerRetrySec = 100.0f;
        ASSERT_TRUE(game.Until([&] { return server.Arrived("REGISTER") == 1; })) << reply;
        // Arrival at the server does not mean that the game has read the reply. Without this wait
        // the checks below could pass before the reply had any effect.
        game.Settle();
        EXPECT_FALSE(sm.isPlayerLoged) << reply;
        // Id and token are stored together or not at all. The reply with id 41 and no token must
        // not leave the id behind, or a later start would find half a login.
        EXPECT_FALSE(game.prefs->HasKey("PLAYER_ID")) << reply;
        EXPECT_FALSE(game.prefs->HasKey(ServerManager::kTokenKey)) << reply;
        EXPECT_TRUE(game.world->log().Contains("registration failed")) << reply;
    }
}

TEST(ServerClient, SaveCarriesTheWholeProfileWithItsDefaults) {
    ScriptedServer server;
    OnlineGame game;
    ServerManager& sm = game.Client(server.Address());
    game.prefs->SetString("NAME", "Ann");
    game.prefs->SetInt("COINS", 250);
    game.prefs->SetFloat("TOTAL_FISH_WEIGHT", 3.25f);
    // SaveForm only builds the form, so the contents can be checked without a frame or a reply.
    protocol::Form f = sm.SaveForm();
    Keys keys;
    for (auto& kv : f.fields) keys.push_back(kv.first);
    // Most of these keys were never set in the profile, yet they are all present: an upload is
    // always the full set in a fixed order, not just what changed.
    EXPECT_EQ(keys, (Keys{"QUERY", "PLAYER_ID", "NAME", "COINS", "LEVEL", "AWARDS", "TUTORIAL", "GAME_OLD",
                          "QUEST_COUNTRY_0", "QUEST_COUNTRY_1", "QUEST_COUNTRY_2", "QUEST_COUNTRY_3", "QUEST_COUNTRY_4",
                          "QUEST_COUNTRY_5", "LICENCE", "FLOATS", "BAITS", "REELS", "HOOKS", "LINES", "RODS", "BOATS",
                          "GROUNDBAITS", "SONARS", "NET", "NET_FISHES", "CATAPULT", "TOTAL_FISH", "TOTAL_FISH_WEIGHT",
                          "SHARE", "NO_ADS", "RATE"}));
    Fields fields(f.fields.begin(), f.fields.end());
    EXPECT_EQ(ScriptedServer::Value(fields, "QUERY"), "SAVE");
    EXPECT_EQ(ScriptedServer::Value(fields, "NAME"), "Ann");
    EXPECT_EQ(ScriptedServer::Value(fields, "COINS"), "250");
    EXPECT_EQ(ScriptedServer::Value(fields, "TUTORIAL"), "-1");  // the upload's own defaults
    EXPECT_EQ(ScriptedServer::Value(fields, "GAME_OLD"), "1");
    EXPECT_EQ(ScriptedServer::Value(fields, "QUEST_COUNTRY_3"), "0*0*0*0*0*0;0*0*0*0*0*0");
    EXPECT_EQ(ScriptedServer::Value(fields, "LICENCE"), "1;0;0;0;0;0;0;0;0;0;0;0");
    EXPECT_EQ(ScriptedServer::Value(fields, "RODS"), "0;-1");
    // An empty list is sent as a key with an empty value; the key list above shows that it is not
    // skipped.
    EXPECT_EQ(ScriptedServer::Value(fields, "BOATS"), "");
    EXPECT_EQ(ScriptedServer::Value(fields, "CATAPULT"), "-1");
    EXPECT_EQ(ScriptedServer::Value(fields, "TOTAL_FISH_WEIGHT"), "3.25");
    // A name other players' lists could not show safely is left out.
    game.prefs->SetString("NAME", "a*b;c");
    // '*' and ';' separate fields and rows in the ranking lists. With this name a row such as
    // "3*a*b;c*9*;" would fall apart into "3*a*b" and "c*9*".
    protocol::Form g = sm.SaveForm();
    EXPECT_EQ(ScriptedServer::Value(Fields(g.fields.begin(), g.fields.end()), "NAME"), "");
}

TEST(ServerClient, UploadsAfterAKeptFishAndOnTheMainMenu) {
    ScriptedServer server;
    server.Reply("SAVE", std::string("1\n"));
    OnlineGame game;
    // Empty scenes are enough, because the upload depends on which scene is active and not on what
    // is in it.
    game.world->scenes().Register("MainScene", [](World&) {});
    game.world->scenes().Register("Lake", [](World&) {});
    ServerManager& sm = game.Client(server.Address());
    // The test switches uploading on itself, before the login that sets off the first upload.
    sm.uploadProfile = true;
    ASSERT_TRUE(game.Until([&] { return sm.isPlayerLoged; }));
    ASSERT_TRUE(game.Until([&] { return server.Arrived("SAVE") == 1; }));  // on logging in
    game.world->scenes().LoadScene("Lake");
    game.Frames(3);
    // Leaving the menu must not upload. Settling first gives an unwanted request time to arrive
    // before the count is checked.
    game.Settle();
    EXPECT_EQ(server.Arrived("SAVE"), 1);
    // One fish is added, so the next upload reports TOTAL_FISH as 1, which shows that the form is
    // built after the total changed.
    game.player().AddTotalFish(2.0f);
    ASSERT_TRUE(game.Until([&] { return server.Arrived("SAVE") == 2; }));
    EXPECT_EQ(ScriptedServer::Value(server.Forms("SAVE").back(), "TOTAL_FISH"), "1");
    game.world->scenes().LoadScene("MainScene");
    ASSERT_TRUE(game.Until([&] { return server.Arrived("SAVE") == 3; }));
    // The wait above ends as soon as the third upload arrives; settling and counting again shows
    // that one visit to the menu sends no second one.
    game.Settle();
    EXPECT_EQ(server.Arrived("SAVE"), 3);
}

TEST(ServerClient, NoServerOrABadAddressIsAFailureNotACrash) {
    {
        OnlineGame game;
        ServerManager& sm = game.Client("127.0.0.1:1");  // nothing listens there
        game.Frames(2);
        HttpRequestPtr req = sm.GetCurrentTournament();
        // The failure arrives through the request itself: the call still returns an object, and
        // the error shows only once that has finished.
        ASSERT_TRUE(req);
        // Pumps the HTTP client directly until this request is done, without running game frames.
        ASSERT_TRUE(game.http.PumpUntil(*req));
        EXPECT_TRUE(ServerReply::From(req).transportFailed());
        // A bare host:port is completed with the scheme and the connector's path.
        EXPECT_EQ(sm.url, "http://127.0.0.1:1/Reedwater/connector43.php");
    }
    OnlineGame bad;
    ServerManager& sm2 = bad.Client("not a host");
    bad.Frames(3);
    // An address that cannot be read leaves the URL empty instead of a half-built one, and the log
    // says why. The frames before it show that the game keeps running in that state.
    EXPECT_EQ(sm2.url, "");
    EXPECT_TRUE(bad.world->log().Contains("neither host:port nor an http URL"));
}

}  // namespace
}  // namespace rw::test
