// Pictures of the sonar and the boats in the real lake fishery, rendered
// by the desktop game under Xvfb and written to build/shots/ for a person
// to look at; each is checked for what must be on it. Skipped without a
// display.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "fishing/FishingParts.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "flow/GameScenes.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "reedwater/CatalogueIcons.h"
#include "reedwater/DesktopControls.h"
#include "platform/desktop/DesktopHost.h"
#include "waters/ActiveEqupment.h"
#include "waters/SonarDisplay.h"
#include "waters/SonarScript.h"
#include "platform/OutlineGlow.h"
#include "platform/RectTransform.h"
#include "trade/BTconfig.h"
#include "trade/DragHandeler.h"
#include "trade/PlayerEquipment.h"

using namespace rw;
using namespace rw::desktop;

namespace {

// Each test stages a moment in the lake fishery, has it rendered, and checks the saved picture or
// a state noted on the way. The stage is a function handed to Take, which calls it inside the
// game's frame hook; it moves the world on with Play and leaves screen points and flags in the
// test's own variables. Those are read once Take has returned, when its host is gone. Shot looks
// pixels up by the same lower-left screen points that the stage worked out.
constexpr int kW = 1280, kH = 720;
constexpr float kFrame = 1.0f / 60.0f;

// A picture read back from disk, three bytes a pixel with the top row first. The buffer is empty
// when the file could not be read, so tests check that before calling At.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Colour at a screen point (lower-left origin).
    std::array<float, 3> At(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
        // Rows run downwards while screen points run upwards: in a picture 720 high, y 0 reads row
        // 719 and y 719 reads row 0. A point off the picture reads the nearest edge pixel.
        const int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
        const unsigned char* px = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
    }
};

class CraftPictures : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test's body from running.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        std::filesystem::create_directories(dir_);
    }
    // Runs the lake with `stage` called on frame 5 (it may play the world
    // on unrendered), renders a few frames more and reads the picture back.
    Shot Take(const std::string& name, const std::function<void(DesktopRun&)>& stage) {
        const std::string path = dir_ + "/" + name + ".png";
        DesktopHost host;
        InstallDesktopControls(host);
        InstallCatalogueIcons(host);
        host.AddSetup([](DesktopRun& run) { GameScenes::Register(run.world); });
        host.AddFrameHook([&](DesktopRun& run) {
            // The wheel is taken away three frames before the stage, so the stage does not have to
            // deal with it.
            if (run.frame == 2)
                if (GameObject* wheel = run.world.Find("WheelFortune")) run.world.Destroy(*wheel);
            if (run.frame == 5) stage(run);
            // A negative x means no finger. The press is given again on each later frame, so the
            // drag is still going on when the picture is taken.
            if (run.frame > 5 && holdAt_.x >= 0) run.input.SetPointer(holdAt_, true);
        });
        const int code = host.Run({"--scene", "Fishery_Lake_0", "--seed", "3", "--no-audio", "--no-vsync", "--width",
                                   std::to_string(kW), "--height", std::to_string(kH), "--frames", "12",
                                   "--screenshot", path});
        EXPECT_EQ(code, 0);
        Shot s;
        int n = 0;
        // Asking for three channels fixes the layout that At relies on, whatever the file holds.
        unsigned char* data = stbi_load(path.c_str(), &s.width, &s.height, &n, 3);
        if (!data) {
            ADD_FAILURE() << "no picture at " << path;
            return s;
        }
        s.rgb.assign(data, data + static_cast<size_t>(s.width) * s.height * 3);
        stbi_image_free(data);
        return s;
    }
public:
    // Plays the world on without drawing, the pointer as given.
    static void Play(DesktopRun& run, float seconds, Vec2 pointer = {}, bool held = false) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            run.input.BeginFrame();
            run.input.SetPointer(pointer, held);
            run.world.Frame(kFrame);
        }
    }
protected:
    // A point ahead of the angler, set to the water's height after the distance is measured, so
    // looking up or down shortens the level distance. The scene must hold both a FishingScript and
    // an object tagged "Water".
    static Vec3 WaterAhead(World& w, float metres) {
        const FishingScript* a = w.FindObjectOfType<FishingScript>();
        Vec3 p = a->transform().position() + a->transform().forward() * metres;
        p.y = w.FindWithTag("Water")->transform().position().y;
        return p;
    }
    std::string dir_ = std::string(RW_BIN_DIR) + "/shots";
    // A finger kept down through the rendered frames after the stage, or none.
    Vec2 holdAt_{-1, -1};
};

TEST_F(CraftPictures, SonarScreenWithMarks) {
    Vec2 screen{};
    int marks = 0;
    const Shot s = Take("sonar", [&](DesktopRun& run) {
        World& w = run.world;
        GameManager::Instance()->PlayerData_.AddSubItem(1, "Sonar", 1);
        auto* tackle = w.FindObjectOfType<ActiveEqupment>();
        tackle->ChangeSonar(1);
        w.FindObjectOfType<SonarScript>()->blockSonarCurrsor = false;
        Play(run, 0.5f);
        const Vec2 water = parts::WorldToScreen(w, WaterAhead(w, 9.0f));
        // Two steps with the pointer down on the water; the next Play has it up from its first
        // step, which ends the press. The 12 seconds then give marks time to appear.
        Play(run, kFrame * 2, water, true);
        Play(run, 12.0f);
        marks = w.FindObjectOfType<SonarDisplay>()->amountFishOnDisplay;
        screen = parts::WorldToScreen(w, w.FindObjectOfType<SonarDisplay>()->transform().position());
    });
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_GT(marks, 0);
    const auto c = s.At(screen);
    EXPECT_GT(c[2], c[0]) << "the sonar's screen is deep blue";
}

