// Reading the server's replies, the prize shares, the countdown and the
// endpoint setting: the pure rules the online screens stand on.
#include <gtest/gtest.h>

#include "online/ServerManager.h"
#include "online/ServerReply.h"
#include "online/TournamentReplies.h"

namespace rw {
namespace {

// A line feed before the word, after it or on both sides must not change what Word() returns. The
// server ends its short answers with one, so without the stripping a comparison with "1" or
// "ERROR" would miss.
TEST(Replies, WordsLoseTheirLineFeeds) {
    ServerReply r;
    r.kind = ServerReply::Kind::Body;
    for (const char* body : {"1\n", "1", "\n1\n"}) {
        r.body = body;
        EXPECT_EQ(r.Word(), "1") << body;
    }
    r.body = "REACH_RECORD\n";
    EXPECT_EQ(r.Word(), "REACH_RECORD");
    r.body = "ERROR\n";
    EXPECT_TRUE(r.IsError());
    // A null response becomes a Transport reply, so a call without a response stays distinct from
    // one that came back with a body.
    EXPECT_EQ(ServerReply::From(nullptr).kind, ServerReply::Kind::Transport);
}

TEST(Replies, RankingListFormA) {
    std::string why;
    // Form A reads id, name, score and avatar, split by "*". The star after 340 opens a fourth
    // field with nothing in it, which is why avatarUrl is empty rather than the row being refused.
    auto list = ParseRankingList("12*Ann*340*;7*Bob*295*", RankingForm::A, &why);
    ASSERT_TRUE(list) << why;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].playerId, 12);
    EXPECT_EQ((*list)[0].name, "Ann");
    EXPECT_EQ((*list)[0].score, "340");
    EXPECT_EQ((*list)[0].avatarUrl, "");
    EXPECT_EQ((*list)[1].playerId, 7);
    EXPECT_EQ((*list)[1].score, "295");

    // A trailing ";" leaves an empty last entry, which is no row; the lone
    // ";" is an empty list.
    auto trailing = ParseRankingList("12*Ann*340*http://x/a.png;", RankingForm::A, &why);
    ASSERT_TRUE(trailing);
    ASSERT_EQ(trailing->size(), 1u);
    EXPECT_EQ((*trailing)[0].avatarUrl, "http://x/a.png");
    auto none = ParseRankingList(";", RankingForm::A, &why);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// One bad row refuses the whole list. In "12*Ann*340*;x*Bob*1*" the first row reads well, yet the
// result is empty, so a caller never shows half a ranking.
TEST(Replies, RankingListsThatDoNotReadFailWhole) {
    struct Case {
        const char* body;
        RankingForm form;
    };
    const Case cases[] = {
        {"", RankingForm::A},                      // empty body
        {"ERROR", RankingForm::A},                 // refusal
        {"ERROR\n", RankingForm::B},
        {"12*Ann*340*;x*Bob*1*", RankingForm::A},  // id not a number
        {"12*Ann;", RankingForm::A},               // too few fields
        {"12*Ann*3*u*extra", RankingForm::A},      // too many
        {"12*Ann*heavy*", RankingForm::AWeight},   // score not a weight
        {"5*4*Ann*", RankingForm::B},              // holder without weight
        {"5*x*Ann*1.5*", RankingForm::B},          // fish id not a number
        {"<html>oops</html>", RankingForm::A},
    };
    for (const Case& c : cases) {
        // The reason starts empty for each case, so text left by an earlier case cannot pass for
        // this one's message.
        std::string why;
        EXPECT_FALSE(ParseRankingList(c.body, c.form, &why)) << c.body;
        EXPECT_FALSE(why.empty()) << c.body;
    }
}

TEST(Replies, WeeklyRecordsAndBothWeightMarks) {
    std::string why;
    // Form B puts the fish id second: player, fish, name, weight, avatar. The entry "-1*4" stops
    // after two fields and still reads, as fish 4 with player -1, whereas a real holder without a
    // weight is refused.
    auto list = ParseRankingList("-1*4;9*2*Ann*3.25*;9*3*Ann*1,5*http://p/a.png;", RankingForm::B, &why);
    ASSERT_TRUE(list) << why;
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].playerId, -1);
    EXPECT_EQ((*list)[0].fishId, 4);
    EXPECT_FLOAT_EQ((*list)[1].weight, 3.25f);
    EXPECT_FLOAT_EQ((*list)[2].weight, 1.5f);  // a comma as older profiles wrote it
    EXPECT_EQ((*list)[2].avatarUrl, "http://p/a.png");
    // AWeight keeps the field order of form A but also reads the third field as a number into
    // weight.
    auto weights = ParseRankingList("3*Ann*12.5*", RankingForm::AWeight, &why);
    ASSERT_TRUE(weights);
    EXPECT_FLOAT_EQ((*weights)[0].weight, 12.5f);
}

