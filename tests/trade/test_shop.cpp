// The shop over the real catalogue and profile store: prices on each play
// day, purchases and sales with their exact effect on the profile,
// browsing and swiping through the scene's own controls.

#include <gtest/gtest.h>

#include <string>

#include "TradeFixture.h"
#include "trade/BTconfig.h"
#include "trade/InfoPanelShop.h"
#include "trade/ShopCatalogue.h"
#include "trade/ShopManagerScript.h"
#include "trade/scenes/TradeScenes.h"
#include "waters/ActiveEqupment.h"

namespace rw::test {
namespace {

struct Shop {
    std::unique_ptr<PreferenceStore> store = MakeMemoryPreferenceStore();
    TradeGame g{*store};
    ShopManagerScript* shop = nullptr;
    InfoPanelShop* info = nullptr;

    explicit Shop(int coins, int gameOld = 9) {
        // The profile is filled before Start, which reads it; a value stored later would not reach
        // the running player by itself.
        store->SetInt("COINS", coins);
        store->SetInt("GAME_OLD", gameOld);
        store->SetInt("LAST_DAY_GAME", 15);  // the same day: no gift, no new day
        g.Start(TradeScenes::kShopScene);
        shop = g.world->FindObjectOfType<ShopManagerScript>();
        info = g.world->FindObjectOfType<InfoPanelShop>(true);
        g.Seconds(1.0f);
    }
    // Shows an item as a press on its list button would, and waits for the panel.
    void ShowItem(const std::string& type, int id) {
        shop->ClickInButtonOnScroll(type, id);
        g.Seconds(0.9f);  // refilled after 0.5 s, then slid in
    }
    void Category(const std::string& type) {
        // Changing the category rebuilds the list after a delay, so a test goes on only when the
        // new buttons are there.
        shop->ChangeDownPanel(type);
        g.Seconds(0.7f);
    }
    void View(const char* which) {
        shop->GeneralCategory(which);
        g.Seconds(0.7f);
    }
    PlayerData& p() { return g.player(); }
    // The price is read as the text on the panel, which is a single space when there is nothing to
    // sell.
    std::string Price() { return info->textItemPrice->text; }
};

TEST(ShopPrices, EveryItemOnEveryPlayDayCostsTheCatalogueTimesTheDaysOffer) {
    for (int day : {0, 1, 2, 3, 4, 5, 6}) {
        // Each day needs a shop of its own, because the day count is read from the profile at the
        // start.
        Shop s(100, day);
        const GameManager& gm = *GameManager::Instance();
        // Indexed by play day: days 1 to 4 cost 60, 70, 80 and 90 percent, days 0, 5 and 6 the
        // full price.
        const int percent[] = {100, 60, 70, 80, 90, 100, 100};
        for (const std::string& type : ShopCategories()) {
            // Starts at the first id on sale, which leaves out starter items; boats begin at 0,
            // rods at 1.
            for (int id = FirstIdOnSale(type); id < gm.CategorySize(type); ++id) {
                ShopItem item;
                ASSERT_TRUE(ShopItemOf(gm, type, id, item));
                s.info->LoadInfoPanelInformation(type, id);
                if (!s.info->buttonObject->activeSelf()) continue;  // the keepnet in use is not sold
                // Multiplies before dividing, so the result is rounded down only once.
                const int want = item.isDiscount ? item.price * percent[day] / 100 : item.price;
                EXPECT_EQ(s.Price(), std::to_string(want)) << "day " << day << " " << type << " " << id;
                // The tag shows only when the price really is lower: a discount item on day 5
                // costs the full price and carries no tag.
                EXPECT_EQ(s.info->discountTag->activeSelf(), item.isDiscount && want != item.price);
            }
        }
        if (day >= 1 && day <= 4) {
            EXPECT_EQ(s.info->textPercentage->text, std::string("-") + std::to_string(100 - percent[day]) + "%");
            EXPECT_EQ(s.info->textOnlyToday->text, "Only today!");
        }
    }
    // The worked example: 99 coins on day 2 cost 69.
    ShopItem item;
    item.price = 99;
    item.isDiscount = true;
    // 99 x 70 / 100 is 69.3, rounded down to 69.
    EXPECT_EQ(BuyPrice(item, DayOfferFor(2)), 69);
    EXPECT_EQ(BuyPrice(item, DayOfferFor(5)), 99);
}

TEST(ShopSales, SellBackPricesFollowTheCategoryRules) {
    struct Case {
        const char* type;
        int price, amount, owned;
        int units, pays;
    };
    // A sale takes one pack, or what is left of it, and pays 30 percent of the price for that
    // share, at least 1. Two hooks from a pack of 3 at 10 pay 0.3 x 10 x 2 / 3 = 2; with five
    // owned, only 3 go. A rod at 3 would bring 0.9 and one bait 0.6, and both pay 1. An owned
    // count of -1 still sells the full 150 of line.
    const Case cases[] = {
        {"Rod", 3, 1, 1, 1, 1},        {"Rod", 100, 1, 1, 1, 30},   {"Hook", 10, 3, 2, 2, 2},
        {"Hook", 10, 3, 5, 3, 3},       {"Bait", 20, 10, 1, 1, 1},   {"Line", 100, 150, -1, 150, 30},
        {"Net", 400, 1, 1, 1, 120},     {"Catapult", 900, 1, 1, 1, 270}, {"Boat", 1500, 1, 1, 1, 450},
    };
    for (const Case& c : cases) {
        ShopItem item;
        item.price = c.price;
        item.amount = c.amount;
        const Sale s = SaleOf(c.type, item, c.owned);
        EXPECT_EQ(s.units, c.units) << c.type << " " << c.price;
        EXPECT_EQ(s.price, c.pays) << c.type << " " << c.price;
    }
}

TEST(Shop, BuyingPaysAndAddsExactlyAndThePanelSaysWhatIsOwned) {
    Shop s(1000);
    s.Category("Hook");
    s.ShowItem("Hook", 1);  // a pack of 10 for 20
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), 980);
    // Entry 0 is the starter hook with its count of -1, which a purchase leaves alone; the pack is
    // added as a new id;amount pair.
    EXPECT_EQ(s.store->GetString("HOOKS"), "0;-1*1;10");
    EXPECT_NE(s.info->textBadge->text.find("Owned 10"), std::string::npos) << s.info->textBadge->text;
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), 960);
    // The second pack joins the stack of the first instead of adding another entry.
    EXPECT_EQ(s.store->GetString("HOOKS"), "0;-1*1;20");
}

