// The protocol end to end, against a real server on 127.0.0.1 and a real
// SQLite file: reply grammar, registration and tokens, refusals that change
// nothing, records, rankings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "ServerHarness.h"

using namespace rw::server;
using namespace rw::server::test;
using nlohmann::json;

namespace {

const char* const kListQueries[] = {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT",
                                    "GET_FISH_WEEKLY_RECORDS", "GET_TOTAL_RECORDS_RANKING"};

// Everything a player can read, to show that a refused request left it all
// as it was.
std::string Everything(TestServer& s, const Player& p) {
    std::string all;
    for (auto q : kListQueries) all += s.Ask(p, q) + "|";
    all += s.Ask(p, "GET_CURRENT_TOURNAMENT") + "|";
    all += s.Ask(p, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", "1"}});
    return all;
}

}  // namespace

TEST(ServerProtocol, ReplyGrammarOfEveryOperation) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann");
    ASSERT_GT(ann.id, 0);
    EXPECT_EQ(ann.token.size(), 64u);

    // A fresh server: empty lists are empty bodies, weekly records name
    // every species with nobody holding it.
    for (auto q : {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_TOTAL_RECORDS_RANKING"})
        EXPECT_EQ(s.Ask(ann, q), "") << q;
    EXPECT_EQ(s.Ask(ann, "GET_FISH_WEEKLY_RECORDS"), "-1*0;-1*1;-1*2;-1*3");

    // Word replies end with a line feed.
    EXPECT_EQ(s.Ask(ann, "SAVE", SaveFields("Ann", 3, 1, 4, "5.5")), "1\n");
    EXPECT_EQ(s.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "2"}, {"FISH_WEIGHT", "7.25"}}), "SET_RECORD\n");

    auto offer = json::parse(s.Ask(ann, "GET_CURRENT_TOURNAMENT"));
    EXPECT_EQ(offer["NOT_AVAILABLE"], 0);
    EXPECT_EQ(offer["ID"], 1);
    EXPECT_EQ(offer["PARTICIPANTS_COUNT"], "0");
    EXPECT_EQ(offer["MAX_PARTICIPANTS"], "3");
    EXPECT_EQ(offer["ENTRY_FEE"], 100);
    EXPECT_EQ(offer["PRIZEPOOL"], 0);
    EXPECT_DOUBLE_EQ(offer["TIME_STARTED"].get<double>(), 3600.0);
    EXPECT_EQ(offer["IS_JOINED"], 0);
    for (auto key : {"LOCATION_ID", "TARGET_ID"}) EXPECT_TRUE(offer[key].is_number_integer()) << key;

    EXPECT_EQ(s.Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    const std::string rule0weight = s.Ask(ann, "ADD_TOURNAMENT_FISH",
                                          {{"TOURNAMENT_ID", "1"}, {"FISH_WEIGHT", "1.50"}, {"FISH_ID", "1"}});
    EXPECT_EQ(rule0weight, "1\n");

    auto standings = json::parse(s.Ask(ann, "GET_TOURNAMENT_STARTED", {{"TOURNAMENT_ID", "1"}}));
    EXPECT_EQ(standings["NOT_AVAILABLE"], 0);
    EXPECT_EQ(standings["1_PLAYER_NAME"], "Ann");
    EXPECT_EQ(standings["2_PLAYER_NAME"], "-1");
    EXPECT_EQ(standings["3_PLAYER_NAME"], "-1");
    EXPECT_EQ(standings["PLAYER_POSITION_COUNT"], 1);
    EXPECT_EQ(standings["IS_JOINED"], 1);
    EXPECT_EQ(standings["PRIZEPOOL"], 100);
    for (auto key : {"1_PLAYER_VALUE", "1_PLAYER_AVATAR", "4_PLAYER_NAME", "PLAYER_TARGET_VALUE",
                     "PARTICIPANTS_COUNT"})
        EXPECT_TRUE(standings[key].is_string()) << key;
    EXPECT_TRUE(standings["1_PLAYER_FISH_ID"].is_number_integer());

    // Form A ends each entry with the (empty) picture field; nothing follows the last.
    EXPECT_EQ(s.Ask(ann, "GET_WORLD_RANKING"), ann.Id() + "*Ann*3*");
    EXPECT_EQ(s.Ask(ann, "GET_FISHES_RANKING"), ann.Id() + "*Ann*4*");
    EXPECT_EQ(s.Ask(ann, "FISHES_WEIGHT"), ann.Id() + "*Ann*5.50*");
    EXPECT_EQ(s.Ask(ann, "GET_TOTAL_RECORDS_RANKING"), ann.Id() + "*Ann*1*");
    // Form B: one entry per species, held ones with name, weight, picture.
    EXPECT_EQ(s.Ask(ann, "GET_FISH_WEEKLY_RECORDS"), "-1*0;-1*1;" + ann.Id() + "*2*Ann*7.25*;-1*3");

    // Objects and lists refuse with the bare word, word operations with a
    // line feed after it.
    Player forged{ann.id, std::string(64, 'a')};
    EXPECT_EQ(s.Ask(forged, "GET_WORLD_RANKING"), "ERROR");
    EXPECT_EQ(s.Ask(forged, "GET_CURRENT_TOURNAMENT"), "ERROR");
    EXPECT_EQ(s.Ask(forged, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "ERROR\n");

    EXPECT_EQ(s.PostRaw("QUERY=GET_WORLD_RANKING", "/other.php"), "<status 404>");
    EXPECT_EQ(s.PostRaw("", "/Reedwater/connector43.php/x"), "<status 404>");
}

TEST(ServerProtocol, RegistrationHandsOutDistinctSecrets) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player a = s.Register("Ann"), b = s.Register("Bob");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.token, b.token);
    // One's token does not open the other's account; a fresh profile's -1
    // has no account at all.
    EXPECT_EQ(s.Ask({a.id, b.token}, "GET_WORLD_RANKING"), "ERROR");
    EXPECT_EQ(s.Ask({-1, ""}, "GET_WORLD_RANKING"), "ERROR");
    EXPECT_EQ(s.Ask({-1, a.token}, "GET_WORLD_RANKING"), "ERROR");
    // Bad names are refused at the door: separators would break the lists.
    for (const std::string& bad :
         std::vector<std::string>{"A*B", "A;B", "<color=red>x", "A\tB", "-1", std::string(33, 'x')})
        EXPECT_EQ(s.Post({{"QUERY", "REGISTER"}, {"PLAYER_ID", "-1"}, {"NAME", bad}, {"COUNTRY", ""}}), "ERROR")
            << bad;
    s.Stop();
    // The token reached neither the log nor the store in the clear.
    for (const auto& line : s.log) EXPECT_EQ(line.find(a.token), std::string::npos) << line;
    std::ifstream db(s.options.dbPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(db)), {});
    std::ifstream wal(s.options.dbPath + "-wal", std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(wal), {});
    EXPECT_EQ(bytes.find(a.token), std::string::npos);
}

