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
#include "flow/scenes/MainMenuScene.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/EmptyListNotice.h"
#include "platform/TextPlate.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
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

const Color kPanel = ui::theme::kPanel;
const Color kGreen = ui::theme::kGo;
const Color kRed = ui::theme::kStop;
const Color kBlue = ui::theme::kAction;
constexpr int kButtonFont = 26;

// A progress ring around a round button: a decoration drawn over the
// button's face, so it is an overlay of the button.
BindCircleForImage& Ring(World& w, const std::string& name, Transform* button, float side, float fill) {
    auto& ring = ui::Element(w, name, button, {0.5f, 0.5f}, {0, 0}, {side, side});
    ring.gameObject().AddComponent<UIOverlay>();
    auto& ri = ui::AddImage(ring, Color::Green(), "ring");
    ri.fillMethod = FillMethod::Radial360;
    ri.fillOrigin = 2;
    ri.fillAmount = fill;
    ri.raycastTarget = false;
    auto& rc = ring.gameObject().AddComponent<BindCircleForImage>();
    rc.CircleImage = &ri;
    rc.value = fill;
    return rc;
}

// A caption on its own dark plate at the foot of a round button, so it
// reads over the ring and whatever the ring's colour is.
Text& PlateCaption(World& w, const std::string& name, Transform* button, float width, const char* text, const char* key) {
    auto& plate = ui::Element(w, name + "Plate", button, {0.5f, 0}, {0, 16}, {width, 22});
    ui::AddImage(plate, kPanel, "rounded").raycastTarget = false;
    Text& caption = ui::Label(w, name, &plate.transform(), {0.5f, 0.5f}, {0, 0}, {width, 22}, 15);
    caption.text = text;
    Say(caption, key);
    return caption;
}

void BuildTensionBar(World& w, Transform* root, FishingScreen& s) {
    auto& bar = ui::Element(w, "LineTensonBar", root, {0.5f, 1}, {0, -30}, {400, 34});
    auto& barImg = ui::AddImage(bar, Color::White());
    barImg.raycastTarget = false;
    s.tension = &bar.gameObject().AddComponent<LineTensonBar>();
    for (auto& f : TensionFrames()) s.tension->frames.push_back(f);
    barImg.sprite = s.tension->frames.front();
    // The distance reads on a plate: the sky and the far bank behind it
    // can be any shade.
    // Below the row of tackle buttons, which reaches the middle.
    auto& plate = ui::Element(w, "DistancePlate", root, {0.5f, 1}, {0, -122}, {240, 34});
    ui::AddImage(plate, kPanel, "rounded").raycastTarget = false;
    s.distance = &ui::Label(w, "DistanceText", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {240, 34}, 24);
    plate.gameObject().AddComponent<TextPlate>().text = s.distance;
}

// Bait, hook, float and line along the top left, each with the ring that
// shows how much of it is left.
void BuildTackleButtons(World& w, Transform* root, FishingScreen& s) {
    static const char* kTackle[4] = {"Bait", "Hook", "Float", "Line"};
    static const char* kTackleKey[4] = {"UI_BAIT", "UI_HOOK", "UI_FLOAT", "UI_LINE"};
    for (int i = 0; i < 4; ++i) {
        auto& b = ui::Element(w, std::string(kTackle[i]) + "Button", root, {0, 1},
                              {60.0f + 100.0f * static_cast<float>(i), -60}, {84, 84});
        ui::AddImage(b, kPanel, "circle");
        BindCircleForImage& rc = Ring(w, std::string(kTackle[i]) + "Ring", &b.transform(), 84, 1.0f);
        PlateCaption(w, std::string(kTackle[i]) + "Label", &b.transform(), 80, kTackle[i], kTackleKey[i]);
        s.tackleButtons[i] = &b.gameObject();
        s.tackleRings[i] = &rc;
    }
}

