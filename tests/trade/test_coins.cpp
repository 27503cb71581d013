// The coin counter, the add-coins offer, the rate panel and the daily gift
// wheel, over the real profile store and the game's own scenes.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/Image.h"
#include "platform/Random.h"

#include "TradeFixture.h"
#include "platform/ScrollRect.h"
#include "trade/AddCoinPanel.h"
#include "trade/CoinsPanel.h"
#include "trade/Karuzela.h"
#include "trade/RateApp.h"
#include "trade/SpinGifts.h"
#include "trade/scenes/CoinTemplates.h"

namespace rw::test {
namespace {

// The profile's whole stored text, to compare before and after a gift.
std::map<std::string, std::string> Snapshot(PreferenceStore& s) {
    std::map<std::string, std::string> m;
    // Entries are keyed by name and kept as stored text, so two snapshots compare equal whatever
    // order the store lists them in.
    for (auto& e : s.List()) m[e.key] = e.text;
    return m;
}

// The counter covers half of what is missing at each step, rounded down: from 1000 to 1100 it adds
// 50, 25, 12, 6 and 3, and the 4 still missing at 1096 come at once.
TEST(CoinsPanel, CountsUpByHalvesAfterTwoSecondsAndDownAfterAFraction) {
    auto store = MakeMemoryPreferenceStore();
    store->SetInt("COINS", 1000);
    TradeGame g(*store);
    g.Start(GameScenes::kMainScene);
    CoinsPanel* panel = g.world->FindObjectOfType<CoinsPanel>();
    ASSERT_TRUE(panel);
    // Lets the counter settle on the loaded balance, so that the values recorded below come from
    // the gain alone.
    g.Seconds(1.5f);
    ASSERT_EQ(panel->coinsValueText->text, "1000");

    ASSERT_TRUE(g.player().AddSubCoins(100));
    std::vector<std::string> shown{"1000"};
    // Four seconds, one frame at a time. A value is recorded only when it differs from the last
    // one, so the list holds the steps and not how long each was shown.
    for (int i = 0; i < 60 * 4; ++i) {
        g.Frames(1);
        if (shown.back() != panel->coinsValueText->text) shown.push_back(panel->coinsValueText->text);
        // Here i is 110, about 1.85 s after the gain and just short of the wait.
        if (i == 60 * 2 - 10) {
            EXPECT_EQ(shown.size(), 1u) << "counting must wait 2 s";
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1000", "1050", "1075", "1087", "1093", "1096", "1100"}));

    ASSERT_TRUE(g.player().AddSubCoins(-60));
    g.Frames(2);
    GameObject* label = g.world->Find("FlyCoin");
    ASSERT_TRUE(label) << "a -60 label leaves the counter";
    EXPECT_EQ(label->GetComponentInChildren<Text>()->text, "-60");
    // Eleven frames, which with the two above make about 0.22 s since the payment: the old balance
    // must still show. The half second after that has to cover the whole count down.
    g.Seconds(0.18f);
    EXPECT_EQ(panel->coinsValueText->text, "1100");
    g.Seconds(0.5f);
    EXPECT_EQ(panel->coinsValueText->text, "1040");
}

TEST(CoinsPanel, APendingTournamentPrizeIsCreditedOnce) {
    auto store = MakeMemoryPreferenceStore();
    store->SetInt("COINS", 10);
    TradeGame g(*store);
    g.Start(GameScenes::kMainScene);
    // The prize is set on the player while the scene is already running, so the running game has
    // to notice it by itself. The field going back to 0 is what keeps the same prize from being
    // credited again.
    g.player().TournamentPrizeRevard = 300;
    g.Seconds(1.2f);
    EXPECT_EQ(store->GetInt("COINS"), 310);
    EXPECT_EQ(g.player().TournamentPrizeRevard, 0);
}

TEST(AddCoinPanel, TheSponsorCardPaysOnceEvenWhenTheOfferClosesWhileItPlays) {
    auto store = MakeMemoryPreferenceStore();
    store->SetInt("COINS", 5);
    TradeGame g(*store);
    g.Start(GameScenes::kMainScene);
    // A refused purchase opens the offer.
    EXPECT_FALSE(g.player().AddSubCoins(-50));
    g.Frames(2);
    ASSERT_TRUE(g.world->Find("AddCoinPanel"));
    g.Click("WatchButton");
    g.Click("WatchButton");  // a second press while it plays starts nothing
    EXPECT_TRUE(g.world->Find("SponsorCard"));
    // The offer is closed while the card still plays. The reward must not depend on the panel,
    // which is gone 0.6 s later and before the balance is checked.
    g.Click("CloseButton");
    g.Seconds(0.6f);
    EXPECT_FALSE(g.world->Find("AddCoinPanel"));
    g.Seconds(2.0f);
    EXPECT_EQ(store->GetInt("COINS"), 5 + AddCoinPanel::kReward);
    // Three more seconds would bring to light a second payment from the second press.
    g.Seconds(3.0f);
    EXPECT_EQ(store->GetInt("COINS"), 5 + AddCoinPanel::kReward);
    // Closing without watching pays nothing.
    g.player().AddSubCoins(-1000000);
    g.Frames(2);
    g.Click("CloseButton");
    // Waits longer than the paid card needed above, so a late reward would show here.
    g.Seconds(3.0f);
    EXPECT_EQ(store->GetInt("COINS"), 5 + AddCoinPanel::kReward);
}

TEST(RateApp, RatingPaysOnceAndDecliningNothing) {
    auto store = MakeMemoryPreferenceStore();
    store->SetInt("COINS", 1);
    TradeGame g(*store);
    g.Start(GameScenes::kMainScene);
    auto open = [&] {
        GameObject* p = g.world->Instantiate(templates::kRateApp, &g.world->Find("Canvas")->transform());
        // As the last sibling the panel lies over the rest of the canvas, so a click at its
        // button's place reaches it.
        p->transform().SetAsLastSibling();
        g.Frames(40);
    };
    open();
    g.Click("RateButton");
    g.Seconds(2.0f);
    EXPECT_EQ(store->GetInt("COINS"), 1 + RateApp::kReward);
    // The stored RATE flag is what the second opening meets: the panel can be opened and pressed
    // again, but the reward is not added twice.
    EXPECT_EQ(store->GetInt("RATE"), 1);
    EXPECT_EQ(g.device.lastURL(), "market://details?id=com.Pikestone.Fishing");
    open();
    g.Click("RateButton");
    g.Seconds(2.0f);
    EXPECT_EQ(store->GetInt("COINS"), 1 + RateApp::kReward) << "rating again pays nothing";
    EXPECT_FALSE(g.world->Find("RateApp"));
}

// Spins the open wheel with its button until it stops, as a player would.
void SpinAndStop(TradeGame& g) {
    // The button's mode tells when the wheel has stopped: it turns to Collect. The wheel is looked
    // up anew each frame, and after 720 frames (12 s) the helper records a failure but returns, so
    // the caller goes on.
    g.Click("WheelButton");
    for (int i = 0; i < 60 * 12; ++i) {
        g.Frames(1);
        auto* k = g.world->FindObjectOfType<Karuzela>();
        if (k && k->buttonMode == Karuzela::ButtonMode::Collect) return;
    }
    ADD_FAILURE() << "the wheel did not stop";
}

TEST(GiftWheel, AFreshProfileGetsTheWheelInTheMenuAndCollectingGivesExactlyThatSlot) {
    TempDir dir("rw-trade");
    auto store = std::make_unique<SqlitePreferenceStore>(dir.File("profile.db"));
    ASSERT_TRUE(store->persistent());
    TradeGame g(*store);
    g.Start();  // StartScene, which loads the menu
    g.Seconds(1.0f);
    ASSERT_EQ(g.world->scenes().activeScene(), GameScenes::kMainScene);
    ASSERT_TRUE(g.world->Find("WheelFortune")) << "the day's gift waits in the menu";
    // The flag is already stored while the wheel is merely open. It stays 1 until the gift is
    // collected, which is what lets a broken-off spin be offered again.
    EXPECT_EQ(store->GetInt("GIFT_PENDING"), 1);

    SpinAndStop(g);
    auto* k = g.world->FindObjectOfType<Karuzela>();
    ASSERT_TRUE(k);
    // minImgNum names the slot the wheel stopped at. Its kind, id and amount are copied now,
    // before collecting, so the profile is compared with what the player was shown.
    SpinGifts* slot = k->Slot(k->minImgNum);
    ASSERT_TRUE(slot);
    const std::string kind = slot->itemTypeSpin;
    const int id = slot->randomId, amount = slot->amountItem;
    EXPECT_NE(g.TextOf("ResultText").find(slot->GiftCaption()), std::string::npos) << g.TextOf("ResultText");

    // Taken after the spin, so the difference between the two snapshots is the effect of the
    // collecting press alone.
    auto before = Snapshot(*store);
    g.Click("WheelButton");
    auto after = Snapshot(*store);
    EXPECT_EQ(after["GIFT_PENDING"], "0");
    // The keys that are meant to change are checked one by one and then removed from both
    // snapshots; whatever is left has to be identical.
    after.erase("GIFT_PENDING");
    before.erase("GIFT_PENDING");
    if (kind == "Coin") {
        // For coins the drawn sum is in randomId, not in amountItem. A profile without a COINS
        // entry counts as 0.
        EXPECT_EQ(std::stoi(after["COINS"]), std::stoi(before["COINS"].empty() ? "0" : before["COINS"]) + id);
        before.erase("COINS");
        after.erase("COINS");
    } else {
        const std::string key = kind == "Rod" ? "RODS" : kind == "Reel" ? "REELS" : kind == "Line" ? "LINES"
                               : kind == "Float" ? "FLOATS" : kind == "Hook" ? "HOOKS" : kind == "Bait" ? "BAITS"
                               : kind == "Boat" ? "BOATS" : "SONARS";
        // Stacks are stored as id;amount, so one piece of item 3 has to appear as 3;1 in the list
        // of its category.
        EXPECT_NE(after[key].find(std::to_string(id) + ";" + std::to_string(amount)), std::string::npos) << after[key];
        before.erase(key);
        after.erase(key);
    }
    EXPECT_EQ(before, after) << "nothing else changes";
    EXPECT_NE(g.TextOf("NextGiftText").find("Next gift in"), std::string::npos);
    // The same button has three uses in turn: spin, collect and, once the gift is given, close.
    g.Click("WheelButton");
    g.Frames(2);
    EXPECT_FALSE(g.world->Find("WheelFortune"));

    // A second start on the same day: no wheel.
    g.Start();
    // The test's clock has not moved and the store is the same, so this start finds the day's gift
    // already taken.
    g.Seconds(1.0f);
    EXPECT_EQ(g.world->scenes().activeScene(), GameScenes::kMainScene);
    EXPECT_FALSE(g.world->Find("WheelFortune"));
}

TEST(GiftWheel, QuittingMidSpinKeepsTheGiftForTheNextStart) {
    TempDir dir("rw-trade");
    auto store = std::make_unique<SqlitePreferenceStore>(dir.File("profile.db"));
    ASSERT_TRUE(store->persistent());
    TradeGame g(*store);
    g.Start();
    g.Seconds(1.0f);
    ASSERT_TRUE(g.world->Find("WheelFortune"));
    g.Click("WheelButton");
    // Half a second in, the wheel still turns. The new start then drops the whole world without a
    // collecting press, and only the store carries over.
    g.Seconds(0.5f);
    // The player leaves the game while the wheel turns.
    g.Start();
    g.Seconds(1.0f);
    EXPECT_EQ(store->GetInt("GIFT_PENDING"), 1);
    EXPECT_TRUE(g.world->Find("WheelFortune"));
}

TEST(GiftWheel, AFlingSpinsAndPressingWhileItTurnsDoesNothing) {
    auto store = MakeMemoryPreferenceStore();
    TradeGame g(*store);
    g.Start();
    g.Seconds(1.0f);
    ASSERT_TRUE(g.world->Find("WheelFortune"));
    const Vec2 c = g.At("WheelView");
    // A quick drag to the left and let go.
    g.Pointer(c, true);
    // Six moves of 40 pixels, one per frame, make a drag of 240 pixels in a tenth of a second. The
    // release comes at the last place, so the speed has to come from the moves before it.
    for (int i = 1; i <= 6; ++i) g.Pointer(c + Vec2{-40.0f * static_cast<float>(i), 0}, true);
    g.Pointer(c + Vec2{-240, 0}, false);
    auto* k = g.world->FindObjectOfType<Karuzela>();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->buttonMode, Karuzela::ButtonMode::Off);
    // The balance is compared around the press, so a gift paid out early would show.
    const int coins = store->GetInt("COINS");
    g.Click("WheelButton");
    EXPECT_EQ(k->buttonMode, Karuzela::ButtonMode::Off);
    EXPECT_EQ(store->GetInt("COINS"), coins);
    for (int i = 0; i < 60 * 12 && k->buttonMode != Karuzela::ButtonMode::Collect; ++i) g.Frames(1);
    EXPECT_EQ(k->buttonMode, Karuzela::ButtonMode::Collect);
    // Stopping is not collecting: the gift is still pending although the wheel offers it.
    EXPECT_EQ(store->GetInt("GIFT_PENDING"), 1);
}

TEST(GiftWheel, AWheelWithTooFewSlotsIsRefusedAndTheGiftWaits) {
    auto store = MakeMemoryPreferenceStore();
    TradeGame g(*store);
    g.Start(GameScenes::kMainScene);
    g.player().SetGiftPending(1);
    GameObject& root = g.world->CreateObject("ShortWheel", &g.world->Find("Canvas")->transform());
    auto& k = root.AddComponent<Karuzela>();
    for (int i = 0; i < 5; ++i) {
        // The five slots are in place before the first frame runs, so the wheel meets the short
        // list when it starts.
        GameObject& slot = CreateUIObject(*g.world, "S" + std::to_string(i), &root.transform());
        k.img.push_back(&slot.AddComponent<Image>());
        slot.AddComponent<SpinGifts>().index = i;
    }
    g.Frames(3);
    // Refused at its start: the wheel is gone (so `k` with it).
    EXPECT_FALSE(g.world->Find("ShortWheel"));
    EXPECT_EQ(store->GetInt("GIFT_PENDING"), 1);
}

TEST(SpinGifts, DrawsFollowTheTableAndTheCategoryRules) {
    Game game;
    game.Launch();
    // A fixed seed makes the draws, and with them the counts below, the same on each run.
    Random random(11);
    // Each draw uses a slot of its own, so nothing is left over from an earlier one. An empty
    // table falls back to coins.
    auto draw = [&](std::vector<SpinGifts::Gifs> table) {
        GameObject& o = game.world->CreateObject("slot");
        auto& s = o.AddComponent<SpinGifts>();
        s.gifts = std::move(table);
        s.Draw(random);
        return &s;
    };
    int low = 0, high = 0;
    for (int i = 0; i < 400; ++i) {
        SpinGifts* s = draw({});
        ASSERT_EQ(s->itemTypeSpin, "Coin");
        ASSERT_GE(s->randomId, 100);
        ASSERT_LE(s->randomId, 999);
        (s->randomId <= 500 ? low : high)++;
        // One row over the whole interval from 0 to 100 forces the kind, so only the choice of the
        // id is left to chance.
        SpinGifts* rod = draw({{"Rod", {0, 100}}});
        ASSERT_GE(rod->randomId, 1) << "the starter rod is never a gift";
        ASSERT_LT(rod->randomId, static_cast<int>(game.gm->game_rods.size()));
    }
    // An even draw from 100 to 999 would put 401 of 900 values in the low part, fewer than in the
    // high one. More than twice as many low draws shows that small sums are favoured.
    EXPECT_GT(low, high * 2);
    bool boatZero = false;
    // Unlike rod 0, boat 0 is a proper gift. The loop ends at the first one drawn.
    for (int i = 0; i < 200 && !boatZero; ++i) boatZero = draw({{"Boat", {0, 100}}})->randomId == 0;
    EXPECT_TRUE(boatZero);
    // The later row wins where intervals overlap: 45 falls in both.
    int rods = 0;
    for (int i = 0; i < 300; ++i) {
        SpinGifts* s = draw({{"Coin", {0, 50}}, {"Rod", {40, 100}}});
        rods += s->itemTypeSpin == "Rod";
    }
    // With the later row winning, Rod holds 40 to 100, which is about 180 of 300 even draws; the
    // bound of 150 leaves room for chance.
    EXPECT_GT(rods, 300 * 0.5);
    // A kind the wheel cannot give gives nothing, never another item.
    SpinGifts* odd = draw({{"Quest", {0, 100}}});
    EXPECT_FALSE(odd->drawnKnown);
    const auto before = Snapshot(*game.prefs);
    // The refusal is reported by the return value, and the snapshot shows that nothing was stored
    // on the way.
    EXPECT_FALSE(odd->GiveItem(odd->index));
    EXPECT_EQ(Snapshot(*game.prefs), before);
}

}  // namespace
}  // namespace rw::test
