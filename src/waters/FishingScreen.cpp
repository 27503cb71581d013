#include "waters/FishingScreen.h"

#include <algorithm>
#include <string>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "fishing/Joystick.h"
#include "fishing/LineTensonBar.h"
#include "flow/InfoBoxUI.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/BindCircleForImage.h"
#include "waters/SteeringWheel.h"
#include "waters/scenes/LandedFishInfo.h"
#include "waters/scenes/ModelTemplates.h"

namespace rw {

namespace {

RectTransform& Ui(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = CreateUIObject(w, std::move(name), parent);
    auto* rt = o.GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return *rt;
}

Image& Pic(RectTransform& rt, Color c, const char* sprite = nullptr) {
    auto& img = rt.gameObject().AddComponent<Image>();
    img.color = c;
    if (sprite) img.sprite = Sprite::Named(sprite);
    return img;
}

Text& Label(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    auto& rt = Ui(w, std::move(name), parent, anchor, pos, size);
    auto& t = rt.gameObject().AddComponent<Text>();
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = Color::White();
    t.raycastTarget = false;
    return t;
}

Button& TextButton(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& text,
                   Color back) {
    auto& rt = Ui(w, name, parent, anchor, pos, size);
    Pic(rt, back);
    auto& b = rt.gameObject().AddComponent<Button>();
    Label(w, name + "Text", &rt.transform(), {0.5f, 0.5f}, {0, 0}, size, 26).text = text;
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

}  // namespace

FishingScreen BuildFishingScreen(World& w) {
    FishingScreen s;
    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    s.canvas = &canvasObj;
    Transform* root = &canvasObj.transform();

    // Tension bar and distance.
    auto& bar = Ui(w, "LineTensonBar", root, {0.5f, 1}, {0, -30}, {400, 34});
    auto& barImg = Pic(bar, Color::White());
    barImg.raycastTarget = false;
    s.tension = &bar.gameObject().AddComponent<LineTensonBar>();
    for (auto& f : TensionFrames()) s.tension->frames.push_back(f);
    barImg.sprite = s.tension->frames.front();
    s.distance = &Label(w, "DistanceText", root, {0.5f, 1}, {0, -72}, {300, 36}, 26);

    // Tackle buttons with rings, top left: bait, hook, float, line.
    static const char* kTackle[4] = {"Bait", "Hook", "Float", "Line"};
    for (int i = 0; i < 4; ++i) {
        auto& b = Ui(w, std::string(kTackle[i]) + "Button", root, {0, 1}, {60.0f + 100.0f * static_cast<float>(i), -60}, {84, 84});
        Pic(b, kPanel, "circle");
        auto& ring = Ui(w, std::string(kTackle[i]) + "Ring", &b.transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
        auto& ri = Pic(ring, Color::Green(), "ring");
        ri.fillMethod = FillMethod::Radial360;
        ri.fillOrigin = 2;
        ri.raycastTarget = false;
        auto& rc = ring.gameObject().AddComponent<BindCircleForImage>();
        rc.CircleImage = &ri;
        rc.value = 1.0f;
        Label(w, std::string(kTackle[i]) + "Label", &b.transform(), {0.5f, 0.5f}, {0, 0}, {84, 30}, 18).text = kTackle[i];
        s.tackleButtons[i] = &b.gameObject();
        s.tackleRings[i] = &rc;
    }

    // Close-up frames and the pause button, top right.
    auto& ff = Ui(w, "FloatCameraFrame", root, {1, 1}, {-130, -130}, {228, 228});
    s.floatFrame = &Pic(ff, {1, 1, 1, 0.9f}, "ring");
    s.floatFrame->raycastTarget = false;
    s.floatFrame->SetEnabled(false);  // the close-up shows it with its camera
    auto& lf = Ui(w, "LureCameraFrame", root, {1, 1}, {-130, -130}, {228, 228});
    s.lureFrame = &Pic(lf, {1, 0, 0, 0.9f}, "ring");
    s.lureFrame->raycastTarget = false;
    s.lureFrame->SetEnabled(false);
    s.pauseButton = &TextButton(w, "PauseButton", root, {1, 1}, {-300, -40}, {60, 60}, "<b>II</b>", kPanel);

    // Keepnet and cut-line buttons on the right edge.
    auto& net = Ui(w, "KeepnetButton", root, {1, 0.5f}, {-60, 60}, {96, 96});
    Pic(net, kPanel, "circle");
    s.keepnetButton = &net.gameObject().AddComponent<Button>();
    auto& netRing = Ui(w, "KeepnetRing", &net.transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
    auto& nri = Pic(netRing, Color::Green(), "ring");
    nri.fillMethod = FillMethod::Radial360;
    nri.fillOrigin = 2;
    nri.fillAmount = 0.0f;
    nri.raycastTarget = false;
    s.keepnetRing = &netRing.gameObject().AddComponent<BindCircleForImage>();
    s.keepnetRing->CircleImage = &nri;
    s.keepnetRing->start = Color::Green();
    s.keepnetRing->end = Color::Red();
    Label(w, "KeepnetLabel", &net.transform(), {0.5f, 0.5f}, {0, 0}, {96, 30}, 18).text = "Keepnet";
    s.cutLine = &TextButton(w, "CutLineButton", root, {1, 0.5f}, {-60, -60}, {96, 60}, "<b>Cut</b>", kRed);

    // Joystick (the knob is the stick) and the reel wheel with the drag slider.
    auto& joy = Ui(w, "Joystick", root, {1, 0}, {-150, 150}, {150, 150});
    Pic(joy, {1, 1, 1, 0.45f}, "circle");
    s.joystick = &joy.gameObject().AddComponent<Joystick>();
    s.joystick->joystickZone = 100;
    s.joystick->JoystickZoneType = JoystickType::circle;

    auto& reelPanel = Ui(w, "RealUI", root, {0, 0}, {150, 150}, {220, 220});
    s.reelPanel = &reelPanel.gameObject();
    auto& wheel = Ui(w, "SteeringWheel", root, {0, 0}, {150, 150}, {220, 220});
    wheel.transform().SetParent(&reelPanel.transform(), false);
    auto& wimg = Pic(wheel, {0.85f, 0.85f, 0.9f, 1}, "ring");
    s.wheel = &wheel.gameObject().AddComponent<SteeringWheel>();
    s.wheel->steeringWheel = &wimg;
    Label(w, "WheelLabel", &wheel.transform(), {0.5f, 0.5f}, {0, 0}, {200, 40}, 24).text = "<b>REEL</b>";
    auto& wheelMark = Ui(w, "WheelMark", &wheel.transform(), {0.5f, 1}, {0, -16}, {22, 22});
    Pic(wheelMark, {1, 0.8f, 0.2f, 1}, "circle").raycastTarget = false;

    auto& drag = Ui(w, "DragSlider", root, {0, 0}, {330, 60}, {40, 240});
    Pic(drag, kPanel);
    s.drag = &drag.gameObject().AddComponent<Slider>();
    s.drag->direction = Slider::Direction::BottomToTop;
    auto& fillArea = Ui(w, "Fill", &drag.transform(), {0.5f, 0}, {0, 0}, {30, 0});
    fillArea.SetPivot({0.5f, 0});
    fillArea.SetAnchoredPosition({0, 0});
    Pic(fillArea, {0.3f, 0.7f, 0.95f, 1}).raycastTarget = false;
    s.drag->fillRect = &fillArea;
    auto& handleArea = Ui(w, "HandleArea", &drag.transform(), {0.5f, 0.5f}, {0, 0}, {40, 240});
    auto& handle = Ui(w, "Handle", &handleArea.transform(), {0.5f, 0.5f}, {0, 0}, {56, 28});
    Pic(handle, {0.95f, 0.95f, 0.95f, 1});
    s.drag->handleRect = &handle;
    s.drag->SetValueWithoutNotify(0.5f);
    Label(w, "DragLabel", &drag.transform(), {0.5f, 1}, {0, 20}, {90, 30}, 18).text = "Drag";

    // The cast button floats over the aiming marker.
    s.cast = &TextButton(w, "ThrowButton", root, {0, 0}, {0, 0}, {120, 56}, "<b>Cast</b>", kGreen);
    s.cast->gameObject().SetActive(false);

    // Landed-fish panel.
    auto& landed = Ui(w, "FishInfoUI", root, {0.5f, 0.5f}, {0, -120}, {520, 200});
    Pic(landed, kPanel);
    s.landedPanel = &landed.gameObject();
    s.landedText = &Label(w, "LandedText", &landed.transform(), {0.5f, 1}, {0, -45}, {500, 70}, 28);
    landed.gameObject().AddComponent<LandedFishInfo>().text = s.landedText;
    s.keep = &TextButton(w, "KeepButton", &landed.transform(), {0.5f, 0}, {-110, 50}, {180, 64}, "<b>Keep</b>", kGreen);
    s.release = &TextButton(w, "ReleaseButton", &landed.transform(), {0.5f, 0}, {110, 50}, {180, 64}, "<b>Release</b>", kBlue);
    landed.gameObject().SetActive(false);

    // Keepnet panel with its list.
    auto& netPanel = Ui(w, "FishNetPanel", root, {0.5f, 0.5f}, {0, 0}, {580, 480});
    Pic(netPanel, kPanel);
    s.keepnetPanel = &netPanel.gameObject();
    Label(w, "FishNetTitle", &netPanel.transform(), {0.5f, 1}, {0, -30}, {500, 40}, 30).text = "<b>Keepnet</b>";
    auto& list = Ui(w, "FishNetItems", &netPanel.transform(), {0.5f, 1}, {0, -240}, {540, 360});
    auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {520, 64};
    grid.spacing = {0, 6};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    s.keepnetList = &list.gameObject();
    s.keepnetClose = &TextButton(w, "FishNetClose", &netPanel.transform(), {0.5f, 0}, {0, 40}, {200, 56}, "Close", kBlue);
    netPanel.gameObject().SetActive(false);

    // Pause panel.
    auto& pause = Ui(w, "PausePanel", root, {0.5f, 0.5f}, {0, 0}, {460, 300});
    Pic(pause, kPanel);
    s.pausePanel = &pause.gameObject();
    Label(w, "PauseTitle", &pause.transform(), {0.5f, 1}, {0, -40}, {400, 50}, 34).text = "<b>Pause</b>";
    s.resume = &TextButton(w, "ResumeButton", &pause.transform(), {0.5f, 0.5f}, {0, 10}, {300, 64}, "Resume", kGreen);
    s.endFishing = &TextButton(w, "EndFishingButton", &pause.transform(), {0.5f, 0.5f}, {0, -80}, {300, 64}, "End fishing", kRed);
    pause.gameObject().SetActive(false);

    // Notice box in the upper middle.
    auto& box = Ui(w, "InfoBox", root, {0.5f, 0.5f}, {0, 150}, {520, 70});
    s.notices = &box.gameObject().AddComponent<InfoBoxUI>();
    s.notices->FishOutPrefabInfo = templates::kFishOutInfo;
    s.notices->LineBrokenPrefabInfo = templates::kLineBrokenInfo;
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