// The float and lure close-ups (framed pictures of their cameras) and the
// pause button, top right.
void BuildCloseUpsAndPause(World& w, Transform* root, FishingScreen& s) {
    auto frame = [&](const char* name, Color c) {
        auto& f = ui::Element(w, name, root, {1, 1}, {-130, -130}, {228, 228});
        f.gameObject().AddComponent<UIOverlay>();  // a view laid over the screen while it shows
        Image& img = ui::AddImage(f, c, "ring");
        img.raycastTarget = false;
        img.SetEnabled(false);  // the close-up shows it with its camera
        return &img;
    };
    s.floatFrame = frame("FloatCameraFrame", {1, 1, 1, 0.9f});
    s.lureFrame = frame("LureCameraFrame", {1, 0, 0, 0.9f});
    s.pauseButton = &ui::TextButton(w, "PauseButton", root, {1, 1}, {-300, -40}, {60, 60}, "<b>II</b>", kPanel,
                                    kButtonFont);
}

// Keepnet and cut-line side by side at the right edge's middle, above
// the joystick's reach.
void BuildKeepnetAndCut(World& w, Transform* root, FishingScreen& s) {
    auto& net = ui::Element(w, "KeepnetButton", root, {1, 0.5f}, {-170, 20}, {96, 96});
    ui::AddImage(net, kPanel, "circle");
    s.keepnetButton = &net.gameObject().AddComponent<Button>();
    // The icon above, the caption on its plate below: they never share a spot.
    auto& icon = ui::Element(w, "KeepnetIcon", &net.transform(), {0.5f, 0.5f}, {0, 12}, {44, 44});
    ui::AddImage(icon, Color::White(), "icon_keepnet").raycastTarget = false;
    s.keepnetRing = &Ring(w, "KeepnetRing", &net.transform(), 96, 0.0f);
    s.keepnetRing->start = Color::Green();
    s.keepnetRing->end = Color::Red();
    PlateCaption(w, "KeepnetLabel", &net.transform(), 86, "Keepnet", "UI_KEEPNET");
    s.cutLine = &Say(ui::TextButton(w, "CutLineButton", root, {1, 0.5f}, {-60, 20}, {96, 60}, "<b>Cut</b>", kRed,
                                    kButtonFont), "UI_CUT", true);
}

// The joystick (the knob is the stick) low on one side, the reel wheel on
// the other with the drag slider beside it.
void BuildJoystickAndReel(World& w, Transform* root, FishingScreen& s) {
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
    auto& wheelMark = ui::Element(w, "WheelMark", &wheel.transform(), {0.5f, 1}, {0, -16}, {22, 22});
    ui::AddImage(wheelMark, {1, 0.8f, 0.2f, 1}, "circle").raycastTarget = false;
    // A dark hub in the ring's hole carries the caption over any water; it
    // neither turns nor fades with the wheel, so the word always reads.
    auto& hub = ui::Element(w, "WheelHub", &reelPanel.transform(), {0, 0}, {150, 150}, {120, 120});
    hub.gameObject().AddComponent<UIOverlay>();
    ui::AddImage(hub, kPanel, "circle").raycastTarget = false;
    Text& wheelCaption = ui::Label(w, "WheelLabel", &hub.transform(), {0.5f, 0.5f}, {0, 0}, {110, 40}, 24);
    wheelCaption.text = "<b>REEL</b>";
    Say(wheelCaption, "UI_REEL", true);
}

