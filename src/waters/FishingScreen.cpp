#include "waters/FishingScreen.h"

#include <algorithm>
#include <string>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/LineTensonBar.h"
#include "fishing/LostFishReason.h"
#include "flow/JournalScreen.h"
#include "flow/InfoBoxUI.h"
#include "waters/FishOnCue.h"
#include "platform/AudioSource.h"
#include "flow/LocalizationUIText.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/World.h"
#include "trade/FishInfoPanel.h"
#include "waters/ActiveEqupment.h"
#include "waters/BindCircleForImage.h"
#include "waters/SteeringWheel.h"
#include "waters/scenes/ModelTemplates.h"

namespace rw {

namespace {

// Captions follow the chosen language; the English text set here stays
// where no language manager runs (tests, tools).
Text& Say(Text& t, const char* key, bool bold = false) {
    t.gameObject().AddComponent<LocalizationUIText>(key);
    if (bold) t.fontStyle = FontStyle::Bold;
    return t;
}
Button& Say(Button& b, const char* key, bool bold = false) {
    if (Text* t = b.gameObject().GetComponentInChildren<Text>(true)) Say(*t, key, bold);
    return b;
}

// Ten bar pictures: level k lights k segments, green through orange to red.
std::vector<Sprite> TensionFrames() {
    std::vector<Sprite> frames;
    const int w = 200, h = 20, seg = w / 10;
    for (int k = 1; k <= 10; ++k) {
        auto pic = std::make_shared<rw::Picture>();
        pic->width = w;
        pic->height = h;
        pic->name = "tension_" + std::to_string(k);
        pic->rgba.assign(static_cast<size_t>(w * h * 4), 0);
        for (int x = 0; x < w; ++x) {
            const int s = x / seg;
            const bool lit = s < k && x % seg != seg - 1;
            const float t = static_cast<float>(s) / 9.0f;
            const Color c = lit ? Color{std::min(1.0f, t * 2.0f), std::min(1.0f, 2.0f - t * 2.0f), 0.1f, 1.0f}
                                : Color{0.1f, 0.1f, 0.1f, 0.6f};
            for (int y = 0; y < h; ++y) {
                const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
                pic->rgba[i] = static_cast<uint8_t>(c.r * 255);
                pic->rgba[i + 1] = static_cast<uint8_t>(c.g * 255);
                pic->rgba[i + 2] = static_cast<uint8_t>(c.b * 255);
                pic->rgba[i + 3] = static_cast<uint8_t>(c.a * 255);
            }
        }
        frames.push_back(Sprite::Create(pic, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}));
    }
    return frames;
}

const Color kPanel{0.06f, 0.09f, 0.12f, 0.88f};
const Color kGreen{0.2f, 0.6f, 0.3f, 1};
const Color kRed{0.7f, 0.2f, 0.15f, 1};
const Color kBlue{0.18f, 0.4f, 0.65f, 1};
constexpr int kButtonFont = 26;

}  // namespace

