// The fish market over the real profile store: what a fish fetches, the
// order fish are shown in as they are sold, "Sell all", and a sale killed
// at every disk step of a real SQLite file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KillVfs.h"
#include "TradeFixture.h"
#include "platform/Button.h"
#include "platform/TextList.h"
#include "fishing/FishManager.h"
#include "trade/BtFishConfig.h"
#include "trade/InfoPanelMarket.h"
#include "trade/MarketManagerScript.h"
#include "trade/ShopCatalogue.h"
#include "trade/scenes/TradeScenes.h"

namespace rw::test {
namespace {

TEST(MarketPrice, WeightTimesKgValuePlusTheEarlyDaysBonusRoundedDownAtLeastOne) {
    struct Case {
        float kg, value;
        int day, price;
    };
    // 2.35 kg at 10 is 23.5, so 23 without a bonus; days 0 to 4 pay more, days 5, 6 and -1 do not.
    // The bonus grows with the fish: 0.08 kg on day 0 still fetches 1. A weightless fish is raised
    // from 0 to 1, and 12.5 kg at 14 gives 175 exactly.
    const Case cases[] = {
        {2.35f, 10, 2, 27}, {2.35f, 10, 5, 23}, {2.35f, 10, 0, 29}, {2.35f, 10, 1, 29}, {2.35f, 10, 3, 26},
        {2.35f, 10, 4, 25}, {2.35f, 10, 6, 23}, {2.35f, 10, -1, 23}, {0.08f, 10, 0, 1}, {0.0f, 10, 9, 1},
        {12.5f, 14, 9, 175},
    };
    for (const Case& c : cases) EXPECT_EQ(MarketPrice(c.kg, c.value, c.day), c.price) << c.kg << " kg, day " << c.day;
    // The scale grows far more slowly than the weight: from 0.05 kg to 25 kg, 500 times as heavy,
    // the model becomes only four times as large.
    EXPECT_FLOAT_EQ(MarketManagerScript::FishScale(0.05f), 0.015f);
    EXPECT_FLOAT_EQ(MarketManagerScript::FishScale(7.0f), 0.05f);
    EXPECT_FLOAT_EQ(MarketManagerScript::FishScale(25.0f), 0.06f);
}

struct Market {
    // The game holds a reference to the store, so the store is declared first: it is built before
    // the game and destroyed after it.
    std::unique_ptr<PreferenceStore> store = MakeMemoryPreferenceStore();
    TradeGame g{*store};
    MarketManagerScript* market = nullptr;
    InfoPanelMarket* info = nullptr;