// Parse wants a JSON object whose NOT_AVAILABLE reads as a number; an array, an object without the
// key and the value "yes" all fail. The getters then take a number either bare or in quotes, such
// as ID 12 and N "7".
TEST(Replies, ObjectsNeedNotAvailableAndReadNumbersEitherWay) {
    std::string why;
    for (const char* bad : {"", "ERROR", "ERROR\n", "[1,2]", "{\"ID\":3}", "{\"NOT_AVAILABLE\":\"yes\"}", "{bad json"}) {
        EXPECT_FALSE(ServerObject::Parse(bad, &why)) << bad;
    }
    auto o = ServerObject::Parse(R"({"NOT_AVAILABLE":"0","ID":12,"TIME":"3725.5","N":"7"})", &why);
    ASSERT_TRUE(o) << why;
    EXPECT_FALSE(o->notAvailable());
    int id = 0, n = 0;
    float t = 0;
    EXPECT_TRUE(o->Int("ID", id));
    EXPECT_TRUE(o->Int("N", n));
    EXPECT_TRUE(o->Float("TIME", t));
    EXPECT_EQ(id, 12);
    EXPECT_EQ(n, 7);
    EXPECT_FLOAT_EQ(t, 3725.5f);
    EXPECT_EQ(o->Value("ID"), "12");
    // A missing key makes the getter return false, which is how a caller tells an absent value
    // from a zero.
    EXPECT_FALSE(o->Int("MISSING", id));
}

TEST(Replies, StandingsMustCarryWhatTheRunReads) {
    std::string why;
    // The reply carries places 1 to 3 and no keys for a fourth. The reader still fills places[3],
    // with the name "-1" that marks an empty place.
    const char* full = R"({"NOT_AVAILABLE":0,"TIME_STARTED":100.5,"PRIZEPOOL":1000,"TARGET_ID":1,
        "1_PLAYER_NAME":"Ann","1_PLAYER_VALUE":"3.40","1_PLAYER_AVATAR":"","1_PLAYER_FISH_ID":2,
        "2_PLAYER_NAME":"-1","2_PLAYER_VALUE":"0","2_PLAYER_AVATAR":"","2_PLAYER_FISH_ID":0,
        "3_PLAYER_NAME":"-1","3_PLAYER_VALUE":"0","3_PLAYER_AVATAR":"","3_PLAYER_FISH_ID":0,
        "PLAYER_TARGET_VALUE":"0","PLAYER_POSITION_COUNT":0,"PARTICIPANTS_COUNT":"2","IS_JOINED":1})";
    auto o = ServerObject::Parse(full, &why);
    ASSERT_TRUE(o) << why;
    auto s = ReadTournamentStandings(*o, &why);
    ASSERT_TRUE(s) << why;
    EXPECT_FLOAT_EQ(s->places[0].weight, 3.4f);
    EXPECT_EQ(s->places[3].name, "-1");  // no own entry sent
    // A weight rule with a place whose value is no weight does not read.
    std::string broken = full;
    // The six characters replaced are 3.40 with its quotes. The text stays valid JSON, so Parse
    // succeeds and the refusal comes from ReadTournamentStandings.
    broken.replace(broken.find("\"3.40\""), 6, "\"lots\"");
    o = ServerObject::Parse(broken, &why);
    ASSERT_TRUE(o);
    EXPECT_FALSE(ReadTournamentStandings(*o, &why));
    EXPECT_NE(why.find("1_PLAYER_VALUE"), std::string::npos);
}