TEST(Shop, PayingExactlyTheBalanceGoesThrough) {
    Shop s(300);
    s.ShowItem("Rod", 1);  // 300 coins
    ASSERT_EQ(s.Price(), "300");
    s.info->ButtonAction();
    // A balance equal to the price is enough, and it ends at 0 without the coin offer.
    EXPECT_EQ(s.store->GetInt("COINS"), 0);
    EXPECT_EQ(s.store->GetString("RODS"), "0;-1*1;1");
    // Nothing left: the next purchase is refused and offers coins.
    s.ShowItem("Rod", 2);
    s.info->ButtonAction();
    // The list is the same as before, so the refused purchase has not handed over the rod.
    EXPECT_EQ(s.store->GetString("RODS"), "0;-1*1;1");
    s.g.Frames(2);
    EXPECT_TRUE(s.g.world->Find("AddCoinPanel"));
}

TEST(Shop, APurchaseOverAThousandCoinsAsksFirst) {
    Shop s(5000);
    s.ShowItem("Rod", 4);  // 1200
    s.info->ButtonAction();
    // Nothing is paid at the first press; the question comes before the money.
    EXPECT_EQ(s.store->GetInt("COINS"), 5000);
    ASSERT_TRUE(s.info->confirmPanel->activeSelf());
    s.g.Click("ConfirmNo");
    EXPECT_EQ(s.store->GetInt("COINS"), 5000);
    // The No before must leave nothing behind: the same press asks again, and only Yes takes the
    // 1200.
    s.info->ButtonAction();
    s.g.Click("ConfirmYes");
    EXPECT_EQ(s.store->GetInt("COINS"), 3800);
    EXPECT_NE(s.store->GetString("RODS").find("4;1"), std::string::npos);
}

