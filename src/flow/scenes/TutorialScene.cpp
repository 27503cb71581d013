#include "flow/scenes/TutorialScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "flow/LocalizationUIText.h"
#include "flow/PointerHand.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "flow/TutorialManager.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "waters/FishingScreen.h"
#include "waters/SteeringWheel.h"
#include "waters/scenes/FisheryBuilder.h"
#include "waters/scenes/FisheryDesc.h"

namespace rw {

namespace {

// Opaque like every window: the controls under a chapter's words never show through them.
const Color kPanel = ui::theme::kPanel;
const Color kGreen = ui::theme::kGo;
const Color kGrey = ui::theme::kQuiet;
constexpr float kStepBack = 6.0f;     // m the angler starts back from the bank
constexpr float kFloatCast = 12.0f;   // m out from the bank: the float's spot
constexpr float kSpinCast = 15.0f;    // ... and the lure's, a little to the right
constexpr float kSpinAside = 3.0f;

// The words of each chapter's panel, in English (the language files hold
// every language, keys TUTORIAL_STEP_<n>).
const char* const kSteps[16] = {
    "<b>Welcome to Reedwater!</b>\nA short first outing shows you how to catch, keep and let go a fish, and how to fish with a lure. Follow the hand.",
    "<b>Walk to the bank.</b> Push the stick up to walk to the yellow marker.",
    "<b>Cast your float.</b> Touch the water where the hand taps, then press <b>Cast</b>.",
    "<b>Wait for a bite.</b> When the float dips, push the stick up quickly to strike.",
    "<b>Fish on!</b> Turn the reel wheel round to bring the fish in.",
    "<b>Well done!</b> Press <b>Keep</b> to put the fish in your keepnet.",
    "<b>Your keepnet.</b> Press the keepnet button to see the fish you kept.",
    "<b>Let it go.</b> Press the red button of the fish you just kept to set it free.",
    "<b>Close the keepnet.</b>",
    "<b>Change to a lure.</b> Open the baits, pick the lure and drag it onto your tackle.",
    "<b>Cast the lure.</b> Close the list, touch the water where the hand taps, then press <b>Cast</b>.",
    "<b>Work the lure.</b> Turn the wheel slowly; when the rod knocks, push the stick up to strike.",
    "<b>Reel it in!</b> Turn the wheel round to bring the fish to you.",
    "<b>Keep this one.</b> Press <b>Keep</b>: you can sell it at the fish market.",
    "<b>Tutorial complete!</b>\nYou have earned <color=yellow>500 coins</color>. Sell your fish at the market and buy new tackle in the shop.",
    "<b>Tutorial complete!</b>\nYou know it all already. Good fishing!",
};

void Localise(Text& t, std::string key) { t.gameObject().AddComponent<LocalizationUIText>(std::move(key)); }

// A panel across the top for the chapters on the water, a larger one in
// the middle with a button for the first and the last ones.
GameObject& ChapterPanel(World& w, Transform* root, int n, TutorialManager& tm) {
    const bool big = n == 0 || n >= 14;
    // With the keepnet open the words go below it, clear of its rows.
    const bool low = n == 7 || n == 8;
    const Vec2 anchor = big ? Vec2{0.5f, 0.5f} : low ? Vec2{0.5f, 0.0f} : Vec2{0.5f, 1.0f};
    // The big one sits between the tackle row and the drag slider.
    // The top one sits under the tackle row and the cast distance.
    const Vec2 pos = big ? Vec2{0, 80} : low ? Vec2{40, 60} : Vec2{0, -188};
    const Vec2 size = big ? Vec2{680, 260} : low ? Vec2{560, 84} : Vec2{640, 84};
    auto& panel = ui::Element(w, "TutorialPanel" + std::to_string(n), root, anchor, pos, size);
    // The water and the controls below take the touches through the panel.
    ui::AddImage(panel, kPanel).raycastTarget = false;
    Text& t = ui::Label(w, "TutorialText" + std::to_string(n), &panel.transform(), {0.5f, big ? 1.0f : 0.5f},
                        big ? Vec2{0, -90} : Vec2{0, 0}, big ? Vec2{620, 150} : Vec2{size.x - 30, 76}, big ? 26 : 21);
    t.text = kSteps[n];
    Localise(t, "TUTORIAL_STEP_" + std::to_string(n));
    if (big) {
        const char* key = n == 0 ? "TUTORIAL_START" : "TUTORIAL_TO_MENU";
        Button& b = ui::TextButton(w, "TutorialNext" + std::to_string(n), &panel.transform(), {0.5f, 0}, {0, 52}, {280, 64},
                                   n == 0 ? "<b>Let's go</b>" : "<b>Back to the menu</b>", kGreen, 26);
        if (Text* bt = b.gameObject().GetComponentInChildren<Text>(true)) Localise(*bt, key);
        // Panel 15 stands in for panel 14 for a player who finished before.
        const int chapter = n == 15 ? 14 : n;
        TutorialManager* m = &tm;
        b.onClick.AddListener([m, chapter] { m->PanelButton(chapter); });
    }
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

// A yellow post with a ring round its foot, seen from across the bank.
GameObject& WalkingMarker(World& w, Vec3 at) {
    GameObject& root = w.CreateObject("WalkingTarget");
    root.transform().localPosition = at;
    auto mat = MakeMaterial("Marker", Color::White(), "unlit");
    GameObject& post = w.CreateObject("WalkingTargetPost", &root.transform());
    post.AddComponent<MeshFilter>(MeshBuilder::Cylinder(0.06f, 1.8f, 10, {1.0f, 0.85f, 0.1f, 1}));
    post.AddComponent<MeshRenderer>(mat);
    // Solid, so it is there to the eye as to the feet.
    auto& body = post.AddComponent<BoxCollider>();
    body.size = {0.16f, 1.8f, 0.16f};
    body.center = {0, 0.9f, 0};
    GameObject& flag = w.CreateObject("WalkingTargetFlag", &post.transform());
    flag.transform().localPosition = {0.22f, 1.55f, 0};
    flag.AddComponent<MeshFilter>(MeshBuilder::Box({0.42f, 0.26f, 0.03f}, {1.0f, 0.55f, 0.05f, 1}));
    flag.AddComponent<MeshRenderer>(mat);
    GameObject& ring = w.CreateObject("WalkingTargetRing", &root.transform());
    ring.transform().localPosition = {0, 0.06f, 0};
    ring.AddComponent<MeshFilter>(MeshBuilder::Ring(0.55f, 0.75f, 28, {1.0f, 0.85f, 0.1f, 1}));
    ring.AddComponent<MeshRenderer>(MakeMaterial("MarkerRing", {1, 1, 1, 0.85f}, "transparent"));
    return root;
}

}  // namespace

TutorialManager& BuildTutorialScene(World& w, const FisheryDesc& d, const SoundBank* sounds) {
    FisheryScene fs = BuildFishery(w, d, sounds);

    // The angler starts a few steps back from the bank; the bank spot he
    // would have stood on is where he walks to. What hangs from the rod
    // moves back with him.
    Transform& angler = fs.angler->transform();
    const Vec3 bank = angler.position();
    const Vec3 fwd = angler.forward();
    const Vec3 flat = Vec3{fwd.x, 0, fwd.z}.Normalized();
    const Vec3 right{flat.z, 0, -flat.x};
    Vec3 start = bank - flat * kStepBack;
    start.y = std::max(d.GroundHeight(start.x, start.z), d.waterLevel + 0.1f) + 0.05f;
    const Vec3 shift = start - bank;
    angler.localPosition = start;
    for (GameObject* o : {fs.floatPoint, w.Find("LureCamera")})
        if (o) o->transform().SetPosition(o->transform().position() + shift);

    GameObject& target = WalkingMarker(w, {bank.x, std::max(d.GroundHeight(bank.x, bank.z), d.waterLevel), bank.z});
    target.SetActive(false);
    GameObject& floatSpot = w.CreateObject("ThrowPointFloat");
    floatSpot.transform().localPosition = Vec3{bank.x, d.waterLevel, bank.z} + flat * kFloatCast;
    GameObject& spinSpot = w.CreateObject("ThrowPointSpinn");
    spinSpot.transform().localPosition = Vec3{bank.x, d.waterLevel, bank.z} + flat * kSpinCast + right * kSpinAside;

    GameObject& tmObj = w.CreateObject("TutorialManager");
    TutorialManager& tm = tmObj.AddComponent<TutorialManager>();
    Transform* root = &fs.screen.canvas->transform();
    // The words of the keepnet's chapters are read with its window open:
    // they lie over the window's dimmed backdrop, not under it.
    GameObject& wordsCanvas = CreateUIObject(w, "TutorialWordsCanvas", nullptr);
    wordsCanvas.AddComponent<Canvas>().sortingOrder = 15;
    for (int n = 0; n < 16; ++n)
        tm.PanelInfoSteps.push_back(&ChapterPanel(w, n == 7 || n == 8 ? &wordsCanvas.transform() : root, n, tm));

    Button& skip = ui::TextButton(w, "TutorialSkipButton", root, {0.5f, 1}, {-420, -188}, {200, 52}, "Skip tutorial", kGrey, 22);
    if (Text* t = skip.gameObject().GetComponentInChildren<Text>(true)) Localise(*t, "TUTORIAL_SKIP");
    TutorialManager* m = &tm;
    skip.onClick.AddListener([m] { m->Skip(); });
    skip.gameObject().SetActive(false);
    tm.skipButton = &skip.gameObject();

    auto& loading = ui::Element(w, "TutorialLoading", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    ui::AddImage(loading, {0.02f, 0.04f, 0.06f, 0.94f});
    Text& lt = ui::Label(w, "TutorialLoadingText", &loading.transform(), {0.5f, 0.5f}, {0, 0}, {600, 60}, 34);
    lt.text = "Loading...";
    Localise(lt, "UI_LOADING");
    loading.gameObject().SetActive(false);
    tm.loadingPanel = &loading.gameObject();

    // The hand on a canvas of its own over every other, windows included.
    GameObject& handCanvas = CreateUIObject(w, "HandCanvas", nullptr);
    handCanvas.AddComponent<Canvas>().sortingOrder = 20;
    PointerHand& hand = PointerHand::Create(w, &handCanvas.transform());
    tm.PointerHand_ = &hand.gameObject();

    tm.walkingTarget = &target;
    tm.throwPointFloat = &floatSpot;
    tm.throwPointSpinn = &spinSpot;
    const FishingScreen& s = fs.screen;
    auto obj = [](auto* c) -> GameObject* { return c ? &c->gameObject() : nullptr; };
    tm.keepFishButton = obj(s.keep);
    tm.wheel = obj(s.wheel);
    tm.fishInfoPanel = s.landedPanel;
    tm.netButton = obj(s.keepnetButton);
    tm.netButtonClose = obj(s.keepnetClose);
    tm.baitButton = s.tackleButtons[0];
    tm.downpanelButtonClose = w.Find("DownPanelClose");
    tm.castButton = obj(s.cast);
    tm.joystick = obj(s.joystick);
    tm.fishingScript = fs.fishing;
    tm.fishScript = fs.fish;
    tm.activeEquipment = fs.tackle;
    return tm;
}

}  // namespace rw
