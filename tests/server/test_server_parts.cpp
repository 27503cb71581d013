// The server's building blocks: digest, form reader, number readers, prize
// shares, the ranking board and the catalogue reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "server/FormBody.h"
#include "server/GameServer.h"
#include "server/RankIndex.h"
#include "server/ServerCatalogue.h"
#include "server/SqliteStore.h"
#include "server/TokenHash.h"

#include "TempDir.h"

using namespace rw::server;

TEST(ServerTokenHash, KnownDigests) {
    auto hex = [](std::string_view s) {
        auto d = HashToken(s);
        return ToHex(d.data(), d.size());
    };
    // These are the standard SHA-256 test values, so stored token digests can be checked with
    // other tools. Empty input is a block of nothing but padding.
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block's tail.
    EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes is exactly 15,625 blocks of 64, so the padding has to go into a block of its
    // own.
    EXPECT_EQ(hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_TRUE(ConstantTimeEqual(HashToken("x"), HashToken("x")));
    EXPECT_FALSE(ConstantTimeEqual(HashToken("x"), HashToken("y")));
}

TEST(ServerForm, ReadsCleanFormsOnly) {
    // A plus decodes to a space and %3B to a semicolon, so LIST becomes a list with its separators
    // restored.
    auto f = FormBody::Parse("QUERY=SAVE&NAME=Ann+Lee&LIST=0%3B-1*3%3B5&EMPTY=");
    ASSERT_TRUE(f);
    EXPECT_EQ(*f->Find("NAME"), "Ann Lee");
    EXPECT_EQ(*f->Find("LIST"), "0;-1*3;5");
    EXPECT_EQ(*f->Find("EMPTY"), "");
    // A missing name gives null while an empty value gives a pointer to an empty string, so
    // callers must check before they dereference.
    EXPECT_EQ(f->Find("OTHER"), nullptr);
    // The order of names does not matter, but the set must match: the second call leaves out EMPTY
    // and fails.
    EXPECT_TRUE(f->HasExactly({"LIST", "QUERY", "EMPTY", "NAME"}));
    EXPECT_FALSE(f->HasExactly({"QUERY", "NAME", "LIST"}));

    // One bad pair refuses the whole form. That covers repeated names, stray separators, a missing
    // equals sign or name, broken escapes, and control characters that appear only after decoding.
    for (const char* bad : {"", "A=1&A=2", "A=1&", "&A=1", "A", "=1", "A=%4", "A=%zz", "A=1%0A", "A=%00",
                            "A%3D=1&A%3D=2"})
        EXPECT_FALSE(FormBody::Parse(bad)) << bad;
}

TEST(ServerForm, NumberReaders) {
    // Both bounds are inclusive, so 11 and -2 are the first values outside. The last bad text does
    // not fit 64 bits and must be refused, not wrapped round.
    EXPECT_EQ(ParseInteger("-1", -1, 10), -1);
    EXPECT_EQ(ParseInteger("10", -1, 10), 10);
    for (const char* bad : {"", " 1", "1 ", "+1", "1.0", "11", "-2", "0x1", "99999999999999999999"})
        EXPECT_FALSE(ParseInteger(bad, -1, 10)) << bad;

    struct Case {
        const char* text;
        std::int64_t centi;
    };
    // A dot or a comma may separate the fraction. Ties go to the even hundredth: 0.125 kg is 12.5
    // hundredths and gives 12, 0.135 is 13.5 and gives 14, while 0.1251 is past the tie and gives
    // 13.
    for (auto c : {Case{"1.50", 150}, Case{"1.5", 150}, Case{"1,50", 150}, Case{"2", 200}, Case{"0.125", 12},
                   Case{"0.135", 14}, Case{"0.1251", 13}, Case{"1.4999999", 150}, Case{"0.01", 1}})
        EXPECT_EQ(ParseCentiKg(c.text), c.centi) << c.text;
    // A separator needs digits on both sides and may appear once. Signs, exponents and words that
    // a general float reader would take are refused, and so is a number of seven whole digits.
    for (const char* bad : {"", "-1.5", "1.", ".5", "1.2.3", "1e3", "nan", "inf", " 1", "1,5,0", "1234567"})
        EXPECT_FALSE(ParseCentiKg(bad)) << bad;
    EXPECT_EQ(FormatCentiKg(1250), "12.50");
    // The fraction is padded to two digits; otherwise 5 hundredths would read as 0.5.
    EXPECT_EQ(FormatCentiKg(5), "0.05");
}

TEST(ServerForm, NamesMustBeCleanText) {
    EXPECT_TRUE(IsCleanUtf8("Zażółć"));
    // A tab is valid UTF-8 but still refused, as a control character; letters outside ASCII are
    // fine.
    EXPECT_FALSE(IsCleanUtf8("a\tb"));
    EXPECT_FALSE(IsCleanUtf8("\xc3"));        // cut short
    EXPECT_FALSE(IsCleanUtf8("\xc0\xaf"));    // overlong
    EXPECT_FALSE(IsCleanUtf8("\xed\xa0\x80"));  // surrogate
}

TEST(ServerPrize, SharesTruncateSinglePrecisionProducts) {
    struct Case {
        std::int64_t pool, first, second, third;
    };
    // The shares are 70, 20 and 10 percent, each cut down on its own, so they may not add up to
    // the pool: 15 gives 10.5, 3 and 1.5, paid as 10, 3 and 1, and one coin is left over.
    for (auto c : {Case{1000, 700, 200, 100}, Case{15, 10, 3, 1}, Case{333, 233, 66, 33}, Case{0, 0, 0, 0}}) {
        EXPECT_EQ(PrizeShare(c.pool, 1), c.first) << c.pool;
        EXPECT_EQ(PrizeShare(c.pool, 2), c.second) << c.pool;
        EXPECT_EQ(PrizeShare(c.pool, 3), c.third) << c.pool;
        // Places after the third win nothing.
        EXPECT_EQ(PrizeShare(c.pool, 4), 0);
    }
}

TEST(ServerWeek, TurnsOnMondayMidnightUtc) {
    const std::int64_t monday = 1699833600000;  // 2023-11-13 00:00 UTC
    // The Unix epoch fell on a Thursday, so dividing the time by seven days without a shift would
    // turn the week on Thursdays. The last millisecond of Sunday must still be in the old week.
    EXPECT_EQ(WeekOf(monday), WeekOf(monday + 7 * 86400000LL - 1));
    EXPECT_EQ(WeekOf(monday) - 1, WeekOf(monday - 1));
}

TEST(ServerRankIndex, OrdersByScoreThenByWhoGotThereFirst) {
    RankIndex board;
    // Player 2 leads with 7. Among the fives, player 4 wins on the second score, then player 3,
    // who got there at time 9, stands before player 1 at time 10.
    board.Set(1, {5, 0, 0}, 10);
    board.Set(2, {7, 0, 0}, 11);
    board.Set(3, {5, 0, 0}, 9);   // same score as 1, reached earlier
    board.Set(4, {5, 2, 0}, 12);  // same primary, better secondary
    auto top = board.Top(10);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].player, 2);
    EXPECT_EQ(top[1].player, 4);
    EXPECT_EQ(top[2].player, 3);
    EXPECT_EQ(top[3].player, 1);
    EXPECT_EQ(board.PlaceOf(1), 4);
    // Places count from 1, which leaves 0 to mean that the player is not on the board.
    EXPECT_EQ(board.PlaceOf(99), 0);

    // If time 50 replaced time 9, player 3 would drop behind player 1 to fourth place just for
    // repeating a score.
    board.Set(3, {5, 0, 0}, 50);  // same score again keeps the earlier time
    EXPECT_EQ(board.PlaceOf(3), 3);
    // A better score counts from its own time, and 8 beats player 2's 7 however late it came.
    board.Set(1, {8, 0, 0}, 51);
    EXPECT_EQ(board.PlaceOf(1), 1);
    board.Remove(2);
    EXPECT_EQ(board.Size(), 3u);
    EXPECT_EQ(board.Top(1)[0].player, 1);
}