// The centre of a widget on the screen.
Vec2 CentreOf(World& w, const std::string& name) {
    GameObject* o = w.Find(name);
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    // A missing widget gives 0, 0, so a tap meant for it lands in the lower-left corner and the
    // test fails later, on its outcome.
    if (!rt) return {};
    const Rect r = rt->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
// One step down and one step up at the same point, enough for the game to see both edges.
void TapAt(DesktopRun& run, Vec2 p) {
    CraftPictures::Play(run, kFrame, p, true);
    CraftPictures::Play(run, kFrame, p, false);
}
TEST_F(CraftPictures, EquipmentListWithTheInformationPanel) {
    bool info = false;
    const Shot s = Take("equipment_list", [&](DesktopRun& run) {
        World& w = run.world;
        GameManager::Instance()->PlayerData_.AddSubItem(25, "Bait", 3);
        GameManager::Instance()->PlayerData_.AddSubItem(7, "Bait", 10);
        Play(run, 0.7f);
        TapAt(run, CentreOf(w, "BaitButton"));
        // The list's entries are looked up only after this wait, since the tap has to open the
        // list first.
        Play(run, 0.7f);
        for (BTconfig* b : w.FindObjectsOfType<BTconfig>())
            if (b->itemId == 25) {
                const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenRect();
                TapAt(run, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            }
        Play(run, 1.2f);
        info = PlayerEquipment::infoPanelView;
    });
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_TRUE(info);
}

TEST_F(CraftPictures, AnItemDraggedOntoTheTackleWithTheGlow) {
    bool glowing = false;
    const Shot s = Take("equipment_drag", [&](DesktopRun& run) {
        World& w = run.world;
        GameManager::Instance()->PlayerData_.AddSubItem(25, "Bait", 3);
        Play(run, 0.7f);
        TapAt(run, CentreOf(w, "BaitButton"));
        Play(run, 0.7f);
        for (BTconfig* b : w.FindObjectsOfType<BTconfig>())
            if (b->itemId == 25) {
                const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenRect();
                TapAt(run, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            }
        Play(run, 1.5f);
        DragHandeler* icon = w.FindObjectOfType<DragHandeler>();
        // This leaves only the stage, not the test: Take still finishes, and `glowing` stays
        // false, so the last check fails as well.
        ASSERT_TRUE(icon);
        const Vec2 from = CentreOf(w, icon->gameObject().name);
        const Vec2 to = parts::WorldToScreen(w, w.FindObjectOfType<ActiveEqupment>()->currentBait->transform().position());
        Play(run, kFrame, from, true);
        // Twenty steps cover the first 85 per cent of the way, so step 10 is 42.5 per cent along.
        // The eight steps after them cover the rest more slowly.
        for (int i = 1; i <= 20; ++i) Play(run, kFrame, Vec2::Lerp(from, to * 0.85f + from * 0.15f, i / 20.0f), true);
        // Held over the bait: the picture is taken with the finger still down.
        for (int i = 0; i < 8; ++i) Play(run, kFrame, Vec2::Lerp(from, to, 0.85f + 0.15f * i / 7.0f), true);
        run.input.SetPointer(to, true);
        OutlineGlow* glow = Camera::main(w)->gameObject().GetComponent<OutlineGlow>();
        // The glow is read before the rendered frames, with the finger over the bait.
        glowing = glow && glow->enabled();
        holdAt_ = to;
    });
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_TRUE(glowing);
}

class BoatPictures : public CraftPictures, public testing::WithParamInterface<int> {};

TEST_P(BoatPictures, BoatOnTheWaterWithTheAnglerAboard) {
    const int id = GetParam();
    Vec2 floor{};
    std::string model;
    const Shot s = Take("boat_" + std::to_string(id), [&](DesktopRun& run) {
        World& w = run.world;
        GameManager* gm = GameManager::Instance();
        model = gm->Boat(id)->Model;
        auto* tackle = w.FindObjectOfType<ActiveEqupment>();
        auto* angler = w.FindObjectOfType<FishingScript>();
        Vec3 f = angler->transform().forward();
        // Flattened so that the boat sits level even if the angler looks up or down.
        f.y = 0.0f;
        tackle->currentBoat = w.Instantiate(model, WaterAhead(w, 10.0f), Quat::LookRotation(f));
        Play(run, 0.2f);
        Joystick* j = angler->joystic;
        j->OnPointerDown(j->startPosition);
        // Full zone forward and a quarter of it sideways: with a zone of 100 the stick moves by
        // 25, 100. No pointer-up is sent before the 3 seconds are played.
        j->OnDrag(j->startPosition + Vec2{0.25f, 1.0f} * static_cast<float>(j->joystickZone));
        Play(run, 3.0f);
        // Worked out after those seconds, because boat and view may have moved by then.
        floor = parts::WorldToScreen(w, tackle->currentBoat->transform().position() +
                                            tackle->currentBoat->transform().forward() * 1.0f);
    });
    ASSERT_FALSE(s.rgb.empty());
    // The boat fills the lower middle of the view: not the water's blue there.
    const auto c = s.At({floor.x, std::max(20.0f, floor.y)});
    // Fails only when blue leads red by more than 0.1 and also beats green: 0.2, 0.4, 0.6 counts
    // as water, while a grey of 0.5, 0.5, 0.55 passes.
    EXPECT_FALSE(c[2] > c[0] + 0.1f && c[2] > c[1]) << model << " at " << floor.x << "," << floor.y;
}

// The values are catalogue ids and also name the pictures, boat_0 to boat_3. Each id must exist,
// since its record is used unchecked.
INSTANTIATE_TEST_SUITE_P(EachBoat, BoatPictures, testing::Values(0, 1, 2, 3));

}  // namespace