TEST(Shop, ThePackExampleSellsTheTwoHooksLeftForTwoCoinsAndTheFittedStackStaysFitted) {
    Shop s(10);
    // Hook 9 comes three to a pack for 220: two left pay 0.3 x 220 x 2 / 3 = 44.
    ASSERT_TRUE(s.p().AddSubItem(9, "Hook", 5));
    // Fitted before the sales, so the test can follow what happens to the fitted hook as its stack
    // shrinks and runs out.
    SetFitted(s.p(), "Hook", 9);
    s.View("Equipment");
    s.Category("Hook");
    s.ShowItem("Hook", 9);
    // Five are owned, but one press sells a pack of three for 0.3 x 220 = 66, which takes the
    // balance from 10 to 76.
    EXPECT_EQ(s.info->textItemAmount->text, "3");
    EXPECT_EQ(s.Price(), "66");
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), 76);
    EXPECT_EQ(s.store->GetString("HOOKS"), "0;-1*9;2");
    EXPECT_EQ(s.store->GetInt("CurrentHOOK"), 9) << "two are left, still fitted";
    // The panel is recomputed for what is left.
    EXPECT_EQ(s.info->textItemAmount->text, "2");
    EXPECT_EQ(s.Price(), "44");
    // Sells the remaining two: 76 + 44 = 120. The entry then leaves the list altogether instead of
    // staying with a count of 0.
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), 120);
    EXPECT_EQ(s.store->GetString("HOOKS"), "0;-1");
    EXPECT_EQ(s.store->GetInt("CurrentHOOK"), 0) << "none left: the starter hook is fitted";
    // A third press pays nothing.
    s.g.Seconds(1.0f);
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), 120);
}

TEST(Shop, TheKeepnetInUseIsNotSoldAgainAndASmallerOneIsRefusedWhileTheFishWouldNotFit) {
    Shop s(10000);
    s.Category("Net");
    s.ShowItem("Net", 2);  // holds more than the first
    s.info->ButtonAction();
    s.g.Click("ConfirmYes");
    // The profile holds one keepnet id, not a list of stacks, so buying another replaces the one
    // in use.
    EXPECT_EQ(s.store->GetInt("NET"), 2);
    const int after = s.store->GetInt("COINS");
    EXPECT_FALSE(s.info->buttonObject->activeSelf()) << "the keepnet in use shows no buy button";
    // Calls the action directly, past the hidden button: the refusal has to be in the action and
    // not only in what is shown.
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetInt("COINS"), after);
    // Fish heavier than keepnet 1 holds.
    const float big = GameManager::Instance()->Net(1)->Volume + 1.0f;
    // The fish has to go into keepnet 2 first; if it did not fit there, the refusal below would
    // prove nothing.
    ASSERT_TRUE(s.p().AddFishToNet(7, big));
    s.ShowItem("Net", 1);
    s.info->ButtonAction();
    // Both the keepnet and the balance stay as they were, so the check comes before the payment.
    EXPECT_EQ(s.store->GetInt("NET"), 2);
    EXPECT_EQ(s.store->GetInt("COINS"), after);
    EXPECT_NE(s.info->textMessage->text.find("do not fit"), std::string::npos);
}

TEST(Shop, StarterTackleShowsNoSaleAndSellingTheLastBoatGoesBackToTheShop) {
    Shop s(10);
    s.View("Equipment");
    s.ShowItem("Rod", 0);
    // The starter rod is owned but has no sale, so the panel shows neither a button nor a price.
    EXPECT_FALSE(s.info->buttonObject->activeSelf());
    EXPECT_EQ(s.Price(), " ");
    // Id 0 alone does not make an item a starter: this boat is bought and can be sold, for 0.3 x
    // 1500 = 450.
    ASSERT_TRUE(s.p().AddSubItem(0, "Boat", 1));
    s.Category("Boat");
    ASSERT_EQ(s.shop->currentItemCategory, "Boat");
    s.info->ButtonAction();
    EXPECT_EQ(s.store->GetString("BOATS"), "");
    EXPECT_EQ(s.store->GetInt("COINS"), 10 + 450);
    // The category is empty after the sale, and the change of view comes after a delay.
    s.g.Seconds(1.5f);
    EXPECT_EQ(s.shop->viewMode, ShopManagerScript::ViewMode::Shop);
}

TEST(Shop, BrowsingWrapsAroundAndASwipeTakesOneStep) {
    Shop s(10);
    const int rods = GameManager::Instance()->CategorySize("Rod");
    s.ShowItem("Rod", rods - 1);
    // From the last rod the step goes to 1 and not to 0, since the starter rod is not on sale. The
    // step back from 1 has to land on the last one again.
    s.shop->RightButton();
    EXPECT_EQ(s.shop->currentItemIdInContainer, 1);
    s.shop->LeftButton();
    EXPECT_EQ(s.shop->currentItemIdInContainer, rods - 1);
    s.g.Seconds(1.0f);
    // A long swipe to the left: the next item, once.
    const Vec2 c = s.g.At("TouchPadShop");
    s.g.Pointer(c, true);
    // The drag grows by 30 pixels a frame to 300, so it stays past the threshold for many frames,
    // and still only one step may be taken.
    for (int i = 1; i <= 10; ++i) s.g.Pointer(c + Vec2{-30.0f * static_cast<float>(i), 0}, true);
    s.g.Pointer(c + Vec2{-300, 0}, false);
    EXPECT_EQ(s.shop->currentItemIdInContainer, 1);
    // A short one (under 5 % of the pad): nothing.
    s.g.Pointer(c, true);
    s.g.Pointer(c + Vec2{-12, 0}, true);
    // The release counts as well: 20 pixels in all is still under the threshold, so the item
    // stays.
    s.g.Pointer(c + Vec2{-20, 0}, false);
    EXPECT_EQ(s.shop->currentItemIdInContainer, 1);
}