TEST(ServerProtocol, RefusedRequestsChangeNothing) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann");
    ASSERT_EQ(s.Ask(ann, "JOIN_TOURNAMENT", {{"TOURNAMENT_ID", "1"}}), "1\n");
    ASSERT_EQ(s.Ask(ann, "SAVE", SaveFields("Ann", 2, 0, 1, "1.5")), "1\n");
    const std::string before = Everything(s, ann);

    const Player forged{ann.id, std::string(64, '0')};
    auto fish = [](const char* id, const char* w) {
        return Fields{{"TOURNAMENT_ID", "1"}, {"FISH_WEIGHT", w}, {"FISH_ID", id}};
    };
    // Perch: largest weight 2.0 kg, so at most 2.35 kg can be hooked.
    EXPECT_EQ(s.Ask(forged, "ADD_TOURNAMENT_FISH", fish("1", "1.00")), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", fish("1", "2.36")), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "2.36"}}), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", fish("1", "0.00")), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", fish("4", "1.00")), "ERROR\n");  // no such species
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", fish("1", "1.0x")), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", fish("-0", "-1.00")), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", "2"}, {"FISH_WEIGHT", "1.00"}, {"FISH_ID", "1"}}),
              "ERROR\n");  // not the running tournament
    EXPECT_EQ(s.Ask(ann, "ADD_TOURNAMENT_FISH", {{"TOURNAMENT_ID", "1"}, {"FISH_WEIGHT", "1.00"}}), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "CHECK_FISH_RECORD", {{"FISH_ID", "1"}, {"FISH_WEIGHT", "1.0"}, {"EXTRA", "1"}}), "ERROR\n");
    EXPECT_EQ(s.Ask(ann, "SAVE", SaveFields("Ann", 0, 0, 1, "1.5")), "ERROR\n");  // level 0
    {
        Fields f = SaveFields("Ann", 9, 0, 1, "1");
        for (auto& [k, v] : f)
            if (k == "RODS") v = "0;-1*7;1";  // rod 7 is not in the catalogue
        EXPECT_EQ(s.Ask(ann, "SAVE", f), "ERROR\n");
    }
    // Repeated keys, a key without value, a broken escape, a huge body.
    const std::string auth = "&TOKEN=" + ann.token;
    EXPECT_EQ(s.PostRaw("QUERY=CHECK_FISH_RECORD&PLAYER_ID=" + ann.Id() + "&FISH_ID=1&FISH_ID=2&FISH_WEIGHT=1.5" +
                        auth),
              "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=GET_WORLD_RANKING&PLAYER_ID=" + ann.Id() + "&PLAYER_ID=" + ann.Id() + auth), "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=GET_WORLD_RANKING&PLAYER_ID" + auth), "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=GET_WORLD_RANKING&PLAYER_ID=%G1" + auth), "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=NOT_AN_OPERATION&PLAYER_ID=" + ann.Id() + auth), "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=SAVE&PLAYER_ID=" + ann.Id() + "&NAME=" + std::string(20000, 'x') + auth), "ERROR");
    EXPECT_EQ(s.PostRaw("QUERY=SAVE&PLAYER_ID=" + ann.Id() + "&NAME=" + std::string(20000, 'x') + auth, kEndpointPath,
                        "text/plain"),
              "ERROR");

    EXPECT_EQ(Everything(s, ann), before);
    // The file agrees: no fish were counted.
    EXPECT_EQ(s.game->Snapshot().tournamentFish, 0);
}