TEST(ServerCatalogueReader, ReadsLimitsAndRefusesBrokenFiles) {
    std::string error;
    auto cat = ServerCatalogue::FromJsonText(
        R"({"game_fish":[{"Weight":[0.1,2.0],"Reccord":1.2},{"Weight":[1,20.5]}],
            "game_rods":[{},{}],"LicencesPrize":[0,100,200]})",
        &error);
    ASSERT_TRUE(cat) << error;
    ASSERT_EQ(cat->fish.size(), 2u);
    EXPECT_EQ(cat->fish[0].maxCentiKg, 235);  // largest weight + 0.35 kg overshoot
    EXPECT_EQ(cat->fish[1].maxCentiKg, 2085);
    // The key is spelled "Reccord" in the catalogue, and the reader has to match that spelling.
    EXPECT_EQ(cat->fish[0].recordCentiKg, 120);
    // The number of fisheries is the length of LicencesPrize, three entries here.
    EXPECT_EQ(cat->fisheries, 3);
    EXPECT_EQ(cat->itemCounts.at("RODS"), 2);
    // A list the file does not have gets no entry at all, not a zero, so callers must allow for a
    // missing key.
    EXPECT_EQ(cat->itemCounts.count("BAITS"), 0u);

    for (const char* bad : {"", "[]", R"({"LicencesPrize":[0]})", R"({"game_fish":[],"LicencesPrize":[0]})",
                            R"({"game_fish":[{"Weight":[1]}],"LicencesPrize":[0]})",
                            R"({"game_fish":[{"Weight":[1,-2]}],"LicencesPrize":[0]})",
                            R"({"game_fish":[{"Weight":[1,2]}]})"}) {
        // Cleared each round, so the message checked below must come from this input and not from
        // the one before.
        error.clear();
        EXPECT_FALSE(ServerCatalogue::FromJsonText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(ServerCatalogue::Load("/nonexistent/catalogue.json", &error));
    EXPECT_NE(error.find("--content"), std::string::npos);
}

TEST(ServerCatalogueReader, AuthoredCatalogueServes) {
    std::string error;
    // This reads the real catalogue from the source tree, so an edit to that file alone can fail
    // the test.
    auto cat = ServerCatalogue::Load(std::string(RW_SOURCE_DIR) + "/content/catalogue.json", &error);
    ASSERT_TRUE(cat) << error;
    EXPECT_GT(cat->fish.size(), 0u);
    EXPECT_GT(cat->fisheries, 0);
    for (const auto& f : cat->fish) EXPECT_GT(f.maxCentiKg, f.recordCentiKg);  // a record can be beaten
}

namespace rw::server {

// A store in a folder that is not there says what to do about it, and the
// log file of a written store is cut back once it has been copied home.
TEST(ServerStoreFile, MissingFolderSaysHowToFixIt) {
    SqliteStore store;
    std::string error;
    EXPECT_FALSE(store.Open("/tmp/rw-no-such-folder-h17/sub/server.db", &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    // The suggested command must name the folder that would hold the database, not the database
    // file.
    EXPECT_NE(error.find("mkdir -p /tmp/rw-no-such-folder-h17/sub"), std::string::npos) << error;
}

TEST(ServerStoreFile, CheckpointsKeepTheLogSmall) {
    // Declared outside the inner block, so the store is destroyed before the folder object is.
    const rw::test::TempDir folder("rw-store-wal");
    const std::string dir = folder.path();
    {
        SqliteStore store;
        std::string error;
        ASSERT_TRUE(store.Open(dir + "/s.db", &error)) << error;
        std::int64_t largest = 0;
        for (int round = 0; round < 40; ++round) {
            ASSERT_TRUE(store.BeginBatch());
            for (int i = 0; i < 500; ++i) store.InsertPlayer(Digest256{}, std::string(200, 'n'), "PL", round);
            ASSERT_TRUE(store.CommitBatch());
            // The checkpoint follows the commit because SQLite copies only committed pages from
            // the log back into the database.
            store.Checkpoint();
            // Keeping the largest size over all rounds means that a log which grew midway and was
            // cut later still shows.
            largest = std::max(largest, store.WalBytes());
        }
        // 20,000 players of 200-byte names: about 5 MB of log without checkpoints.
        EXPECT_GT(largest, 0);
        EXPECT_LT(largest, 1 << 20);
    }
}

}  // namespace rw::server