// The drag slider on its own panel with the caption at its head.
void BuildDragSlider(World& w, Transform* root, FishingScreen& s) {
    // Clear of the wheel's corners as it turns (a turned square reaches
    // out to its half diagonal).
    auto& panel = ui::Element(w, "DragPanel", root, {0, 0}, {345, 160}, {64, 290});
    ui::AddImage(panel, kPanel, "rounded").raycastTarget = false;
    // The panel's picture stretches its rounding down the long sides, so
    // its head is nearly all corner: the caption gets a plate of its own,
    // or bright water shows through behind the word.
    auto& plate = ui::Element(w, "DragLabelPlate", &panel.transform(), {0.5f, 1}, {0, -17}, {62, 26});
    ui::AddImage(plate, kPanel, "rounded").raycastTarget = false;
    Text& dragCaption = ui::Label(w, "DragLabel", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {62, 26}, 16);
    dragCaption.minFontSize = 12;
    dragCaption.text = "Drag";
    Say(dragCaption, "UI_DRAG");
    auto& drag = ui::Element(w, "DragSlider", &panel.transform(), {0.5f, 0}, {0, 130}, {40, 240});
    ui::AddImage(drag, ui::theme::kTrack);
    s.drag = &drag.gameObject().AddComponent<Slider>();
    s.drag->direction = Slider::Direction::BottomToTop;
    // The slider stretches fill and handle across its width: their sizes
    // are what they add to it.
    auto& fillArea = ui::Element(w, "Fill", &drag.transform(), {0.5f, 0}, {0, 0}, {-10, 0});
    fillArea.SetPivot({0.5f, 0});
    fillArea.SetAnchoredPosition({0, 0});
    ui::AddImage(fillArea, ui::theme::kAccent).raycastTarget = false;
    s.drag->fillRect = &fillArea;
    // The handle travels the slider's whole length (a value is that far up
    // the slider), so at the ends it reaches half its height past them: an
    // overlay riding over the fill.
    auto& handleArea = ui::Element(w, "HandleArea", &drag.transform(), {0.5f, 0.5f}, {0, 0}, {40, 240});
    auto& handle = ui::Element(w, "Handle", &handleArea.transform(), {0.5f, 0.5f}, {0, 0}, {0, 28});
    handle.gameObject().AddComponent<UIOverlay>();
    ui::AddImage(handle, {0.95f, 0.95f, 0.95f, 1});
    s.drag->handleRect = &handle;
    s.drag->SetValueWithoutNotify(0.5f);
}

// The landed fish: what it is, keep or release. Laid over the screen
// without dimming it (the fish is in the hands behind it).
void BuildLandedPanel(World& w, Transform* root, FishingScreen& s) {
    // Low on the screen: the fish held up in the hands stays in view above it.
    auto& landed = ui::Element(w, "FishInfoUI", root, {0.5f, 0.5f}, {0, -165}, {520, 200});
    landed.gameObject().AddComponent<UIOverlay>();
    // Slightly see-through: the fish held up behind it and the tutorial's
    // hand under it still show.
    ui::AddImage(landed, {kPanel.r, kPanel.g, kPanel.b, 0.88f});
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
    full.color = ui::theme::kTextWarn;
    full.alignment = TextAnchor::MiddleCenter;
    landedInfo.infoText = &full;
    s.keep = &Say(ui::TextButton(w, "KeepButton", &landed.transform(), {0.5f, 0}, {-110, 50}, {180, 64}, "<b>Keep</b>",
                                 kGreen, kButtonFont), "UI_KEEP", true);
    s.release = &Say(ui::TextButton(w, "ReleaseButton", &landed.transform(), {0.5f, 0}, {110, 50}, {180, 64},
                                    "<b>Release</b>", kBlue, kButtonFont), "UI_RELEASE", true);
    landed.gameObject().SetActive(false);
}

