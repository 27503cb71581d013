#include "flow/scenes/MainMenuScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "flow/Fading.h"
#include "flow/LanguageManager.h"
#include "flow/LocalizationUIText.h"
#include "flow/LocationHandle.h"
#include "flow/MainScene.h"
#include "flow/OptimizeMainScene.h"
#include "flow/PlayerName.h"
#include "flow/SettingsPanel.h"
#include "flow/JournalScreen.h"
#include "online/OnlineScenes.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/MeshBuilder.h"
#include "platform/Render.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "trade/scenes/CoinTemplates.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/FisheryPicture.h"
#include "online/TournamentPanel.h"

namespace rw {

namespace {

const Color kPanel = ui::theme::kPanel;
const Color kTile = ui::theme::kRow;

// A tile's picture of its fishery: the middle of the tournament window's
// painted view (the same picture, kept once) brought down to the tile's
// size without stretching, its top shaded to the tile's own colour where
// the name sits, so the name reads on it; `below` shades the rest too
// (under a permit's offer).
Sprite TilePicture(const FisheryDesc& d, int width, int height, float nameBand, float below) {
    const PicturePtr view = FisheryPicture(d);
    auto pic = std::make_shared<Picture>();
    pic->width = width;
    pic->height = height;
    pic->name = view->name + "_tile";
    pic->rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    const float scale = static_cast<float>(view->height) / static_cast<float>(height);  // source px per tile px
    const float left = (static_cast<float>(view->width) - scale * static_cast<float>(width)) * 0.5f;
    const int band = static_cast<int>(nameBand);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The mean of the source pixels under this one.
            float sum[3] = {0, 0, 0};
            int n = 0;
            const int sx0 = static_cast<int>(left + scale * static_cast<float>(x)), sy0 = static_cast<int>(scale * static_cast<float>(y));
            const int sx1 = std::max(sx0 + 1, static_cast<int>(left + scale * static_cast<float>(x + 1)));
            const int sy1 = std::max(sy0 + 1, static_cast<int>(scale * static_cast<float>(y + 1)));
            for (int sy = sy0; sy < std::min(sy1, view->height); ++sy)
                for (int sx = std::max(0, sx0); sx < std::min(sx1, view->width); ++sx, ++n)
                    for (int k = 0; k < 3; ++k) sum[k] += view->rgba[(static_cast<size_t>(sy) * view->width + sx) * 4 + k];
            // Full under the name, fading out over the next ten rows.
            const float shade = std::max(below, y < band ? 0.9f : 0.9f * (1.0f - static_cast<float>(y - band) / 10.0f));
            const float tile[3] = {kTile.r * 255.0f, kTile.g * 255.0f, kTile.b * 255.0f};
            uint8_t* p = &pic->rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) {
                const float c = n > 0 ? sum[k] / static_cast<float>(n) : tile[k];
                p[k] = static_cast<uint8_t>(std::clamp(c + (tile[k] - c) * shade, 0.0f, 255.0f));
            }
        }
    return Sprite::Create(pic, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}
const Color kGreen = ui::theme::kGo;
const Color kBlue = ui::theme::kAction;
const Color kGold = ui::theme::kPrize;
const Color kRed = ui::theme::kStop;

template <class T>
T& Say(T& t, std::string key) {
    if (Text* text = t.gameObject().template GetComponentInChildren<Text>(true))
        text->gameObject().template AddComponent<LocalizationUIText>(std::move(key));
    return t;
}

std::string Tr(const char* key, const char* fallback) {
    LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(fallback);
}

// The balance and level in the top bar, read each frame so every change
// (a purchase, a reward) shows at once.
class MenuBalance : public Component {
public:
    Text* coins = nullptr;
    Text* level = nullptr;
    void Update() override {
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        if (coins) coins->text = std::to_string(gm->PlayerData_.Coins);
        if (level) level->text = Tr("UI_LEVEL", "Level") + " " + std::to_string(gm->PlayerData_.Level);
    }
};

// ---- the backdrop -----------------------------------------------------------------------

// A round lake in a bowl of hills, trees on the rim, a jetty and reeds; the
// camera stands on the near bank on the turning menu object.
void BuildBackdrop(World& w, MainScene& menu, OptimizeMainScene& opt) {
    if (RenderSettings* rs = w.services().render) {
        rs->ResetScene();
        rs->skybox = MakeWeatherSky(0);
        rs->fog = true;
        rs->fogDensity = 0.008f;
    }
    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetLocalEulerAngles({35, -40, 0});
    sun.AddComponent<Light>();

    auto ground = MeshBuilder::PlaneGrid(360, 360, 60, 60);
    ground->colors.assign(ground->positions.size(), Color::White());
    for (size_t i = 0; i < ground->positions.size(); ++i) {
        Vec3& p = ground->positions[i];
        const float r = std::hypot(p.x, p.z * 1.25f);
        const float wave = std::sin(p.x * 0.05f) * std::cos(p.z * 0.04f) * 3.0f;
        p.y = r < 55.0f ? -4.0f + r * 0.05f : std::min(18.0f, (r - 55.0f) * 0.22f + wave * std::clamp((r - 60.0f) / 30.0f, 0.0f, 1.0f));
        const float h = p.y;
        ground->colors[i] = h < 0.6f ? Color{0.76f, 0.70f, 0.52f, 1} : Color::Lerp({0.38f, 0.56f, 0.26f, 1}, {0.24f, 0.40f, 0.20f, 1}, std::clamp(h / 14.0f, 0.0f, 1.0f));
    }
    ground->RecalculateNormals();
    ground->RecalculateBounds();
    ground->MarkChanged();
    GameObject& g = w.CreateObject("Terrain");
    g.AddComponent<MeshFilter>(ground);
    g.AddComponent<MeshRenderer>(MakeMaterial("MenuGround", Color::White())).isStatic = true;

    auto water = MakeMaterial("Water", {0.85f, 0.95f, 1.0f, 0.82f}, "water");
    water->SetColor("deep", {0.08f, 0.24f, 0.30f, 1});
    water->SetColor("shallow", {0.20f, 0.40f, 0.38f, 1});
    water->SetFloat("waveHeight", 0.03f);
    GameObject& lake = w.CreateObject("Water");
    lake.tag = "Water";
    lake.AddComponent<MeshFilter>(MeshBuilder::WaterPlane(150, 130, 32, 32));
    lake.AddComponent<MeshRenderer>(water);

    auto plain = MakeMaterial("Scenery", Color::White());
    int n = 0;
    for (int i = 0; i < 46; ++i) {
        const float a = static_cast<float>(i) * 2.399f;
        const float r = 70.0f + std::fmod(static_cast<float>(i) * 17.3f, 45.0f);
        const float x = std::cos(a) * r, z = std::sin(a) * r / 1.25f;
        GameObject& t = w.CreateObject("Tree");
        t.AddComponent<MeshFilter>(i % 3 ? MeshBuilder::PineTree(9.0f, static_cast<uint32_t>(i)) : MeshBuilder::LeafyTree(7.5f, static_cast<uint32_t>(i)));
        t.AddComponent<MeshRenderer>(plain).isStatic = true;
        const float rr = std::hypot(x, z * 1.25f);
        t.transform().localPosition = {x, (rr - 55.0f) * 0.22f - 0.5f, z};
        ++n;
    }
    // The six underwater pieces the graphics level thins out: weed beds
    // and stones seen through the shallows, and reeds by the jetty.
    for (int i = 0; i < 6; ++i) {
        GameObject& o = w.CreateObject("Underwater" + std::to_string(i));
        const float a = 3.6f + static_cast<float>(i) * 0.35f;
        const float r = 40.0f + static_cast<float>(i % 3) * 4.0f;
        o.transform().localPosition = {std::cos(a) * r, i < 3 ? -1.2f : -0.4f, std::sin(a) * r / 1.25f};
        o.AddComponent<MeshFilter>(i < 3 ? MeshBuilder::Rock(2.0f, static_cast<uint32_t>(i + 3)) : MeshBuilder::Reeds(9, 1.8f, 0.6f, static_cast<uint32_t>(i)));
        o.AddComponent<MeshRenderer>(plain);
        opt.mainObjectUnderwater[static_cast<size_t>(i)] = &o;
    }
    GameObject& jetty = w.CreateObject("Jetty");
    jetty.AddComponent<MeshFilter>(MeshBuilder::Jetty(14.0f, 2.0f));
    jetty.AddComponent<MeshRenderer>(plain);
    jetty.transform().localPosition = {-6, 0.3f, -44};
    jetty.transform().SetLocalEulerAngles({0, 10, 0});

    // The menu object turns; the camera rides on it, looking over the lake.
    GameObject& cam = w.CreateObject("Main Camera", &menu.transform());
    cam.tag = "MainCamera";
    auto& c = cam.AddComponent<Camera>();
    c.fieldOfView = 50;
    c.farClipPlane = 600;
    cam.transform().localPosition = {0, 9, -62};
    cam.transform().SetLocalEulerAngles({9, 0, 0});
}

// ---- interface pieces ---------------------------------------------------------------------

// The handle travels inside the track (its area is the track less one
// handle), so at either end it still sits on the track.
Slider& MakeSlider(World& w, const std::string& name, Transform* parent, Vec2 pos, float lo, float hi, bool whole,
                   float width = 300) {
    constexpr float kHigh = 30, kHandle = 30;
    auto& back = ui::Element(w, name, parent, {0.5f, 0.5f}, pos, {width, kHigh});
    ui::AddImage(back, ui::theme::kTrack, "rounded");
    Slider& s = back.gameObject().AddComponent<Slider>();
    s.minValue = lo;
    s.maxValue = hi;
    s.wholeNumbers = whole;
    auto& fill = ui::Element(w, "Fill", &back.transform(), {0, 0.5f}, {0, 0}, {0, 0});
    fill.SetPivot({0, 0.5f});
    fill.SetAnchoredPosition({0, 0});
    ui::AddImage(fill, ui::theme::kAccent).raycastTarget = false;
    s.fillRect = &fill;
    // The knob is drawn over the track's fill: an overlay of the slider.
    auto& area = ui::Element(w, "HandleArea", &back.transform(), {0.5f, 0.5f}, {0, 0}, {width - kHandle, kHigh});
    area.gameObject().AddComponent<UIOverlay>();
    // The slider stretches the handle across the area's height: its size is
    // its width and nothing added to that height.
    auto& handle = ui::Element(w, "Handle", &area.transform(), {0.5f, 0.5f}, {0, 0}, {kHandle, 0});
    ui::AddImage(handle, {0.95f, 0.95f, 0.95f, 1}, "rounded");
    s.handleRect = &handle;
    return s;
}

// A labelled row across a 700-wide window: caption on the left, then the
// low end's word, the slider and the high end's word, all on one line so
// rows can stack without their words running into the next row.
Slider& SettingRow(World& w, Transform* parent, const std::string& name, float y, const char* key, const char* caption,
                   float lo, float hi, const char* lowKey = nullptr, const char* lowText = nullptr,
                   const char* highKey = nullptr, const char* highText = nullptr) {
    Text& label = ui::Label(w, name + "Label", parent, {0.5f, 1}, {-220, y}, {230, 36}, 22, TextAnchor::MiddleLeft);
    label.text = caption;
    label.gameObject().AddComponent<LocalizationUIText>(key);
    Slider& s = MakeSlider(w, name + "Slider", parent, {0, 0}, lo, hi, true, 240);
    s.gameObject().GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    s.gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({115, y});
    if (lowText) {
        Text& l = ui::Label(w, name + "Low", parent, {0.5f, 1}, {-62, y}, {90, 30}, 16, TextAnchor::MiddleRight);
        l.text = lowText;
        l.color = ui::theme::kTextMuted;
        l.gameObject().AddComponent<LocalizationUIText>(lowKey);
        Text& h = ui::Label(w, name + "High", parent, {0.5f, 1}, {290, y}, {90, 30}, 16, TextAnchor::MiddleLeft);
        h.text = highText;
        h.color = ui::theme::kTextMuted;
        h.gameObject().AddComponent<LocalizationUIText>(highKey);
    }
    return s;
}

// Shows the stored name each time the field comes into view (a name chosen
// on the first-start card after the settings were built included).
class ShowStoredName : public Component {
public:
    void OnShow() override {
        if (auto* f = gameObject().GetComponent<InputField>(); f && !f->isFocused())
            f->SetTextWithoutNotify(PlayerName::Current(world()));
    }
};

// The player's name: a text field with a Save button, and a line under it
// saying whether the name was taken. `onSaved` runs after a name is stored.
InputField& NameRow(World& w, Transform* parent, const std::string& name, float y, float fieldX, float width) {
    InputField& field = ui::TextField(w, name + "Field", parent, {0.5f, 1}, {fieldX, y}, {width, 36}, 20,
                                      Tr("UI_NAME_HINT", "3 to 20 letters"));
    field.SetTextWithoutNotify(PlayerName::Current(w));
    field.gameObject().AddComponent<ShowStoredName>();
    field.characterLimit = PlayerName::kMaxChars + 8;  // room for spaces that trimming takes off
    return field;
}

// Says how the last try went under the name field.
Text& NameStatus(World& w, Transform* parent, const std::string& name, float y) {
    Text& t = ui::Label(w, name + "Status", parent, {0.5f, 1}, {0, y}, {640, 26}, 17);
    t.color = ui::theme::kTextMuted;
    return t;
}

// Stores the field's name; the status line says it was saved or why not.
bool SaveName(World& w, InputField& field, Text& status) {
    if (PlayerName::Choose(w, field.text())) {
        field.SetTextWithoutNotify(PlayerName::Current(w));
        status.text = Tr("UI_NAME_SAVED", "Name saved.");
        status.color = ui::theme::kTextMuted;
        return true;
    }
    status.text = Tr("UI_NAME_REFUSED", "3 to 20 letters, digits or spaces, without special signs.");
    status.color = ui::theme::kTextWarn;
    return false;
}

// A modal window of the menu: the object `name` is the dimmed backdrop the
// menu shows and hides, its panel holds the title and everything else.
GameObject& Window(World& w, Transform* root, const std::string& name, Vec2 size, const char* titleKey, const char* title) {
    RectTransform& panel = ui::Modal(w, name, root, size, {0, -20});
    Text& t = ui::Label(w, name + "Title", &panel.transform(), {0.5f, 1}, {0, -34}, {size.x - 40, 44}, 32);
    t.text = std::string("<b>") + title + "</b>";
    t.gameObject().AddComponent<LocalizationUIText>(titleKey);
    return panel.transform().parent()->gameObject();
}

// Where a window's content goes.
Transform* PanelOf(GameObject& window) {
    Transform* p = window.transform().Find(window.name + "Panel");
    return p ? p : &window.transform();
}

}  // namespace