FishingScreen BuildFishingScreen(World& w) {
    FishingScreen s;
    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    s.canvas = &canvasObj;
    Transform* root = &canvasObj.transform();

    // Tension bar and distance.
    auto& bar = ui::Element(w, "LineTensonBar", root, {0.5f, 1}, {0, -30}, {400, 34});
    auto& barImg = ui::AddImage(bar, Color::White());
    barImg.raycastTarget = false;
    s.tension = &bar.gameObject().AddComponent<LineTensonBar>();
    for (auto& f : TensionFrames()) s.tension->frames.push_back(f);
    barImg.sprite = s.tension->frames.front();
    s.distance = &ui::Label(w, "DistanceText", root, {0.5f, 1}, {0, -72}, {300, 36}, 26);

    // Tackle buttons with rings, top left: bait, hook, float, line.
    static const char* kTackle[4] = {"Bait", "Hook", "Float", "Line"};
    static const char* kTackleKey[4] = {"UI_BAIT", "UI_HOOK", "UI_FLOAT", "UI_LINE"};
    for (int i = 0; i < 4; ++i) {
        auto& b = ui::Element(w, std::string(kTackle[i]) + "Button", root, {0, 1},
                              {60.0f + 100.0f * static_cast<float>(i), -60}, {84, 84});
        ui::AddImage(b, kPanel, "circle");
        auto& ring = ui::Element(w, std::string(kTackle[i]) + "Ring", &b.transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
        auto& ri = ui::AddImage(ring, Color::Green(), "ring");
        ri.fillMethod = FillMethod::Radial360;
        ri.fillOrigin = 2;
        ri.raycastTarget = false;
        auto& rc = ring.gameObject().AddComponent<BindCircleForImage>();
        rc.CircleImage = &ri;
        rc.value = 1.0f;
        Text& caption = ui::Label(w, std::string(kTackle[i]) + "Label", &b.transform(), {0.5f, 0.5f}, {0, 0}, {84, 30}, 18);
        caption.text = kTackle[i];
        Say(caption, kTackleKey[i]);
        s.tackleButtons[i] = &b.gameObject();
        s.tackleRings[i] = &rc;
    }

    // Close-up frames and the pause button, top right.
    auto& ff = ui::Element(w, "FloatCameraFrame", root, {1, 1}, {-130, -130}, {228, 228});
    s.floatFrame = &ui::AddImage(ff, {1, 1, 1, 0.9f}, "ring");
    s.floatFrame->raycastTarget = false;
    s.floatFrame->SetEnabled(false);  // the close-up shows it with its camera
    auto& lf = ui::Element(w, "LureCameraFrame", root, {1, 1}, {-130, -130}, {228, 228});
    s.lureFrame = &ui::AddImage(lf, {1, 0, 0, 0.9f}, "ring");
    s.lureFrame->raycastTarget = false;
    s.lureFrame->SetEnabled(false);
    s.pauseButton = &ui::TextButton(w, "PauseButton", root, {1, 1}, {-300, -40}, {60, 60}, "<b>II</b>", kPanel,
                                    kButtonFont);

    // Keepnet and cut-line buttons on the right edge.
    auto& net = ui::Element(w, "KeepnetButton", root, {1, 0.5f}, {-60, 60}, {96, 96});
    ui::AddImage(net, kPanel, "circle");
    s.keepnetButton = &net.gameObject().AddComponent<Button>();
    auto& netRing = ui::Element(w, "KeepnetRing", &net.transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    auto& nri = ui::AddImage(netRing, Color::Green(), "ring");
    nri.fillMethod = FillMethod::Radial360;
    nri.fillOrigin = 2;
    nri.fillAmount = 0.0f;
    nri.raycastTarget = false;
    s.keepnetRing = &netRing.gameObject().AddComponent<BindCircleForImage>();
    s.keepnetRing->CircleImage = &nri;
    s.keepnetRing->start = Color::Green();
    s.keepnetRing->end = Color::Red();
    Text& netCaption = ui::Label(w, "KeepnetLabel", &net.transform(), {0.5f, 0.5f}, {0, 0}, {96, 30}, 18);
    netCaption.text = "Keepnet";
    Say(netCaption, "UI_KEEPNET");
    s.cutLine = &Say(ui::TextButton(w, "CutLineButton", root, {1, 0.5f}, {-60, -60}, {96, 60}, "<b>Cut</b>", kRed,
                                    kButtonFont), "UI_CUT", true);

    // Joystick (the knob is the stick) and the reel wheel with the drag slider.
    auto& joy = ui::Element(w, "Joystick", root, {1, 0}, {-150, 150}, {150, 150});
    ui::AddImage(joy, {1, 1, 1, 0.45f}, "circle");
    s.joystick = &joy.gameObject().AddComponent<Joystick>();
    s.joystick->joystickZone = 100;
    s.joystick->JoystickZoneType = JoystickType::circle;

    auto& reelPanel = ui::Element(w, "RealUI", root, {0, 0}, {150, 150}, {220, 220});
    s.reelPanel = &reelPanel.gameObject();
    auto& wheel = ui::Element(w, "SteeringWheel", root, {0, 0}, {150, 150}, {220, 220});
    wheel.transform().SetParent(&reelPanel.transform(), false);
    auto& wimg = ui::AddImage(wheel, {0.85f, 0.85f, 0.9f, 1}, "ring");
    s.wheel = &wheel.gameObject().AddComponent<SteeringWheel>();
    s.wheel->steeringWheel = &wimg;
    Text& wheelCaption = ui::Label(w, "WheelLabel", &wheel.transform(), {0.5f, 0.5f}, {0, 0}, {200, 40}, 24);
    wheelCaption.text = "<b>REEL</b>";
    Say(wheelCaption, "UI_REEL", true);
    auto& wheelMark = ui::Element(w, "WheelMark", &wheel.transform(), {0.5f, 1}, {0, -16}, {22, 22});
    ui::AddImage(wheelMark, {1, 0.8f, 0.2f, 1}, "circle").raycastTarget = false;

    auto& drag = ui::Element(w, "DragSlider", root, {0, 0}, {330, 60}, {40, 240});
    ui::AddImage(drag, kPanel);
    s.drag = &drag.gameObject().AddComponent<Slider>();
    s.drag->direction = Slider::Direction::BottomToTop;
    auto& fillArea = ui::Element(w, "Fill", &drag.transform(), {0.5f, 0}, {0, 0}, {30, 0});
    fillArea.SetPivot({0.5f, 0});
    fillArea.SetAnchoredPosition({0, 0});
    ui::AddImage(fillArea, {0.3f, 0.7f, 0.95f, 1}).raycastTarget = false;
    s.drag->fillRect = &fillArea;
    auto& handleArea = ui::Element(w, "HandleArea", &drag.transform(), {0.5f, 0.5f}, {0, 0}, {40, 240});
    auto& handle = ui::Element(w, "Handle", &handleArea.transform(), {0.5f, 0.5f}, {0, 0}, {56, 28});
    ui::AddImage(handle, {0.95f, 0.95f, 0.95f, 1});
    s.drag->handleRect = &handle;
    s.drag->SetValueWithoutNotify(0.5f);
    Text& dragCaption = ui::Label(w, "DragLabel", &drag.transform(), {0.5f, 1}, {0, 20}, {90, 30}, 18);
    dragCaption.text = "Drag";
    Say(dragCaption, "UI_DRAG");

    // The cast button floats over the aiming marker.
    s.cast = &Say(ui::TextButton(w, "ThrowButton", root, {0, 0}, {0, 0}, {120, 56}, "<b>Cast</b>", kGreen, kButtonFont),
                  "UI_CAST", true);
    s.cast->gameObject().SetActive(false);

    // Landed-fish panel.
    auto& landed = ui::Element(w, "FishInfoUI", root, {0.5f, 0.5f}, {0, -120}, {520, 200});
    ui::AddImage(landed, kPanel);
    s.landedPanel = &landed.gameObject();
    auto& landedInfo = landed.gameObject().AddComponent<FishInfoPanel>();
    Text& landedName = ui::Label(w, "LandedText", &landed.transform(), {0.5f, 1}, {0, -32}, {500, 40}, 30);
    landedName.alignment = TextAnchor::MiddleCenter;
    Text& landedWeight = ui::Label(w, "LandedWeight", &landed.transform(), {0.5f, 1}, {0, -66}, {500, 30}, 24);
    landedWeight.alignment = TextAnchor::MiddleCenter;
    s.landedText = &landedName;
    landedInfo.fishName = &landedName;
    landedInfo.fishWeight = &landedWeight;
    // Said before the keep button is pressed: this fish will not fit.
    Text& full = ui::Label(w, "KeepnetFullNotice", &landed.transform(), {0.5f, 1}, {0, -98}, {500, 30}, 20);
    full.color = {1.0f, 0.65f, 0.2f, 1.0f};
    full.alignment = TextAnchor::MiddleCenter;
    landedInfo.infoText = &full;
    s.keep = &Say(ui::TextButton(w, "KeepButton", &landed.transform(), {0.5f, 0}, {-110, 50}, {180, 64}, "<b>Keep</b>",
                                 kGreen, kButtonFont), "UI_KEEP", true);
    s.release = &Say(ui::TextButton(w, "ReleaseButton", &landed.transform(), {0.5f, 0}, {110, 50}, {180, 64},
                                    "<b>Release</b>", kBlue, kButtonFont), "UI_RELEASE", true);
    landed.gameObject().SetActive(false);

    // Keepnet panel with its list.
    auto& netPanel = ui::Element(w, "FishNetPanel", root, {0.5f, 0.5f}, {0, 0}, {580, 480});
    ui::AddImage(netPanel, kPanel);
    s.keepnetPanel = &netPanel.gameObject();
    Text& netTitle = ui::Label(w, "FishNetTitle", &netPanel.transform(), {0.5f, 1}, {0, -30}, {500, 40}, 30);
    netTitle.text = "<b>Keepnet</b>";
    Say(netTitle, "UI_KEEPNET", true);
    auto& list = ui::Element(w, "FishNetItems", &netPanel.transform(), {0.5f, 1}, {0, -240}, {540, 360});
    auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {520, 64};
    grid.spacing = {0, 6};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    s.keepnetList = &list.gameObject();
    s.keepnetClose = &Say(ui::TextButton(w, "FishNetClose", &netPanel.transform(), {0.5f, 0}, {0, 40}, {200, 56},
                                         "Close", kBlue, kButtonFont), "UI_CLOSE");
    netPanel.gameObject().SetActive(false);

    // Pause panel.
    auto& pause = ui::Element(w, "PausePanel", root, {0.5f, 0.5f}, {0, 0}, {460, 380});
    ui::AddImage(pause, kPanel);
    s.pausePanel = &pause.gameObject();
    Text& pauseTitle = ui::Label(w, "PauseTitle", &pause.transform(), {0.5f, 1}, {0, -40}, {400, 50}, 34);
    pauseTitle.text = "<b>Pause</b>";
    Say(pauseTitle, "UI_PAUSE", true);
    s.resume = &Say(ui::TextButton(w, "ResumeButton", &pause.transform(), {0.5f, 0.5f}, {0, 50}, {300, 64}, "Resume",
                                   kGreen, kButtonFont), "UI_RESUME");
    Say(ui::TextButton(w, "JournalButton", &pause.transform(), {0.5f, 0.5f}, {0, -30}, {300, 64}, "Journal", kBlue,
                       kButtonFont), "UI_JOURNAL")
        .onClick.AddListener([&w] { JournalScreen::Open(w); });
    s.endFishing = &Say(ui::TextButton(w, "EndFishingButton", &pause.transform(), {0.5f, 0.5f}, {0, -110}, {300, 64},
                                       "End fishing", kRed, kButtonFont), "UI_END_FISHING");
    pause.gameObject().SetActive(false);

    // Notice box in the upper middle.
    auto& box = ui::Element(w, "InfoBox", root, {0.5f, 0.5f}, {0, 150}, {520, 70});
    s.notices = &box.gameObject().AddComponent<InfoBoxUI>();
    s.notices->FishOutPrefabInfo = templates::kFishOutInfo;
    s.notices->LineBrokenPrefabInfo = templates::kLineBrokenInfo;
    // Why the last fish was lost, under the notice: a line with the figures.
    auto& reasonBox = ui::Element(w, "LostReasonPanel", root, {0.5f, 1}, {0, -150}, {1000, 78});
    ui::AddImage(reasonBox, kPanel).raycastTarget = false;
    Text& reason = ui::Label(w, "LostReason", &reasonBox.transform(), {0.5f, 0.5f}, {0, 0}, {970, 70}, 24);
    reason.alignment = TextAnchor::MiddleCenter;
    reason.fontStyle = FontStyle::Bold;
    s.lostReason = &box.gameObject().AddComponent<LostFishReason>();
    s.lostReason->label = &reason;
    s.lostReason->panel = &reasonBox.gameObject();
    reasonBox.gameObject().SetActive(false);

    // "Fish on!" just above the middle, over the water the fish is in.
    auto& cue = ui::Element(w, "FishOnCue", root, {0.5f, 0.5f}, {0, 60}, {600, 90});
    s.fishOn = &cue.gameObject().AddComponent<FishOnCue>();
    Text& fishOn = ui::Label(w, "FishOnText", &cue.transform(), {0.5f, 0.5f}, {0, 0}, {600, 90}, 54);
    fishOn.text = "Fish on!";
    fishOn.color = {1.0f, 0.85f, 0.2f, 1};
    fishOn.raycastTarget = false;
    Say(fishOn, "UI_FISH_ON", true);
    s.fishOn->label = &fishOn.gameObject();
    s.fishOn->source = &cue.gameObject().AddComponent<AudioSource>();
    return s;
}

void BindFishingScreen(FishingScreen& s, FishingScript& angler, FishManager& fish, ActiveEqupment& tackle) {
    angler.joystic = s.joystick;
    angler.realUI = s.reelPanel;
    angler.throwButton = &s.cast->gameObject();
    angler.DistanceObject = s.distance;
    angler.breakSlider = s.drag;
    angler.brakeReel = s.drag;
    angler.lineBar = s.tension;
    fish.FishInfoUI = s.landedPanel;
    tackle.joystick = s.joystick;
    tackle.wheel = s.wheel;
    tackle.fishNetPanel = s.keepnetPanel;
    tackle.fishNetItemsContainer = s.keepnetList;
    tackle.fishItemPrefab = templates::kNetRow;
    tackle.fishNetButton = &s.keepnetButton->gameObject();
    tackle.pausePanel = s.pausePanel;
    tackle.subItemBlinkPrefab = templates::kLossNotice;
    tackle.addFishNetBlinkPrefab = templates::kNetNotice;
    tackle.reachFishRecordPrefab = templates::kRecordBanner;
    tackle.BoatSetPointer = templates::kBoatCursor;
    tackle.baitBtnProgress = s.tackleRings[0];
    tackle.hookBtnProgress = s.tackleRings[1];
    tackle.floatBtnProgress = s.tackleRings[2];
    tackle.lineBtnProgress = s.tackleRings[3];

    FishingScript* a = &angler;
    ActiveEqupment* t = &tackle;
    GameObject* netPanel = s.keepnetPanel;
    GameObject* pausePanel = s.pausePanel;
    s.cast->onClick.AddListener([a] { a->ThrowRod(); });
    s.cutLine->onClick.AddListener([a] { a->CutLineManual(); });
    s.keepnetButton->onClick.AddListener([t] { t->ShowFishNet(); });
    s.keepnetClose->onClick.AddListener([netPanel] { netPanel->SetActive(false); });
    s.keep->onClick.AddListener([t] { t->KeepFishBtn(); });
    s.release->onClick.AddListener([t] { t->ReleaseFishBtn(); });
    // The on-screen pause works like the back key.
    s.pauseButton->onClick.AddListener([t, pausePanel] {
        if (pausePanel->activeSelf()) {
            pausePanel->SetActive(false);
            t->GamePauseUnSet();
        } else {
            pausePanel->SetActive(true);
            t->GamePauseSet();
        }
    });
    s.resume->onClick.AddListener([t, pausePanel] {
        pausePanel->SetActive(false);
        t->GamePauseUnSet();
    });
    // Leaving through the pause must not carry the stopped clock into the
    // next scene.
    s.endFishing->onClick.AddListener([t, pausePanel] {
        pausePanel->SetActive(false);
        t->GamePauseUnSet();
        t->GamePauseEndFishingBtn();
    });
}

}  // namespace rw