TEST(ServerProtocol, RecordChecksAgainstSpeciesOwnAndWeeklyBests) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann"), bob = s.Register("Bob");
    auto check = [&](const Player& p, const char* fish, const char* w) {
        std::string r = s.Ask(p, "CHECK_FISH_RECORD", {{"FISH_ID", fish}, {"FISH_WEIGHT", w}});
        s.Advance(1);
        return r;
    };
    EXPECT_EQ(check(ann, "1", "1.5"), "SET_RECORD\n");        // first of the species
    EXPECT_EQ(check(bob, "1", "1.4"), "NO_RECORD\n");         // Bob's first, below Ann's
    EXPECT_EQ(check(bob, "1", "1.45"), "REACH_OWN_RECORD\n");  // beats his own best only
    EXPECT_EQ(check(bob, "1", "1.5"), "REACH_OWN_RECORD\n");  // equals Ann's: not beaten
    EXPECT_EQ(check(bob, "1", "1.5"), "NO_RECORD\n");         // nor is his own
    EXPECT_EQ(check(bob, "1", "1.6"), "REACH_RECORD\n");
    EXPECT_EQ(check(ann, "1", "1.55"), "REACH_OWN_RECORD\n");
    EXPECT_EQ(check(ann, "3", "20.85"), "SET_RECORD\n");       // heaviest carp that can be hooked
    EXPECT_EQ(check(ann, "0", "1,2"), "SET_RECORD\n");         // comma decimal mark

    // Ann set three, Bob one; weekly holders by species.
    EXPECT_EQ(s.Ask(ann, "GET_TOTAL_RECORDS_RANKING"), ann.Id() + "*Ann*3*;" + bob.Id() + "*Bob*1*");
    EXPECT_EQ(s.Ask(ann, "GET_FISH_WEEKLY_RECORDS"),
              ann.Id() + "*0*Ann*1.20*;" + bob.Id() + "*1*Bob*1.60*;-1*2;" + ann.Id() + "*3*Ann*20.85*");

    // Next week the weekly list starts empty while all-time records stay.
    s.Advance(7 * 86400);
    EXPECT_EQ(s.Ask(ann, "GET_FISH_WEEKLY_RECORDS"), "-1*0;-1*1;-1*2;-1*3");
    EXPECT_EQ(check(ann, "1", "1.1"), "NO_RECORD\n");
    EXPECT_EQ(s.Ask(ann, "GET_FISH_WEEKLY_RECORDS"), "-1*0;" + ann.Id() + "*1*Ann*1.10*;-1*2;-1*3");
}