TEST(Shop, TheListRebuildsAfterItsDelayAndTheItemTurnsOnTheStage) {
    Shop s(10);
    s.shop->ChangeDownPanel("Boat");
    s.g.Seconds(0.3f);
    auto count = [&] { return s.shop->downScrollpanel->GetComponentsInChildren<BTconfig>().size(); };
    // The new category's first id is set at once, while the list of buttons follows later.
    EXPECT_EQ(s.shop->currentItemIdInContainer, 0) << "boats start at id 0";
    s.g.Seconds(0.4f);
    // Boats are on sale from id 0, so there is one button for each boat in the catalogue.
    EXPECT_EQ(count(), static_cast<size_t>(GameManager::Instance()->CategorySize("Boat")));
    GameObject* model = s.shop->CurrentModel();
    ASSERT_TRUE(model);
    // A copy of the rotation, taken to be compared half a second later while the slot keeps
    // turning.
    const Quat before = s.shop->CurrentSlot()->transform().localRotation;
    s.g.Seconds(0.5f);
    EXPECT_NE(before, s.shop->CurrentSlot()->transform().localRotation);
    // The slot is exactly in the middle: the slide-in has ended, and the turning does not move it.
    EXPECT_EQ(s.shop->CurrentSlot()->transform().localPosition.x, 0.0f);
}

TEST(Shop, FittingOwnedTackleStoresItAsTheCurrentItem) {
    Shop s(10);
    ASSERT_TRUE(s.p().AddSubItem(3, "Rod", 1));
    s.View("Equipment");
    s.ShowItem("Rod", 3);
    // The button is offered because the rod is owned but not yet fitted; once it is fitted, the
    // button goes and the badge takes over.
    ASSERT_TRUE(s.info->fitButton->activeSelf());
    s.g.Click("FitButton");
    EXPECT_EQ(s.store->GetInt("CurrentROD"), 3);
    EXPECT_NE(s.info->textBadge->text.find("Fitted"), std::string::npos);
    EXPECT_FALSE(s.info->fitButton->activeSelf());
}

TEST(Shop, BaitChangedOnTheWaterIsTheOneShownFittedLaterInTheSameSitting) {
    // The fishing screen fits a lure; the shop opened afterwards, without a
    // restart, must badge the lure and not the bait it replaced.
    constexpr int kLure = 25;
    Shop s(10);
    ASSERT_TRUE(s.p().AddSubItem(kLure, "Bait", 1));
    // The scenes change inside the same world, without a new Start, so the player's data in memory
    // is carried over and not read afresh from a restart.
    s.g.world->scenes().LoadScene("Fishery_Lake_0");
    s.g.Seconds(1.0f);
    auto* tackle = s.g.world->FindObjectOfType<ActiveEqupment>();
    ASSERT_TRUE(tackle);
    tackle->ChangeBait(kLure);
    ASSERT_EQ(s.store->GetInt("CurrentBAIT"), kLure);
    s.g.world->scenes().LoadScene(TradeScenes::kShopScene);
    s.g.Seconds(1.0f);
    // The shop found at the beginning belonged to the scene that was left, so both pointers are
    // looked up again in the new one.
    s.shop = s.g.world->FindObjectOfType<ShopManagerScript>();
    s.info = s.g.world->FindObjectOfType<InfoPanelShop>(true);
    ASSERT_TRUE(s.shop && s.info);
    s.View("Equipment");
    s.Category("Bait");
    s.ShowItem("Bait", kLure);
    EXPECT_NE(s.info->textBadge->text.find("Fitted"), std::string::npos) << s.info->textBadge->text;
    EXPECT_FALSE(s.info->fitButton->activeSelf());
    // The counter-check: bait 0 must have lost the badge and be offered for fitting, or two baits
    // would count as fitted at once.
    s.ShowItem("Bait", 0);
    EXPECT_EQ(s.info->textBadge->text.find("Fitted"), std::string::npos) << s.info->textBadge->text;
    EXPECT_TRUE(s.info->fitButton->activeSelf());
}

}  // namespace
}  // namespace rw::test