GameObject& BuildSettingsWindow(World& w, Transform* parent, std::function<void()> onClose) {
    // Rows 46 units apart under the title: all ten and the Close fit with room at the window's foot.
    auto Row = [](int i) { return -86.0f - 46.0f * static_cast<float>(i); };
    const Device* device = w.services().device;
    const bool desktop = device && device->hasWindow;
    GameObject& win = Window(w, parent, "SettingsWindow", {700, desktop ? 640.0f : 500.0f}, "UI_SETTINGS", "Settings");
    Transform* r = PanelOf(win);
    SettingsPanel& p = win.AddComponent<SettingsPanel>();
    p.graphicsOptionSlider = &SettingRow(w, r, "Graphics", Row(0), "UI_GRAPHICS", "Graphics", 0, 3, "UI_LOW", "Low", "UI_HIGH", "High");
    p.soundsOptionSlider = &SettingRow(w, r, "Sound", Row(1), "UI_SOUND", "Sound", 0, 1, "UI_OFF", "Off", "UI_ON", "On");
    p.weightOptionSlider = &SettingRow(w, r, "Weight", Row(2), "UI_WEIGHT_UNIT", "Weight unit", 0, 1, "UI_KG", "kg", "UI_LB", "lb");
    p.vibrationOptionSlider = &SettingRow(w, r, "Vibration", Row(3), "UI_VIBRATION", "Vibration", 0, 1, "UI_OFF", "Off", "UI_ON", "On");
    p.joystickOptionSlider = &SettingRow(w, r, "Joystick", Row(4), "UI_JOYSTICK_SIDE", "Joystick side", 0, 1, "UI_LEFT", "Left", "UI_RIGHT", "Right");
    p.graphicsOptionSlider->onValueChanged.AddListener([&p](float) { p.OnChangeGraphics(); });
    p.soundsOptionSlider->onValueChanged.AddListener([&p](float) { p.OnChangeSound(); });
    p.weightOptionSlider->onValueChanged.AddListener([&p](float) { p.OnChangeWeight(); });
    p.vibrationOptionSlider->onValueChanged.AddListener([&p](float) { p.OnChangeVibration(); });
    p.joystickOptionSlider->onValueChanged.AddListener([&p](float) { p.OnSetJoystickPosition(); });
    if (desktop) {
        p.musicVolumeSlider = &SettingRow(w, r, "Music", Row(5), "UI_MUSIC_VOLUME", "Music", 0, 1, "UI_VOLUME_LOW", "Quiet", "UI_VOLUME_HIGH", "Loud");
        p.musicVolumeSlider->wholeNumbers = false;
        p.effectsVolumeSlider = &SettingRow(w, r, "Effects", Row(6), "UI_EFFECTS_VOLUME", "Effects", 0, 1, "UI_VOLUME_LOW", "Quiet", "UI_VOLUME_HIGH", "Loud");
        p.effectsVolumeSlider->wholeNumbers = false;
        p.windowSizeSlider = &SettingRow(w, r, "WindowSize", Row(7), "UI_WINDOW_SIZE", "Window size", 0,
                                         static_cast<float>(p.windowSizes.size() - 1));
        p.windowSizeText = &ui::Label(w, "WindowSizeValue", r, {0.5f, 1}, {290, Row(7)}, {90, 30}, 16, TextAnchor::MiddleLeft);
        p.windowSizeText->color = ui::theme::kTextMuted;
        p.fullscreenSlider = &SettingRow(w, r, "Fullscreen", Row(8), "UI_FULLSCREEN", "Fullscreen", 0, 1, "UI_OFF", "Off", "UI_ON", "On");
        p.musicVolumeSlider->onValueChanged.AddListener([&p](float) { p.OnChangeMusicVolume(); });
        p.effectsVolumeSlider->onValueChanged.AddListener([&p](float) { p.OnChangeEffectsVolume(); });
        p.windowSizeSlider->onValueChanged.AddListener([&p](float) { p.OnChangeWindow(); });
        p.fullscreenSlider->onValueChanged.AddListener([&p](float) { p.OnChangeWindow(); });
    }
    // The player's name, as the rankings show it.
    const float nameY = Row(desktop ? 9 : 5) - 4;
    Text& nameLabel = ui::Label(w, "PlayerNameLabel", r, {0.5f, 1}, {-220, nameY}, {230, 36}, 22, TextAnchor::MiddleLeft);
    nameLabel.text = "Player name";
    nameLabel.gameObject().AddComponent<LocalizationUIText>("UI_PLAYER_NAME");
    InputField& nameField = NameRow(w, r, "PlayerName", nameY, 50, 260);
    Text& nameStatus = NameStatus(w, r, "PlayerName", nameY - 36);
    Button& saveName = ui::TextButton(w, "PlayerNameSave", r, {0.5f, 1}, {265, nameY}, {120, 40}, "Save", kGreen, 20);
    Say(saveName, "UI_SAVE");
    World* world = &w;
    saveName.onClick.AddListener([world, &nameField, &nameStatus] { SaveName(*world, nameField, nameStatus); });
    nameField.onEndEdit.AddListener([world, &nameField, &nameStatus](const std::string&) {
        if (nameField.text() != PlayerName::Current(*world)) SaveName(*world, nameField, nameStatus);
    });

    Button& close = ui::TextButton(w, "SettingsWindowClose", r, {0.5f, 0}, {0, 44}, {200, 52}, "Close", kRed, 22);
    ui::AddButtonIcon(w, close, "icon_close");
    Say(close, "UI_CLOSE");
    GameObject* self = &win;
    close.onClick.AddListener([self, onClose] {
        if (onClose) onClose();
        else self->SetActive(false);
    });
    win.SetActive(false);
    return win;
}