// An upload's figures are weighed against what play can produce: a figure
// that fails keeps its accepted value (the log names it), the rest applies.
TEST(ServerProtocol, ImpossibleUploadFiguresKeepTheirAcceptedValues) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player ann = s.Register("Ann"), bob = s.Register("Bob");
    s.Advance(600);  // ten minutes of play
    ASSERT_EQ(s.Ask(ann, "SAVE", SaveFields("Ann", 3, 0, 20, "15.5")), "1\n");
    ASSERT_EQ(s.Ask(bob, "SAVE", SaveFields("Bob", 2, 0, 5, "4")), "1\n");
    const std::string world = s.Ask(ann, "GET_WORLD_RANKING"), fishes = s.Ask(ann, "GET_FISHES_RANKING"),
                      weight = s.Ask(ann, "FISHES_WEIGHT");
    EXPECT_EQ(world, ann.Id() + "*Ann*3*;" + bob.Id() + "*Bob*2*");

    struct Case {
        const char* what;
        Fields save;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a level no quests give", SaveFields("Ann", 1000000, 0, 20, "15.5"), "refused LEVEL 1000000"},
        {"a level going down", SaveFields("Ann", 2, 0, 20, "15.5"), "refused LEVEL 2"},
        {"awards without a win", SaveFields("Ann", 3, 4, 20, "15.5"), "refused AWARDS 4"},
        {"more fish than the time allows", SaveFields("Ann", 3, 0, 2147483647, "15.5"), "refused TOTAL_FISH 2147483647"},
        {"fewer fish than accepted", SaveFields("Ann", 3, 0, 19, "15.5"), "refused TOTAL_FISH 19"},
        {"30 kg more without a fish more", SaveFields("Ann", 3, 0, 20, "45.5"), "refused TOTAL_FISH_WEIGHT 45.50"},
        {"a name with a separator", SaveFields("A*nn", 3, 0, 20, "15.5"), "refused NAME"},
        {"a right-to-left override", SaveFields("Ann\xE2\x80\xAEx", 3, 0, 20, "15.5"), "refused NAME"},
    };
    for (const auto& c : cases) {
        const std::size_t logged = s.log.size();
        EXPECT_EQ(s.Ask(ann, "SAVE", c.save), "1\n") << c.what;  // the rest of the upload applies
        EXPECT_EQ(s.Ask(ann, "GET_WORLD_RANKING"), world) << c.what;
        EXPECT_EQ(s.Ask(ann, "GET_FISHES_RANKING"), fishes) << c.what;
        EXPECT_EQ(s.Ask(ann, "FISHES_WEIGHT"), weight) << c.what;
        bool named = false;
        for (std::size_t i = logged; i < s.log.size(); ++i)
            named = named || s.log[i].find(c.logged) != std::string::npos;
        EXPECT_TRUE(named) << c.what;
    }
    // One refused figure does not hold back the others.
    s.Advance(60);
    ASSERT_EQ(s.Ask(ann, "SAVE", SaveFields("  Annie ", 4, 0, 9999, "16")), "1\n");
    EXPECT_EQ(s.Ask(ann, "GET_WORLD_RANKING"), ann.Id() + "*Annie*4*;" + bob.Id() + "*Bob*2*");
    EXPECT_EQ(s.Ask(ann, "GET_FISHES_RANKING"), fishes.substr(0, fishes.find("Ann")) + "Annie*20*;" + bob.Id() + "*Bob*5*");
}