    explicit Market(const std::string& fish, int gameOld = 9) {
        store->SetInt("COINS", 100);
        store->SetInt("GAME_OLD", gameOld);
        // The test's clock stands on day 15, so the start sees no new day and GAME_OLD keeps the
        // value given. The default of 9 is past the bonus days. All of this has to be stored
        // before Start, which loads the profile.
        store->SetInt("LAST_DAY_GAME", 15);
        store->SetInt("NET", 5);  // room for anything
        store->SetString("NET_FISHES", fish);
        g.Start(TradeScenes::kMarketScene);
        market = g.world->FindObjectOfType<MarketManagerScript>();
        info = g.world->FindObjectOfType<InfoPanelMarket>(true);
        g.Seconds(1.0f);
    }
    int Price(int fishId, float kg) {
        // Uses the fish's own value and the player's day count, so the expected sums follow the
        // catalogue.
        return MarketPrice(kg, GameManager::Instance()->Fish(fishId)->KgSellValue, g.player().GameOld);
    }
};

TEST(Market, SellingShowsTheFishBeforeAndPaysInOneGo) {
    // The keepnet is stored as id;kg pairs joined by *, in the order they are browsed. Index 1 is
    // therefore fish 2 with 0.75 kg.
    Market m("1;1.5*2;0.75*3;2.25");
    ASSERT_EQ(m.market->currentIndex, 0);
    m.market->RightFishLoad();
    m.g.Seconds(0.8f);
    ASSERT_EQ(m.info->currentIndexTab, 1);
    const int price = m.Price(2, 0.75f);
    EXPECT_EQ(m.info->textFishPrice->text, std::to_string(price));
    m.g.Click("SellButton");
    EXPECT_EQ(m.store->GetInt("COINS"), 100 + price);
    EXPECT_EQ(m.store->GetString("NET_FISHES"), "1;1.5*3;2.25");
    // The stage and the panel change over with a delay; the next press has to wait for it or it
    // would meet the old fish.
    m.g.Seconds(0.8f);
    EXPECT_EQ(m.market->currentIndex, 0) << "the fish before the sold one";
    // Selling the first shows the last.
    m.g.Click("SellButton");
    // Two fish were left and the first was sold, so the last one is now the only one and its index
    // is 0 again.
    EXPECT_EQ(m.store->GetString("NET_FISHES"), "3;2.25");
    m.g.Seconds(0.8f);
    EXPECT_EQ(m.market->currentIndex, 0);
    EXPECT_EQ(m.info->textFishTitle->text, m.g.TextOf("FishTitle"));
    // One fish: Right and Left do nothing; selling it empties the stage.
    m.market->RightFishLoad();
    m.market->LeftFishLoad();
    EXPECT_EQ(m.market->currentIndex, 0);
    m.g.Seconds(0.8f);
    m.g.Click("SellButton");
    m.g.Seconds(0.8f);
    EXPECT_EQ(m.store->GetString("NET_FISHES"), "");
    EXPECT_TRUE(m.g.world->Find("InfoText"));
    EXPECT_FALSE(m.market->currentFishInContainerOne);
    EXPECT_FALSE(m.market->currentFishInContainerTwo);
}

TEST(Market, AFishHeldInTheHandsIsScaledByItsWeight) {
    Market m("10;25.0");
    // Two containers take turns on the stage, and currentFishContainer tells which of them holds
    // the fish on show.
    GameObject* model = m.market->currentFishContainer == 1 ? m.market->currentFishInContainerOne : m.market->currentFishInContainerTwo;
    ASSERT_TRUE(model);
    EXPECT_FLOAT_EQ(model->transform().localScale.x, 0.06f);
}

TEST(Market, SellAllPaysTheTotalItShows) {
    Market m("1;1.5*2;0.75*3;2.25", 2);
    // The total adds prices that were each rounded down on their own; rounding the sum of the
    // three instead could give more. Day 2 brings the bonus into it.
    const int total = m.Price(1, 1.5f) + m.Price(2, 0.75f) + m.Price(3, 2.25f);
    EXPECT_NE(m.g.TextOf("KeepnetTotal").find(std::to_string(total)), std::string::npos) << m.g.TextOf("KeepnetTotal");
    m.g.Click("SellAllButton");
    EXPECT_EQ(m.store->GetInt("COINS"), 100 + total);
    EXPECT_EQ(m.store->GetString("NET_FISHES"), "");
    EXPECT_TRUE(m.g.world->Find("InfoText"));
}

TEST(Market, AnEmptyKeepnetShowsTheMessageOnly) {
    Market m("");
    EXPECT_TRUE(m.g.world->Find("InfoText"));
    EXPECT_FALSE(m.g.world->Find("SellAllButton"));
    for (const char* arrow : {"LeftButton", "RightButton"}) EXPECT_FALSE(m.g.world->Find(arrow)) << "nothing to browse";
    EXPECT_TRUE(m.market->downScrollpanel->GetComponentsInChildren<BtFishConfig>().empty());
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as they are, so the profile can be written back unchanged before
    // each round.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A real SQLite profile, a real child process killed at each disk step of
// a sale: afterwards the fish is in the keepnet or its coins are in the
// balance, never neither and never both.
TEST(MarketKill, AKilledSaleLeavesTheFishOrTheCoins) {
    TempDir dir("rw-trade");
    const std::string file = dir.File("profile.db");
    int price = 0;
    {
        // The store and the game are closed at the end of this block, so the file is complete when
        // its bytes are read below.
        SqlitePreferenceStore s(file);
        Game g(&s);
        g.Launch();
        s.SetInt("COINS", 100);
        // The coins were put into the store behind the player's back; this loads them into the
        // player before the fish are added.
        g.player().GetDataFromPrefs();
        ASSERT_TRUE(g.player().AddFishToNet(3, 0.5f));
        ASSERT_TRUE(g.player().AddFishToNet(5, 0.75f));
        price = MarketPrice(0.75f, g.gm->Fish(5)->KgSellValue, g.player().GameOld);
    }
    const std::string base = ReadAll(file);
    int kills = 0;
    // Each round kills the sale one disk step later, until a round gets through without being
    // killed.
    for (int step = 1; step < 100; ++step) {
        // SQLite would apply a journal or log left by the killed round to the restored file, so
        // these go first.
        for (const char* side : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file + side);
        // The unnamed stream is closed at the end of this statement, so the bytes are written
        // before the child starts.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << base;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed before the store opens its file, so that the store's disk work passes
            // through it.
            KillVfs::Install();
            SqlitePreferenceStore s(file);
            Game g(&s);
            g.Launch();
            GameObject& o = g.world->CreateObject("InfoPanelMarket");
            auto& panel = o.AddComponent<InfoPanelMarket>();
            panel.LoadFishInfo(1);
            // Armed only now: the disk steps of opening and launching are not counted, just those
            // of the sale of the second fish.
            KillVfs::Arm(step);
            // Leaves without running destructors or the test framework's own ending; the exit code
            // carries the sale's result to the parent.
            _exit(panel.SellButton() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Opening the file again lets SQLite recover it, as the next start of the game would.
        SqlitePreferenceStore s(file);
        ASSERT_TRUE(s.persistent()) << s.problem();
        const auto fish = SplitList(s.GetString("NET_FISHES"), '*');
        const int coins = s.GetInt("COINS", 0);
        SCOPED_TRACE("step " + std::to_string(step));
        // A normal exit means the sale needed fewer steps than this round allowed. It must be
        // complete, and there is nothing further to kill.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(fish.size(), 1u);
            EXPECT_EQ(coins, 100 + price);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        const bool fishKept = fish.size() == 2, paid = coins == 100 + price;
        // Exactly one of the two may hold: both true would be a fish paid for and kept, both false
        // a fish lost for nothing.
        EXPECT_TRUE(fishKept != paid) << "fish " << s.GetString("NET_FISHES") << ", coins " << coins;
        EXPECT_TRUE(coins == 100 || paid) << coins;
    }
    EXPECT_GE(kills, 1) << "the sale took no disk step";
}

TEST(FishInfoPanel, WarnsWhileTheLandedFishDoesNotFitTheKeepnet) {
    auto store = MakeMemoryPreferenceStore();
    store->SetInt("NET", 0);                        // holds 5 kg
    store->SetString("NET_FISHES", "1;2.0*2;1.5");  // 3.5 kg kept: 1.5 kg of room
    TradeGame g{*store};
    g.Start("Fishery_Lake_0");
    auto* fish = g.world->FindObjectOfType<FishManager>(true);
    ASSERT_TRUE(fish && fish->FishInfoUI);
    const std::string warning = LanguageManager::Instance()->GetText("NET_EMPTYSPACE");
    // With an empty text the checks for a cleared notice could not be told from those for a shown
    // one.
    ASSERT_FALSE(warning.empty());
    // The panel is switched off for a frame and on again, so each landing opens it afresh with the
    // new weight.
    auto land = [&](float kg) {
        fish->FishInfoUI->SetActive(false);
        g.Frames(1);
        fish->random_fish_id = 1;
        fish->fish_weight = kg;
        fish->FishInfoUI->SetActive(true);
        g.Frames(2);
    };
    land(1.6f);
    EXPECT_EQ(g.TextOf("KeepnetFullNotice"), warning);
    EXPECT_FALSE(g.TextOf("LandedText").empty());
    EXPECT_NE(g.TextOf("LandedWeight").find("1.6"), std::string::npos) << g.TextOf("LandedWeight");
    // Exactly the room that is left still fits: 3.5 + 1.5 = 5.
    land(1.5f);
    EXPECT_EQ(g.TextOf("KeepnetFullNotice"), "");
    // Room made while the fish waits (a fish released from the keepnet) clears it at once.
    land(1.6f);
    // This takes out the 2 kg fish, leaving 1.5 kg kept and 3.5 kg of room for the 1.6 kg one.
    ASSERT_TRUE(g.player().RemoveFishFromNet(0));
    g.Frames(2);
    EXPECT_EQ(g.TextOf("KeepnetFullNotice"), "");
}

}  // namespace
}  // namespace rw::test