void BuildMainScene(World& w, const std::vector<FisheryDesc>& fisheries) {
    GameObject& menuObj = w.CreateObject("MainMenu");
    MainScene& menu = menuObj.AddComponent<MainScene>();
    OptimizeMainScene& opt = w.CreateObject("OptimizeMainScene").AddComponent<OptimizeMainScene>();
    BuildBackdrop(w, menu, opt);

    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    Transform* root = &canvasObj.transform();

    // ---- top bar: title, level, coins, language --------------------------------------
    auto& bar = ui::Element(w, "TopBar", root, {0.5f, 1}, {0, -36}, {1280, 72});
    bar.SetPlacement({0, 1}, {1, 1}, {0, -36}, {0, 72});  // across the whole width at any window shape
    ui::AddImage(bar, kPanel).raycastTarget = false;
    Transform* b = &bar.transform();
    ui::Label(w, "Title", b, {0, 0.5f}, {150, 0}, {280, 60}, 40).text = "<b>Reedwater</b>";
    auto& balance = bar.gameObject().AddComponent<MenuBalance>();
    balance.level = &ui::Label(w, "LevelText", b, {0.5f, 0.5f}, {-60, 0}, {240, 50}, 26);
    // The coin counter (with its "+" to the add-coins offer), always in view.
    BuildCoinsPanel(w, b, {1, 0.5f}, {-410, 0});
    Button& lang = ui::TextButton(w, "LanguageButton", b, {1, 0.5f}, {-130, 0}, {220, 56}, "", kBlue, 24);
    auto& flag = ui::Element(w, "LanguageFlag", &lang.transform(), {0, 0.5f}, {34, 0}, {42, 28});
    menu.ButtonLanguageImage = &ui::AddImage(flag, Color::White());
    menu.ButtonLanguageImage->raycastTarget = false;
    menu.ButtonLanguageName = lang.gameObject().GetComponentInChildren<Text>(true);
    lang.onClick.AddListener([&menu] { menu.ChangeLanguageButton(); });

    // ---- scene buttons down the left ------------------------------------------------------
    auto& column = ui::Element(w, "MenuButtons", root, {0, 0.5f}, {175, -30}, {310, 600});
    ui::AddImage(column, kPanel).raycastTarget = false;
    Transform* col = &column.transform();
    float y = 262;
    auto button = [&](const char* name, const char* key, const char* text, Color c, const char* icon) -> Button& {
        Button& bt = ui::TextButton(w, name, col, {0.5f, 0.5f}, {0, y}, {270, 46}, text, c, 24);
        ui::AddButtonIcon(w, bt, icon);
        Say(bt, key);
        y -= 52;
        return bt;
    };
    Button& free = button("FreeFishingButton", "UI_FREE_FISHING", "Free fishing", kGreen, "icon_free_fishing");
    Button& quests = button("QuestButton", "UI_QUESTS", "Quests", kGreen, "icon_quests");
    Button& tours = button("TournamentButton", "UI_TOURNAMENTS", "Tournaments", kGold, "icon_tournament");
    Button& shop = button("ShopButton", "UI_SHOP", "Shop", kBlue, "icon_shop");
    Button& market = button("MarketButton", "UI_FISH_MARKET", "Fish market", kBlue, "icon_market");
    Button& ranks = button("LeaderboardButton", "UI_LEADERBOARD", "Rankings", kBlue, "icon_rankings");
    Button& journal = button("JournalButton", "UI_JOURNAL", "Journal", kBlue, "icon_journal");
    journal.onClick.AddListener([&w] { JournalScreen::Open(w); });
    Button& gift = button("GiftButton", "UI_DAILY_GIFT", "Daily gift", kGold, "icon_gift");
    Button& tutorial = button("TutorialButton", "UI_TUTORIAL", "Tutorial", kGreen, "icon_tutorial");
    Button& settings = button("SettingsButton", "UI_SETTINGS", "Settings", {0.32f, 0.36f, 0.42f, 1}, "icon_settings");
    const Device* device = w.services().device;
    if (device && device->hasWindow) {
        Button& quit = button("QuitButton", "UI_QUIT", "Quit", kRed, "icon_quit");
        quit.onClick.AddListener([&menu] { menu.ApplicationExit(); });
    }
    menu.freefishingBtn = free.gameObject().GetComponent<Image>();
    menu.tournamentBtn = tours.gameObject().GetComponent<Image>();
    quests.onClick.AddListener([&menu] { menu.QuestButton(); });
    shop.onClick.AddListener([&menu] { menu.ShopAndEquipmentButton(); });
    market.onClick.AddListener([&menu] { menu.FishMarket(); });
    ranks.onClick.AddListener([&menu] { menu.Leaderboard(); });
    gift.onClick.AddListener([&menu] { menu.AddLuckuSpin(); });
    tutorial.onClick.AddListener([&menu] { menu.TutorialButton(); });

    // ---- windows ----------------------------------------------------------------------------
    auto closeButton = [&](GameObject& win, Vec2 at) {
        Button& c = ui::TextButton(w, win.name + "Close", PanelOf(win), {0.5f, 0}, at, {200, 52}, "Close", kRed, 22);
        ui::AddButtonIcon(w, c, "icon_close");
        Say(c, "UI_CLOSE");
        c.onClick.AddListener([&menu] { menu.CloseCurrentWindow(); });
    };

    // Free fishing: a tile per fishery in the catalogue's order.
    GameObject& fishing = Window(w, root, "FreeFishingWindow", {900, 600}, "UI_FREE_FISHING", "Free fishing");
    std::vector<const FisheryDesc*> order;
    for (const FisheryDesc& d : fisheries) order.push_back(&d);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* c) { return a->locationID < c->locationID; });
    for (size_t i = 0; i < order.size(); ++i) {
        const FisheryDesc& d = *order[i];
        const float tx = -330.0f + 220.0f * static_cast<float>(i % 4), ty = 175.0f - 145.0f * static_cast<float>(i / 4);
        auto& tile = ui::Element(w, "Location_" + std::to_string(d.locationID), PanelOf(fishing), {0.5f, 0.5f}, {tx, ty - 20}, {206, 134});
        // The tile is the fishery's picture, at the tile's own size.
        Image& picture = ui::AddImage(tile, Color::White());
        picture.raycastTarget = false;
        Transform* t = &tile.transform();
        LocationHandle& h = tile.gameObject().AddComponent<LocationHandle>();
        h.ID = d.locationID;
        h.picture = &picture;
        h.openPicture = TilePicture(d, 206, 134, 40.0f, 0.0f);
        h.closedPicture = TilePicture(d, 206, 134, 40.0f, 0.85f);
        picture.sprite = h.openPicture;
        Text& name = ui::Label(w, "Name", t, {0.5f, 1}, {-18, -22}, {160, 34}, 19);
        name.text = d.title;
        name.minFontSize = 14;  // long names keep clear of the weather
        name.gameObject().AddComponent<LocalizationUIText>("LOC_" + std::to_string(d.locationID));
        auto& icon = ui::Element(w, "Weather", t, {1, 1}, {-24, -22}, {32, 32});
        h.weatherImage = &ui::AddImage(icon, Color::White(), "weather_0");
        h.weatherImage->raycastTarget = false;
        Button& start = ui::TextButton(w, "StartButton", t, {0.5f, 0}, {0, 34}, {170, 46}, "Fish here", kGreen, 20);
        Say(start, "UI_PLAY");
        const std::string scene = d.scene;
        start.onClick.AddListener([&h, scene] { h.FreeFishingButton(scene); });
        h.startBtn = &start.gameObject();
        auto& req = ui::Element(w, "RequestLicence", t, {0.5f, 0.5f}, {0, -14}, {206, 100});
        h.requestLicencePanel = &req.gameObject();
        // Between the name and the price, shrinking to three lines in Polish.
        h.requestLicenceText = &ui::Label(w, "RequestText", &req.transform(), {0.5f, 1}, {0, -27}, {196, 39}, 14);
        h.requestLicenceText->minFontSize = 10;
        // Level with the Play button of an open fishery.
        Button& buy = ui::TextButton(w, "BuyLicenceButton", &req.transform(), {0.5f, 0}, {0, 31}, {170, 46}, "", kGold, 20);
        ui::AddButtonIcon(w, buy, "coin");
        h.prizeLicenceButtonText = buy.gameObject().GetComponentInChildren<Text>(true);
        buy.onClick.AddListener([&h] { h.BuyLicence(); });
    }
    closeButton(fishing, {0, 44});

    GameObject* tour = BuildTournamentWindow(w, root);
    if (tour) {
        closeButton(*tour, {0, 44});
        // The window shows the tournament's fishery as painted from its description.
        if (TournamentPanel* tp = tour->GetComponent<TournamentPanel>())
            for (const FisheryDesc& d : fisheries) {
                if (d.locationID < 0 || d.locationID > 1000) continue;
                const size_t id = static_cast<size_t>(d.locationID);
                if (tp->LocationsView.size() <= id) tp->LocationsView.resize(id + 1);
                PicturePtr view = FisheryPicture(d);
                tp->LocationsView[id] = Sprite::Create(view, Rect{0, 0, static_cast<float>(view->width), static_cast<float>(view->height)});
            }
    }
    GameObject& settingsWin = BuildSettingsWindow(w, root, [&menu] { menu.CloseCurrentWindow(); });

    menu.WindowsScenes = {&fishing, tour, &settingsWin};
    // A tap beside a window closes it as its Close button does.
    for (GameObject* win : menu.WindowsScenes)
        if (Button* away = win ? win->GetComponent<Button>() : nullptr) away->onClick.AddListener([&menu] { menu.CloseCurrentWindow(); });
    for (GameObject* win : menu.WindowsScenes)
        if (win) win->SetActive(false);
    free.onClick.AddListener([&menu] {
        menu.CloseCurrentWindow();
        menu.OpenWindow(0);
        menu.setColorPressBtn(1);
    });
    tours.onClick.AddListener([&menu] {
        menu.CloseCurrentWindow();
        menu.OpenWindow(1);
        menu.setColorPressBtn(2);
    });
    settings.onClick.AddListener([&menu] {
        menu.CloseCurrentWindow();
        menu.OpenWindow(2);
    });

    // The tutorial offered on a first start, beside the buttons.
    auto& offer = ui::Element(w, "TutorialOfferPanel", root, {0.5f, 0.5f}, {240, -30}, {560, 230});
    ui::AddImage(offer, kPanel);
    Text& offerText = ui::Label(w, "TutorialOfferText", &offer.transform(), {0.5f, 1}, {0, -70}, {510, 110}, 24);
    offerText.text = "<b>New to fishing?</b>\nA short tutorial shows you how to catch your first fish, and pays 500 coins.";
    offerText.gameObject().AddComponent<LocalizationUIText>("TUTORIAL_OFFER");
    Button& yes = ui::TextButton(w, "TutorialOfferYes", &offer.transform(), {0.5f, 0}, {-130, 44}, {230, 56}, "Play the tutorial", kGreen, 22);
    Say(yes, "TUTORIAL_OFFER_YES");
    Button& no = ui::TextButton(w, "TutorialOfferNo", &offer.transform(), {0.5f, 0}, {130, 44}, {230, 56}, "Not now", kRed, 22);
    Say(no, "TUTORIAL_OFFER_NO");
    yes.onClick.AddListener([&menu] { menu.AnswerTutorialOffer(true); });
    no.onClick.AddListener([&menu] { menu.AnswerTutorialOffer(false); });
    offer.gameObject().SetActive(false);
    menu.tutorialOffer = &offer.gameObject();

    // The name other anglers see, asked for on a first start (above the
    // tutorial's offer; skipping keeps "Angler" and does not ask again).
    if (PlayerName::ShouldAsk(w)) {
        auto& card = ui::Element(w, "NameEntryPanel", root, {0.5f, 0.5f}, {240, 190}, {560, 180});
        ui::AddImage(card, kPanel);
        Transform* c = &card.transform();
        Text& title = ui::Label(w, "NameEntryTitle", c, {0.5f, 1}, {0, -28}, {520, 34}, 22);
        title.text = "<b>Your name in the rankings</b>";
        title.gameObject().AddComponent<LocalizationUIText>("UI_NAME_TITLE");
        // Title, the field across the card, how the last try went, then the two answers side by side.
        InputField& field = NameRow(w, c, "NameEntry", -72, 0, 480);
        field.SetTextWithoutNotify("");  // typed from scratch; an empty OK keeps the default
        if (auto* keep = field.gameObject().GetComponent<ShowStoredName>()) keep->SetEnabled(false);
        Text& status = NameStatus(w, c, "NameEntry", -106);
        status.gameObject().GetComponent<RectTransform>()->SetSizeDelta({520, 26});
        Button& ok = ui::TextButton(w, "NameEntryOk", c, {0.5f, 0}, {-80, 32}, {140, 42}, "OK", kGreen, 22);
        Say(ok, "UI_OK");
        Button& skip = ui::TextButton(w, "NameEntrySkip", c, {0.5f, 0}, {80, 32}, {140, 42}, "Skip", ui::theme::kQuiet, 22);
        Say(skip, "UI_SKIP");
        World* world = &w;
        GameObject* cardObj = &card.gameObject();
        ok.onClick.AddListener([world, &field, &status, cardObj] {
            if (PlayerName::Clean(field.text()).empty() && field.text().find_first_not_of(' ') == std::string::npos) {
                PlayerName::MarkAsked(*world);
                cardObj->SetActive(false);
            } else if (SaveName(*world, field, status)) {
                cardObj->SetActive(false);
            }
        });
        skip.onClick.AddListener([world, cardObj] {
            PlayerName::MarkAsked(*world);
            cardObj->SetActive(false);
        });
    }

    // ---- covers -----------------------------------------------------------------------------
    auto& ban = ui::Cover(w, "BanPanel", root, {0.1f, 0.02f, 0.02f, 1});
    ban.gameObject().AddComponent<UIOverlay>();
    Text& banText = ui::Label(w, "BanText", &ban.transform(), {0.5f, 0.5f}, {0, 0}, {900, 80}, 34);
    banText.text = "Your account has been blocked.";
    banText.gameObject().AddComponent<LocalizationUIText>("UI_BANNED");
    menu.banPanel = &ban.gameObject();
    menu.banPanel->SetActive(false);

    auto& loading = ui::Cover(w, "LoadingMask", root, {0.02f, 0.04f, 0.06f, 1});
    loading.gameObject().AddComponent<UIOverlay>();
    Text& lt = ui::Label(w, "LoadingText", &loading.transform(), {0.5f, 0.5f}, {0, 0}, {600, 60}, 34);
    lt.text = "Loading...";
    lt.gameObject().AddComponent<LocalizationUIText>("UI_LOADING");
    menu.loadingMaskPanel = &loading.gameObject();
    menu.loadingMaskPanel->SetActive(false);
    for (LocationHandle* h : w.FindObjectsOfType<LocationHandle>(true)) h->loadingMaskPanel = menu.loadingMaskPanel;

    // The menu comes out of black.
    auto& fade = ui::Cover(w, "FadeIn", root, {0, 0, 0, 1});
    fade.gameObject().AddComponent<UIOverlay>();
    fade.gameObject().GetComponent<Image>()->raycastTarget = false;
    Fading& f = fade.gameObject().AddComponent<Fading>();
    f.fade_Type = fade_type::Down;
    f.time_fade = 0.6f;

    // The day's gift waits here until it is collected.
    OpenGiftWheelIfPending(w);
}

}  // namespace rw