// The keepnet's list in a modal window, with a word when it is empty.
void BuildKeepnetPanel(World& w, Transform* root, FishingScreen& s) {
    auto& netPanel = ui::Modal(w, "FishNetPanel", root, {580, 480});
    GameObject& netWindow = netPanel.transform().parent()->gameObject();
    s.keepnetPanel = &netWindow;
    Text& netTitle = ui::Label(w, "FishNetTitle", &netPanel.transform(), {0.5f, 1}, {0, -30}, {500, 40}, 30);
    netTitle.text = "<b>Keepnet</b>";
    Say(netTitle, "UI_KEEPNET", true);
    // The empty keepnet: its sign, faint, the words and where the fish go.
    auto& emptyNotice = ui::Element(w, "FishNetEmptyNotice", &netPanel.transform(), {0.5f, 0.5f}, {0, 30}, {520, 200});
    auto& sign = ui::Element(w, "FishNetEmptyIcon", &emptyNotice.transform(), {0.5f, 1}, {0, -40}, {72, 72});
    ui::AddImage(sign, {ui::theme::kTextMuted.r, ui::theme::kTextMuted.g, ui::theme::kTextMuted.b, 0.5f}, "icon_keepnet")
        .raycastTarget = false;
    Text& emptyWords = Say(ui::Label(w, "FishNetEmpty", &emptyNotice.transform(), {0.5f, 0}, {0, 70}, {500, 40}, 24),
                           "UI_KEEPNET_EMPTY");
    emptyWords.text = "Your keepnet is empty.";
    emptyWords.color = ui::theme::kTextMuted;
    Text& emptyHint = Say(ui::Label(w, "FishNetEmptyHint", &emptyNotice.transform(), {0.5f, 0}, {0, 25}, {500, 44}, 18),
                          "UI_KEEPNET_EMPTY_HINT");
    emptyHint.text = "Fish you keep wait here until you sell them at the fish market.";
    emptyHint.color = ui::theme::kTextMuted;
    GameObject& empty = emptyNotice.gameObject();
    // A full keepnet scrolls in its window, clear of the Close button.
    auto& view = ui::Element(w, "FishNetView", &netPanel.transform(), {0.5f, 1}, {0, -228}, {540, 312});
    ui::AddImage(view, {0, 0, 0, 0.01f});
    view.gameObject().AddComponent<RectMask>();
    auto& list = ui::Element(w, "FishNetItems", &view.transform(), {0.5f, 1}, {0, 0}, {540, 312});
    list.SetPivot({0.5f, 1});
    list.SetAnchoredPosition({0, 0});
    auto& grid = list.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {520, 64};
    grid.spacing = {0, 6};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    grid.resizeToFit = true;
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = &list;
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    s.keepnetList = &list.gameObject();
    s.keepnetEmpty = &empty;
    auto& emptyState = netWindow.AddComponent<EmptyListNotice>();
    emptyState.list = &list.gameObject();
    emptyState.notice = &empty;
    s.keepnetClose = &Say(ui::TextButton(w, "FishNetClose", &netPanel.transform(), {0.5f, 0}, {0, 40}, {200, 56},
                                         "Close", kRed, kButtonFont), "UI_CLOSE");
    ui::AddButtonIcon(w, *s.keepnetClose, "icon_close");
    netWindow.SetActive(false);
}

// The pause: a modal window over the dimmed game.
void BuildPausePanel(World& w, Transform* root, FishingScreen& s) {
    auto& pause = ui::Modal(w, "PausePanel", root, {460, 460});
    GameObject& pauseWindow = pause.transform().parent()->gameObject();
    s.pausePanel = &pauseWindow;
    Text& pauseTitle = ui::Label(w, "PauseTitle", &pause.transform(), {0.5f, 1}, {0, -40}, {400, 50}, 34);
    pauseTitle.text = "<b>Pause</b>";
    Say(pauseTitle, "UI_PAUSE", true);
    s.resume = &Say(ui::TextButton(w, "ResumeButton", &pause.transform(), {0.5f, 0.5f}, {0, 90}, {300, 64}, "Resume",
                                   kGreen, kButtonFont), "UI_RESUME");
    ui::AddButtonIcon(w, *s.resume, "icon_free_fishing");
    Button& journal = Say(ui::TextButton(w, "JournalButton", &pause.transform(), {0.5f, 0.5f}, {0, 10}, {300, 64},
                                         "Journal", kBlue, kButtonFont), "UI_JOURNAL");
    ui::AddButtonIcon(w, journal, "icon_journal");
    journal.onClick.AddListener([&w] { JournalScreen::Open(w); });
    s.pauseSettings = &Say(ui::TextButton(w, "PauseSettingsButton", &pause.transform(), {0.5f, 0.5f}, {0, -70},
                                          {300, 64}, "Settings", ui::theme::kQuiet, kButtonFont), "UI_SETTINGS");
    ui::AddButtonIcon(w, *s.pauseSettings, "icon_settings");
    s.endFishing = &Say(ui::TextButton(w, "EndFishingButton", &pause.transform(), {0.5f, 0.5f}, {0, -150}, {300, 64},
                                       "End fishing", kRed, kButtonFont), "UI_END_FISHING");
    ui::AddButtonIcon(w, *s.endFishing, "icon_back");
    pauseWindow.SetActive(false);
}