TEST(ServerProtocol, RankingsOrderAndTies) {
    TestServer s;
    ASSERT_TRUE(s.Start());
    Player a = s.Register("Ann"), b = s.Register("Bob"), c = s.Register("Cid"), d = s.Register("Dot");
    s.Advance(3600);  // an hour of play before the first uploads
    auto save = [&](const Player& p, const char* name, int level, int awards, int fish, const char* weight) {
        ASSERT_EQ(s.Ask(p, "SAVE", SaveFields(name, level, awards, fish, weight)), "1\n");
    };
    save(a, "Ann", 5, 0, 10, "12.5");
    save(b, "Bob", 5, 0, 10, "3");
    save(c, "Cid", 7, 0, 3, "12.5");
    save(d, "Dot", 5, 0, 12, "12.5");
    // Level, then awards (none won here), then total weight; Ann and Dot tie
    // on all three and Ann uploaded first.
    EXPECT_EQ(s.Ask(a, "GET_WORLD_RANKING"),
              c.Id() + "*Cid*7*;" + a.Id() + "*Ann*5*;" + d.Id() + "*Dot*5*;" + b.Id() + "*Bob*5*");
    EXPECT_EQ(s.Ask(a, "GET_FISHES_RANKING"),
              d.Id() + "*Dot*12*;" + a.Id() + "*Ann*10*;" + b.Id() + "*Bob*10*;" + c.Id() + "*Cid*3*");
    EXPECT_EQ(s.Ask(a, "FISHES_WEIGHT"),
              a.Id() + "*Ann*12.50*;" + c.Id() + "*Cid*12.50*;" + d.Id() + "*Dot*12.50*;" + b.Id() + "*Bob*3.00*");
    // Uploading the same totals again keeps Ann's place; a change of name
    // shows at once.
    save(a, "Anna", 5, 0, 10, "12.5");
    EXPECT_EQ(s.Ask(a, "FISHES_WEIGHT").substr(0, a.Id().size() + 6), a.Id() + "*Anna*");
    // Only the top 100 are listed.
    for (int i = 0; i < 105; ++i) {
        Player p = s.Register("Pl" + std::to_string(i));
        s.Ask(p, "SAVE", SaveFields("Pl" + std::to_string(i), 9, 0, 1, "1"));
    }
    const std::string world = s.Ask(a, "GET_WORLD_RANKING");
    EXPECT_EQ(std::count(world.begin(), world.end(), ';'), 99);  // 100 entries
    EXPECT_EQ(world.back(), '*');
}

TEST(ServerProtocol, RateLimitPerPlayer) {
    TestServer s;
    s.options.ratePerSecond = 2;
    s.options.rateBurst = 3;
    ASSERT_TRUE(s.Start());
    Player a = s.Register("Ann"), b = s.Register("Bob");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Ask(a, "GET_WORLD_RANKING"), "");
    EXPECT_EQ(s.Ask(a, "GET_WORLD_RANKING"), "<status 429>");
    EXPECT_EQ(s.Ask(b, "GET_WORLD_RANKING"), "");  // others are not held back
    s.Advance(0.5);                                  // one request's worth refilled
    EXPECT_EQ(s.Ask(a, "GET_WORLD_RANKING"), "");
    EXPECT_EQ(s.Ask(a, "GET_WORLD_RANKING"), "<status 429>");
}

TEST(ServerProtocol, RegistrationLimitPerAddress) {
    TestServer s;
    s.options.registerPerMinute = 1;  // a burst of 2
    ASSERT_TRUE(s.Start());
    EXPECT_GT(s.Register("Ann").id, 0);
    EXPECT_GT(s.Register("Bob").id, 0);
    EXPECT_EQ(s.Register("Cid").id, 0);
    s.Advance(60);
    EXPECT_GT(s.Register("Cid").id, 0);
}