// The shares are 70, 20 and 10 percent, each rounded down on its own. A pool of 15 gives 10.5, 3
// and 1.5, paid as 10, 3 and 1, so the shares may add up to less than the pool.
TEST(TournamentRules, PrizeShares) {
    struct Case {
        int pool, first, second, third;
    };
    for (const Case c : {Case{1000, 700, 200, 100}, Case{15, 10, 3, 1}, Case{333, 233, 66, 33}, Case{0, 0, 0, 0}}) {
        EXPECT_EQ(PrizeShare(c.pool, 1), c.first) << c.pool;
        EXPECT_EQ(PrizeShare(c.pool, 2), c.second) << c.pool;
        EXPECT_EQ(PrizeShare(c.pool, 3), c.third) << c.pool;
        // Places outside 1 to 3 earn nothing, and that includes place 0.
        EXPECT_EQ(PrizeShare(c.pool, 4), 0);
        EXPECT_EQ(PrizeShare(c.pool, 0), 0);
    }
}

TEST(TournamentRules, CountdownTexts) {
    struct Case {
        float seconds;
        const char* text;
        bool red;
    };
    // The fraction is dropped before the split: 3725 s is 1 hour, 2 minutes and 5 seconds. For
    // 90000 s, taking off a day of 86400 leaves 3600, hence 1:00:00.
    const Case cases[] = {
        {3725.5f, "1:02:05", false},
        {59.5f, "0:00:59", true},
        {3605.5f, "1:00:05", true},    // minutes field 0 although an hour is left
        {90000.5f, "1:00:00", true},   // the day is dropped
        {-3.0f, "0:00:00", true},
        {1e30f, "1:46:40", false},     // an absurd reply is clamped, never converted out of range
    };
    for (const Case& c : cases) {
        bool red = false;
        EXPECT_EQ(CountdownText(c.seconds, &red), c.text) << c.seconds;
        EXPECT_EQ(red, c.red) << c.seconds;
    }
}

TEST(ServerSettings, AddressesBecomeEndpoints) {
    struct Case {
        const char* address;
        const char* url;
    };
    const Case cases[] = {
        {"127.0.0.1:8043", "http://127.0.0.1:8043/Reedwater/connector43.php"},
        {" games.example.org ", "http://games.example.org/Reedwater/connector43.php"},
        {"https://games.example.org", "https://games.example.org/Reedwater/connector43.php"},
        {"https://games.example.org/", "https://games.example.org/Reedwater/connector43.php"},
        {"http://h:1/other/path.php", "http://h:1/other/path.php"},
        {"", ""},
        {"ftp://h/x", ""},
        {"host name", ""},
        {"h;rm -rf", ""},
        {"http://user@h/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerManager::EndpointFromAddress(c.address), c.url) << c.address;
}

TEST(ServerSettings, WeightTexts) {
    EXPECT_EQ(ServerManager::WeightDefaultText(1.5f), "1.5");
    EXPECT_EQ(ServerManager::WeightF2(1.5f), "1.50");
    EXPECT_EQ(ServerManager::WeightDefaultText(0.1f), "0.1");
    // The float nearest to 12.345 lies just above it, at about 12.3450003, so two decimals give
    // 12.35.
    EXPECT_EQ(ServerManager::WeightF2(12.345f), "12.35");
}

}  // namespace
}  // namespace rw