// Notices in the upper middle, and why the last fish was lost under them.
void BuildNotices(World& w, Transform* root, FishingScreen& s) {
    auto& box = ui::Element(w, "InfoBox", root, {0.5f, 0.5f}, {0, 60}, {520, 70});
    s.notices = &box.gameObject().AddComponent<InfoBoxUI>();
    s.notices->FishOutPrefabInfo = templates::kFishOutInfo;
    s.notices->LineBrokenPrefabInfo = templates::kLineBrokenInfo;
    auto& reasonBox = ui::Element(w, "LostReasonPanel", root, {0.5f, 1}, {0, -200}, {1000, 78});
    reasonBox.gameObject().AddComponent<UIOverlay>();
    ui::AddImage(reasonBox, kPanel).raycastTarget = false;
    Text& reason = ui::Label(w, "LostReason", &reasonBox.transform(), {0.5f, 0.5f}, {0, 0}, {970, 70}, 24);
    reason.alignment = TextAnchor::MiddleCenter;
    reason.fontStyle = FontStyle::Bold;
    s.lostReason = &box.gameObject().AddComponent<LostFishReason>();
    s.lostReason->label = &reason;
    s.lostReason->panel = &reasonBox.gameObject();
    reasonBox.gameObject().SetActive(false);
}

// "Fish on!" just above the middle, over the water the fish is in, on a
// plate so it reads over bright water.
void BuildFishOnCue(World& w, Transform* root, FishingScreen& s) {
    auto& cue = ui::Element(w, "FishOnCue", root, {0.5f, 0.5f}, {0, 60}, {420, 90});
    cue.gameObject().AddComponent<UIOverlay>();
    s.fishOn = &cue.gameObject().AddComponent<FishOnCue>();
    auto& plate = ui::Element(w, "FishOnPlate", &cue.transform(), {0.5f, 0.5f}, {0, 0}, {420, 90});
    ui::AddImage(plate, {kPanel.r, kPanel.g, kPanel.b, 0.9f}, "rounded").raycastTarget = false;
    Text& fishOn = ui::Label(w, "FishOnText", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {400, 90}, 54);
    fishOn.text = "Fish on!";
    fishOn.color = {1.0f, 0.85f, 0.2f, 1};
    fishOn.raycastTarget = false;
    Say(fishOn, "UI_FISH_ON", true);
    s.fishOn->label = &plate.gameObject();
    s.fishOn->source = &cue.gameObject().AddComponent<AudioSource>();
}

}  // namespace

FishingScreen BuildFishingScreen(World& w) {
    FishingScreen s;
    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    s.canvas = &canvasObj;
    Transform* root = &canvasObj.transform();
    BuildTensionBar(w, root, s);
    BuildTackleButtons(w, root, s);
    BuildCloseUpsAndPause(w, root, s);
    BuildKeepnetAndCut(w, root, s);
    BuildJoystickAndReel(w, root, s);
    BuildDragSlider(w, root, s);
    // The cast button floats over the aiming marker.
    s.cast = &Say(ui::TextButton(w, "ThrowButton", root, {0, 0}, {0, 0}, {120, 56}, "<b>Cast</b>", kGreen, kButtonFont),
                  "UI_CAST", true);
    s.cast->gameObject().AddComponent<UIOverlay>();
    s.cast->gameObject().SetActive(false);
    BuildNotices(w, root, s);
    BuildFishOnCue(w, root, s);
    // Windows on a canvas of their own, drawn over everything the fishery
    // adds to the screen later (the equipment panels).
    GameObject& windows = CreateUIObject(w, "WindowCanvas", nullptr);
    windows.AddComponent<Canvas>().sortingOrder = 10;
    s.windowCanvas = &windows;
    BuildLandedPanel(w, root, s);  // with the screen, where the tutorial's hand can point over it
    BuildKeepnetPanel(w, &windows.transform(), s);
    BuildPausePanel(w, &windows.transform(), s);
    // The settings open over the pause, the joystick side changing at once.
    s.settings = &BuildSettingsWindow(w, &windows.transform());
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
    GameObject* settings = s.settings;
    s.pauseSettings->onClick.AddListener([settings] {
        settings->transform().SetAsLastSibling();
        settings->SetActive(true);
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
