// The equipment screen in the real lake fishery, played through the
// pointer: category buttons, the item list, the information panel, the
// icon dragged onto the tackle (or the "Fit" button), the sonar, a boat
// and groundbait fitted from the screen, and the screen's flags across
// fisheries.

#include "fishing/FishManager.h"
#include "platform/Button.h"
#include "platform/OutlineGlow.h"
#include "platform/Text.h"
#include "platform/Image.h"
#include "platform/Camera.h"
#include "trade/BTconfig.h"
#include "trade/DragHandeler.h"
#include "trade/EquipmentBtControl.h"
#include "trade/PlayerEquipment.h"
#include "waters/Boat.h"
#include "waters/GroundbaitsController.h"
#include "waters/RealFishery.h"

namespace rw::test {
namespace {

// Plays the screen by touch. Lists and panels need time to move, hence the waits between a press
// and the next lookup; a widget's place is read only after them.
class Equipment : public RealFishery {
protected:
    PlayerEquipment* eq = nullptr;
    void SetUp() override {
        RealFishery::SetUp();
        eq = world->FindObjectOfType<PlayerEquipment>();
        ASSERT_TRUE(eq);
        Seconds(1.0f);  // the category buttons set themselves up
    }
    // A missing or hidden widget is recorded as a failure but does not stop the test. The result
    // can be null, so callers test it before use.
    GameObject* Named(const std::string& name) {
        GameObject* o = world->Find(name);
        EXPECT_TRUE(o && o->activeInHierarchy()) << name << " is not shown";
        return o;
    }
    void Press(const std::string& widget) {
        if (GameObject* o = Named(widget)) Tap(ScreenOf(*o));
    }
    // The profile keeps what was given; the next outing shows it.
    void Reopen() {
        // Open builds a new world, so the old eq would point to an object of the last one and has
        // to be found again.
        Open("Fishery_Lake_0", 3);
        eq = world->FindObjectOfType<PlayerEquipment>();
        Seconds(1.0f);
    }
    // Opens a category and picks an item from its list.
    void Pick(const std::string& category, int id) {
        // Category buttons are named after the category: "Bait" opens through "BaitButton".
        Press(category + "Button");
        Seconds(0.6f);
        ASSERT_TRUE(PlayerEquipment::downPanelView);
        BTconfig* button = nullptr;
        // Ids start again in each category, so type and id must both match; bait 0 and boat 0
        // differ only by type.
        for (BTconfig* b : world->FindObjectsOfType<BTconfig>())
            if (b->itemType == category && b->itemId == id) button = b;
        ASSERT_TRUE(button) << category << " " << id << " is not listed";
        Tap(ScreenOf(button->gameObject()));
        Seconds(0.6f);
    }
    DragHandeler* Icon() { return world->FindObjectOfType<DragHandeler>(); }
    // A finger pressed at `from`, moved to `to` over some frames, lifted there.
    void DragTo(Vec2 from, Vec2 to) {
        // The first frame presses without moving, so the drag begins on the widget itself. Twenty
        // even steps follow, 10 pixels each for a drag of 200, and the last lands exactly on the
        // target. The finger rests there for three frames before it lifts.
        pointer = from;
        held = true;
        Frame();
        for (int i = 1; i <= 20; ++i) {
            pointer = Vec2::Lerp(from, to, static_cast<float>(i) / 20.0f);
            Frame();
        }
        Frame(3);
        held = false;
        Frame();
    }
    bool Interactable(const std::string& button) {
        GameObject* o = Named(button);
        return o && o->GetComponent<Button>()->interactable;
    }
};

TEST_F(Equipment, DraggingTheWobblerOntoTheBaitSwitchesToSpinningAndGreysFloatAndHook) {
    Give("Bait", 25, 2);
    ASSERT_TRUE(Interactable("FloatButton") && Interactable("HookButton"));
    Pick("Bait", 25);
    ASSERT_TRUE(PlayerEquipment::infoPanelView);
    ASSERT_TRUE(Icon());
    Seconds(1.0f);  // the bait comes up in front of the eye
    EXPECT_TRUE(eq->isViewItemPosition);
    // Measured only after the view has settled, because the bait's place on the screen changes
    // while the view moves toward it.
    const Vec2 bait = ScreenOf(tackle->currentBait->transform().position());
    DragTo(ScreenOf(Icon()->gameObject()), bait);
    Frame(2);
    EXPECT_EQ(tackle->currentBaitId, 25);
    EXPECT_EQ(fishing->Method, FishingMethod::Spinning);
    EXPECT_FALSE(Interactable("FloatButton"));
    EXPECT_FALSE(Interactable("HookButton"));
    EXPECT_FALSE(PlayerEquipment::infoPanelView);
}

TEST_F(Equipment, TheFitButtonFitsThePickedItemToo) {
    Give("Bait", 25, 2);
    Pick("Bait", 25);
    // Only the given bait has a number, 2; the other entries listed here show the endless sign.
    for (BTconfig* b : world->FindObjectsOfType<BTconfig>())
        EXPECT_EQ(b->text->text, b->itemId == 25 ? "2" : "∞") << b->itemId;
    Press("FitButton");
    Frame(2);
    EXPECT_EQ(tackle->currentBaitId, 25);
    EXPECT_EQ(fishing->Method, FishingMethod::Spinning);
    EXPECT_FALSE(Interactable("FloatButton"));
    EXPECT_FALSE(Interactable("HookButton"));
    // The fitted item's figures say so; another's are set against it.
    Pick("Bait", 0);
    EXPECT_NE(eq->infoPanelStats->text.find("fitted"), std::string::npos) << eq->infoPanelStats->text;
}

TEST_F(Equipment, ADropBesideTheTackleChangesNothingAndTheFittedRodOnlyGlows) {
    Give("Bait", 25, 2);
    Pick("Bait", 25);
    // The icon's place is kept to check that a failed drop brings it back to exactly that point.
    const Vec3 before = Icon()->transform().position();
    DragTo(ScreenOf(Icon()->gameObject()), ScreenOf(WaterAhead(12.0f)));
    EXPECT_EQ(tackle->currentBaitId, 0);
    ASSERT_TRUE(Icon());
    EXPECT_EQ(Icon()->transform().position(), before);
    OutlineGlow* glow = Camera::main(*world)->gameObject().GetComponent<OutlineGlow>();
    EXPECT_FALSE(glow->enabled());

    Press("RodButton");
    Seconds(0.6f);
    // The fitted rod is found by its current id, so the test does not depend on which rod the
    // profile starts with.
    for (BTconfig* b : world->FindObjectsOfType<BTconfig>())
        if (b->itemType == "Rod" && b->itemId == tackle->currentRodId) Tap(ScreenOf(b->gameObject()));
    Seconds(0.6f);
    ASSERT_TRUE(Icon());
    const Vec2 from = ScreenOf(Icon()->gameObject());
    pointer = from;
    held = true;
    Frame();
    // A move of 200 pixels left would shift the icon if it followed the finger. With the rod
    // already fitted, only the green outline may appear, and it must go when the finger lifts.
    pointer = from + Vec2{-200, 60};
    Frame(4);
    EXPECT_TRUE(glow->enabled());
    EXPECT_EQ(glow->color, Color::Green());
    EXPECT_EQ(Icon()->transform().position().x, from.x);  // it does not move
    held = false;
    Frame();
    EXPECT_FALSE(glow->enabled());
}

TEST_F(Equipment, TheSonarIsTakenInHandWhenPicked) {
    Give("Sonar", 0);
    // The sonar was given after the screen had been set up, so the fishery is opened again for its
    // button to become active.
    Reopen();
    ASSERT_TRUE(Interactable("SonarButton"));
    // Picking is enough for the sonar: there is no drag and no Fit press, and both panels are
    // closed afterwards.
    Pick("Sonar", 0);
    EXPECT_TRUE(tackle->sonarHand->activeSelf());
    EXPECT_FALSE(PlayerEquipment::downPanelView);
    EXPECT_FALSE(PlayerEquipment::infoPanelView);
    EXPECT_TRUE(fishing->isBlockThrow);
    // Opening a list puts it away again.
    Press("BaitButton");
    Seconds(1.0f);
    EXPECT_FALSE(tackle->sonarHand->activeSelf());
}

TEST_F(Equipment, BoatZeroGoesOnTheWaterByDragAndByFit) {
    Give("Boat", 0);
    Give("Boat", 1);
    Reopen();
    ASSERT_TRUE(Interactable("BoatButton"));
    Pick("Boat", 0);
    ASSERT_TRUE(Icon());
    DragTo(ScreenOf(Icon()->gameObject()), ScreenOf(WaterAhead(5.0f)));
    Frame(2);
    ASSERT_TRUE(tackle->currentBoat);
    Boat* boat = tackle->currentBoat->GetComponent<Boat>();
    ASSERT_TRUE(boat);
    EXPECT_EQ(fishing->transform().position(), boat->standPoint->position());
    EXPECT_FALSE(PlayerEquipment::downPanelView);
    EXPECT_EQ(tackle->currentBoatId, 0);

    Pick("Boat", 1);
    // The old pointer is kept to ask the world whether that boat is gone. Fitting the second boat
    // must remove the first, not leave two afloat.
    GameObject* first = tackle->currentBoat;
    Press("FitButton");
    Frame(2);
    EXPECT_FALSE(world->IsAlive(first));
    ASSERT_TRUE(tackle->currentBoat);
    EXPECT_EQ(tackle->currentBoatId, 1);
}

TEST_F(Equipment, GroundbaitZeroIsThrownFromTheScreen) {
    Give("Groundbait", 0, 5);
    Reopen();
    Pick("Groundbait", 0);
    Press("FitButton");
    Frame(2);
    EXPECT_TRUE(world->FindObjectOfType<GroundbaitsController>()->busy());
}

TEST_F(Equipment, AHookedFishClosesTheListAndABusyAnglerHidesTheSidePanels) {
    Press("BaitButton");
    Seconds(0.6f);
    ASSERT_TRUE(PlayerEquipment::downPanelView);
    // The flag is static and set by hand in place of a real bite. It is put back below, since a
    // static outlives the world and would carry over into later tests.
    FishManager::isCatch = true;
    Frame(2);
    EXPECT_FALSE(PlayerEquipment::downPanelView);
    EXPECT_FALSE(eq->leftPanel->activeSelf());
    FishManager::isCatch = false;
    // Half a second is short of the 0.8 s wait and a full second is past it, so the panel is
    // checked on both sides of the limit.
    Seconds(0.5f);
    EXPECT_FALSE(eq->leftPanel->activeSelf());  // not sooner than 0.8 s after the last toggle
    Seconds(0.5f);
    EXPECT_TRUE(eq->leftPanel->activeSelf());
}

TEST_F(Equipment, AListLeftOpenDoesNotBlockTheNextFishery) {
    Press("BaitButton");
    Seconds(0.6f);
    ASSERT_TRUE(PlayerEquipment::downPanelView);
    // The scene is loaded straight into the same world and not through Open, with the list still
    // showing. The static panel flag must be reset by the new fishery, or the press on the water
    // would not bring up the throw button.
    world->scenes().LoadNow("Fishery_Lake_0");
    Frame(3);
    Find();
    EXPECT_FALSE(PlayerEquipment::downPanelView);
    pointer = ScreenOf(WaterAhead(10.0f));
    held = true;
    Frame(3);
    held = false;
    Frame();
    EXPECT_TRUE(fishing->throwButton->activeSelf());
}

}  // namespace
}  // namespace rw::test
