// The player's chosen name: what the rule lets through, what is stored,
// and that the first start asks once whether the player answers or skips.

#include <gtest/gtest.h>

#include "core/GameFixture.h"
#include "flow/PlayerName.h"
#include "online/ServerManager.h"

namespace rw {
namespace {

TEST(PlayerName, TheRuleTrimsAndRefuses) {
    struct Case {
        const char* typed;
        const char* stored;  // empty: refused
    } cases[] = {
        {"  Zofia  ", "Zofia"},
        {"Jo", ""},                                // too short
        {"Abcdefghijklmnopqrstu", ""},             // 21
        {"Ann\xE2\x80\xAE" "a", ""},               // a right-to-left override
        {"Tab\there", ""},                         // a control inside
        {"Pike;King", ""},                         // a list separator of the wire
        {"<b>Big</b>", ""},
        {"\xC5\xBB" "aneta", "\xC5\xBB" "aneta"},  // Żaneta
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerName::Clean(c.typed), c.stored) << c.typed;
}

TEST(PlayerName, ChoosingStoresTheNameAndAsksNoMore) {
    {
    test::Game game;
    game.Launch();
    World& w = *game.world;
    EXPECT_EQ(PlayerName::Current(w), "Angler");
    EXPECT_TRUE(PlayerName::ShouldAsk(w));
    EXPECT_FALSE(PlayerName::Choose(w, "ab"));
    EXPECT_EQ(game.prefs->GetString("NAME", "(none)"), "(none)");  // a refusal changes nothing
    EXPECT_TRUE(PlayerName::ShouldAsk(w));
    ASSERT_TRUE(PlayerName::Choose(w, " Marek "));
    EXPECT_EQ(game.prefs->GetString("NAME", ""), "Marek");
    EXPECT_EQ(game.prefs->GetInt(ServerManager::kNameChosenKey, 0), 1);
    EXPECT_EQ(game.player().Name, "Marek");
    EXPECT_FALSE(PlayerName::ShouldAsk(w));
    }

    test::Game skipped;
    skipped.Launch();
    PlayerName::MarkAsked(*skipped.world);  // "Skip": the default stays, the question does not come back
    EXPECT_FALSE(PlayerName::ShouldAsk(*skipped.world));
    EXPECT_EQ(PlayerName::Current(*skipped.world), "Angler");
}

}  // namespace
}  // namespace rw
