/*
 * Builds the quest map in two stages. BuildQuestMapScene lays out the light, camera, globe, canvas
 * and panels at once and hands the widgets to QuestScene and QuestLocationPanel, whose methods the
 * buttons call. QuestMapLayout waits for its Start to read GameManager's game_quest, then adds the
 * country buttons and globe points. A country's index in game_quest ties these together:
 * CountryQuest, ButtonsCountry, ChooseCountryFlags and the id given to ShowCountryByID share it,
 * so their order must stay in step. Map pointers and target rows are templates, to be registered
 * before they are asked for by name.
 */
#include "flow/scenes/QuestMapScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/LocalizationUIText.h"
#include "flow/MapPointer.h"
#include "flow/QuestLocationPanel.h"
#include "flow/QuestScene.h"
#include "flow/QuestTargetItem.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Globe.h"
#include "platform/Image.h"
#include "platform/PointerEvents.h"
#include "platform/Render.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/FisheryPicture.h"

namespace rw {

namespace {

const Color kPanel{0.05f, 0.09f, 0.13f, 0.88f};
const Color kGreen{0.20f, 0.52f, 0.32f, 1};
const Color kBlue{0.20f, 0.42f, 0.68f, 1};
const Color kGold{0.70f, 0.52f, 0.16f, 1};

void Say(Text& t, std::string key) { t.gameObject().AddComponent<LocalizationUIText>(std::move(key)); }
// The button must have a Text somewhere below it, since the result is dereferenced at once. The
// licence button is built with an empty caption and still relies on having one.
Text& Caption(Button& b) { return *b.gameObject().GetComponentInChildren<Text>(true); }

// The empty space behind the panels: drags turn the globe, a tap on a
// quest country chooses it.
class GlobeTouchArea : public Component, public IDragHandler, public IPointerClickHandler {
public:
    // While this is null, drags still turn the globe but taps do nothing.
    QuestScene* scene = nullptr;
    void OnDrag(PointerEventData& e) override {
        if (Globe* g = Globe::Instance()) g->UserRotate(e.delta);
    }
    void OnPointerClick(PointerEventData& e) override {
        // The click that ends a drag is dropped here, or turning the globe would also choose the
        // country under the finger.
        if (!scene || e.dragging) return;
        const int k = scene->QuestCountryAt(e.position);
        // A number with no button is ignored: a negative one, or any at all while QuestMapLayout's
        // Start has not yet filled ButtonsCountry.
        if (k < 0 || k >= static_cast<int>(scene->ButtonsCountry.size())) return;
        // A tap obeys the button's own state, so a country whose button is not interactable can't
        // be opened by way of the globe either.
        if (scene->ButtonsCountry[static_cast<size_t>(k)] && scene->ButtonsCountry[static_cast<size_t>(k)]->interactable)
            scene->ShowCountryByID(k);
    }
};

// Each call makes a new object with no parent; whoever asks for the template places it.
GameObject& PointerTemplate(World& w) {
    // The tap target is the marker itself; the name plate beside it lets
    // touches through, so close pointers stay apart to the finger.
    auto& rt = ui::Element(w, "MapPointer", nullptr, {34, 34});
    MapPointer& m = rt.gameObject().AddComponent<MapPointer>();
    Button& b = rt.gameObject().AddComponent<Button>();
    ui::AddImage(rt, {0, 0, 0, 0.45f}, "circle");
    // The captured reference stays good because the MapPointer sits on the same object as the
    // button that holds the listener.
    b.onClick.AddListener([&m] { m.Select(); });
    Transform* r = &rt.transform();
    auto icon = [&](const char* name, Color c, const char* sprite) {
        auto& e = ui::Element(w, name, r, {0.5f, 0.5f}, {0, 0}, {26, 26});
        // The icon covers most of the marker, 26 of its 34 units, so it must let touches through
        // to the button beneath.
        ui::AddImage(e, c, sprite).raycastTarget = false;
        return &e.gameObject();
    };
    // The three icons share one place and size, so they are told apart by colour and meant to show
    // one at a time. None is hidden here; the choice is left to the holder of these fields.
    m.LockedIcon = icon("LockedIcon", {0.85f, 0.25f, 0.2f, 1}, "circle");
    m.OpenIcon = icon("OpenIcon", {1.0f, 0.85f, 0.25f, 1}, "circle");
    m.ReachedIcon = icon("ReachedIcon", {0.35f, 0.9f, 0.45f, 1}, "circle");
    // The name hangs beside the pin, wider than it: an overlay of the pin.
    auto& plate = ui::Element(w, "NamePlate", r, {0.5f, 0.5f}, {0, 30}, {170, 26});
    plate.gameObject().AddComponent<UIOverlay>();
    ui::AddImage(plate, {0.04f, 0.06f, 0.09f, 0.85f}, "rounded").raycastTarget = false;
    m.LocNametext = &ui::Label(w, "LocName", &plate.transform(), {0.5f, 0.5f}, {0, 0}, {166, 26}, 16);
    return rt.gameObject();
}

GameObject& TargetRowTemplate(World& w) {
    auto& rt = ui::Element(w, "QuestTargetItem", nullptr, {0, 1}, {0, 0}, {400, 54});
    // The component is added before the backing image because the image takes its first colour
    // from NormalColor.
    QuestTargetItem& t = rt.gameObject().AddComponent<QuestTargetItem>();
    ui::AddImage(rt, t.NormalColor).raycastTarget = false;
    Transform* r = &rt.transform();
    auto& check = ui::Element(w, "Check", r, {0, 0.5f}, {22, 0}, {24, 24});
    t.CheckImage = &ui::AddImage(check, Color::White(), "ring");
    t.CheckImage->raycastTarget = false;
    t.Description = &ui::Label(w, "Description", r, {0, 0.5f}, {195, 0}, {300, 52}, 15, TextAnchor::MiddleLeft);
    t.Timetext = &ui::Label(w, "Time", r, {1, 0.5f}, {-34, 0}, {64, 30}, 15);
    return rt.gameObject();
}

// Where a country's quest locations sit: either side of its middle, kept
// inside the country.
LatLon LocationPlace(const WorldAtlas& atlas, int country, int i, int count) {
    const AtlasCountry& c = atlas.countries[static_cast<size_t>(country)];
    // A single location takes the centre, which also keeps the division below from having a zero
    // divisor.
    if (count <= 1) return c.centre;
    // Spreads the locations evenly from -1 to 1: two get -1 and 1, three get -1, 0 and 1. A
    // negative side lies north and west of the centre, a positive one south and east, so the row
    // runs on a slant. In a box 10 degrees each way the outer ones start 2.8 degrees of longitude
    // and 2 of latitude from the centre.
    const float side = (static_cast<float>(i) / static_cast<float>(count - 1)) * 2.0f - 1.0f;
    // The box of the part round the middle, not of far islands.
    const float dLon = std::min(6.0f, (c.max.lon - c.min.lon) * 0.28f), dLat = std::min(3.0f, (c.max.lat - c.min.lat) * 0.2f);
    // Draws the point in towards the centre until the atlas puts it in the same country. The
    // offset is tried whole, then at 0.7, 0.49 and so on down to about 0.058, nine tries in all.
    // If none lands inside, the centre is used, and several locations may then share it.
    for (float k = 1.0f; k > 0.05f; k *= 0.7f) {
        const LatLon p{c.centre.lat - side * dLat * k, c.centre.lon + side * dLon * k};
        if (atlas.CountryAt(p) == country) return p;
    }
    return c.centre;
}

// The parts that follow the catalogue (read once the game manager is up):
// a button per quest country and a globe point per quest location.
class QuestMapLayout : public Component {
public:
    // Start uses these three without a null check, so BuildQuestMapScene sets them all before it
    // returns.
    QuestScene* scene = nullptr;
    Globe* globeRef = nullptr;
    Transform* countryList = nullptr;
    void Start() override {
        World& w = world();
        QuestScene& q = *scene;
        Globe& globe = *globeRef;
        GameManager* gm = GameManager::Instance();
        // With no game manager the count is zero, so both loops are skipped and gm is not
        // dereferenced.
        const size_t countries = gm ? gm->game_quest.size() : 0;
        // Sized before the globe is looked at, so each country has its entry even when it gets no
        // points on the map.
        q.CountryQuest.resize(countries);
        if (globe.atlas && globe.earth())
            for (size_t k = 0; k < countries; ++k) {
                const int ci = globe.GetCountryIndex(gm->game_quest[k].CountryName);
                // A name the globe doesn't know costs the country only its map points. Its entry
                // stays, empty, and its button is still made below, so the later countries keep
                // their numbers.
                if (ci < 0) {
                    w.log().Warning("map: the globe has no country \"" + gm->game_quest[k].CountryName + "\"");
                    continue;
                }
                const auto& locs = gm->game_quest[k].questLocations;
                for (size_t i = 0; i < locs.size(); ++i) {
                    GameObject& pt = w.CreateObject("MapPoint_" + std::to_string(k) + "_" + std::to_string(i), globe.earth());
                    // The point is a child of the earth and placed in its local space, so it goes
                    // round with the globe when that turns.
                    pt.transform().localPosition = globe.LocalPointOf(LocationPlace(*globe.atlas, ci, static_cast<int>(i), static_cast<int>(locs.size())), 0.005f);
                    q.CountryQuest[k].MapPoints.push_back(&pt.transform());
                }
            }

        for (size_t k = 0; k < countries; ++k) {
            // Rows are 64 apart for buttons 54 high, which leaves gaps of 10. The sixth row, k =
            // 5, lies at -410 and still fits the list's height of 470; a seventh would lie at
            // -474, past its end.
            const auto& c = gm->game_quest[k];
            Button& b = ui::TextButton(w, "Country_" + std::to_string(k), countryList, {0.5f, 1}, {14, -90.0f - 64.0f * static_cast<float>(k)},
                                       {200, 54}, c.CountryName, kGreen, 21);
            // A country without a language key keeps the CountryName given as its caption above.
            if (!c.Language_key_name.empty()) Say(Caption(b), c.Language_key_name);
            const int id = static_cast<int>(k);
            // The id is copied into the listener, as it differs for each button, while the scene
            // component is shared by reference.
            b.onClick.AddListener([&q, id] { q.ShowCountryByID(id); });
            q.ButtonsCountry.push_back(&b);
            auto& flag = ui::Element(w, "Flag_" + std::to_string(k), countryList, {0, 1}, {24, -90.0f - 64.0f * static_cast<float>(k)}, {22, 22});
            ui::AddImage(flag, Color::White(), "circle").raycastTarget = false;
            q.ChooseCountryFlags.push_back(&flag.gameObject());
        }

    }
};

}  // namespace

void RegisterQuestMapTemplates(World& w) {
    w.RegisterTemplate("MapPointer", [](World& world) -> GameObject& { return PointerTemplate(world); });
    w.RegisterTemplate("QuestTargetItem", [](World& world) -> GameObject& { return TargetRowTemplate(world); });
}

void BuildQuestMapScene(World& w, const std::vector<FisheryDesc>& fisheries) {
    // The render service may be null, and the scene is then built without it. The reset comes
    // first so that it can't undo the ambient light set after it.
    if (RenderSettings* rs = w.services().render) {
        rs->ResetScene();
        rs->ambientLight = {0.28f, 0.30f, 0.36f, 1};
    }
    GameObject& sun = w.CreateObject("Directional Light");
    sun.transform().SetLocalEulerAngles({20, 35, 0});
    sun.AddComponent<Light>().intensity = 1.15f;
    GameObject& camObj = w.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    Camera& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.backgroundColor = {0.02f, 0.04f, 0.09f, 1};
    cam.fieldOfView = 40;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 50;

    // The globe sits right of centre, leaving the left for the countries.
    GameObject& globeObj = w.CreateObject("Globe");
    Globe& globe = globeObj.AddComponent<Globe>();
    globe.Prepare();
    globe.viewCamera = &cam;
    QuestMapLayout& layout = w.CreateObject("QuestMapLayout").AddComponent<QuestMapLayout>();
    GameObject& sceneObj = w.CreateObject("QuestScene");
    QuestScene& q = sceneObj.AddComponent<QuestScene>();
    q.map = &globe;
    // Painted when its panel first shows, a wide strip to fit the panel's frame.
    q.locationView = [fisheries, cache = std::make_shared<std::map<int, Sprite>>()](int id) {
        if (auto it = cache->find(id); it != cache->end()) return it->second;
        for (const FisheryDesc& d : fisheries)
            if (d.locationID == id) {
                PicturePtr view = FisheryPicture(d, 400, 110);
                return (*cache)[id] = Sprite::Create(view, Rect{0, 0, float(view->width), float(view->height)});
            }
        return Sprite{};
    };

    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    Transform* root = &canvasObj.transform();

    // Made before the panels so that it lies behind them and gets only the touches they leave. Its
    // image is all but transparent, there to be touched and not seen.
    auto& touch = ui::Element(w, "GlobeTouch", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    ui::AddImage(touch, {0, 0, 0, 0.001f});
    touch.gameObject().AddComponent<GlobeTouchArea>().scene = &q;

    // Comes between the touch area and the panels, so the pointers lie over the globe but under
    // the panels. It has no size, so its children are all placed from the one corner.
    auto& pointers = ui::Element(w, "Pointers", root, {0, 0}, {0, 0}, {0, 0});
    q.pointersMapContainer = &pointers.gameObject();

    // ---- top bar --------------------------------------------------------------------------
    auto& bar = ui::Element(w, "TopBar", root, {0.5f, 1}, {0, -36}, {1280, 72});
    bar.SetPlacement({0, 1}, {1, 1}, {0, -36}, {0, 72});  // across the whole width at any window shape
    ui::AddImage(bar, {0.04f, 0.07f, 0.10f, 0.80f}).raycastTarget = false;
    Button& back = ui::TextButton(w, "BackButton", &bar.transform(), {0, 0.5f}, {100, 0}, {170, 52}, "Back", ui::theme::kQuiet, 24);
    ui::AddButtonIcon(w, back, "icon_back");
    Say(Caption(back), "UI_BACK");
    back.onClick.AddListener([&q] { q.BackToMainScene(); });
    Text& title = ui::Label(w, "Title", &bar.transform(), {0.5f, 0.5f}, {0, 0}, {500, 56}, 36);
    title.text = "<b>Quests</b>";
    Say(title, "UI_QUESTS");
    auto& coin = ui::Element(w, "CoinIcon", &bar.transform(), {1, 0.5f}, {-200, 0}, {40, 40});
    ui::AddImage(coin, Color::White(), "coin").raycastTarget = false;
    Text& coins = ui::Label(w, "CoinsText", &bar.transform(), {1, 0.5f}, {-100, 0}, {150, 50}, 30, TextAnchor::MiddleLeft);
    struct Balance : Component {
        Text* t = nullptr;
        // Reads the balance afresh on every update, so a purchase shows without anyone having to
        // tell the bar. Without a game manager the text is left as it was.
        void Update() override {
            if (GameManager* g = GameManager::Instance()) t->text = std::to_string(g->PlayerData_.Coins);
        }
    };
    bar.gameObject().AddComponent<Balance>().t = &coins;

    // ---- country buttons ------------------------------------------------------------------
    auto& list = ui::Element(w, "Countries", root, {0, 0.5f}, {150, -20}, {260, 470});
    ui::AddImage(list, kPanel).raycastTarget = false;
    Text& choose = ui::Label(w, "ChooseCountry", &list.transform(), {0.5f, 1}, {0, -28}, {250, 40}, 22);
    choose.text = "Choose a country";
    Say(choose, "UI_CHOOSE_COUNTRY");
    layout.scene = &q;
    layout.globeRef = &globe;
    layout.countryList = &list.transform();
    // ---- the location panel ---------------------------------------------------------------
    auto& panelRt = ui::Element(w, "LocationPanel", root, {1, 0.5f}, {-225, -30}, {430, 600});
    ui::AddImage(panelRt, kPanel);
    QuestLocationPanel& panel = panelRt.gameObject().AddComponent<QuestLocationPanel>();
    Transform* pr = &panelRt.transform();
    auto& pic = ui::Element(w, "LocationImage", pr, {0.5f, 1}, {0, -70}, {400, 110});
    panel.locationImgage = &ui::AddImage(pic, {0.25f, 0.45f, 0.40f, 1});
    panel.questName = &ui::Label(w, "LocationName", pr, {0.5f, 1}, {0, -150}, {400, 40}, 28);
    // The list runs from 172 to 512 below the panel's top, between the name, which ends at 170,
    // and the start button, which begins at 528. Rows of 52 with gaps of 4 let six fit: 6 * 52 + 5
    // * 4 = 332 of 340.
    auto& targets = ui::Element(w, "Targets", pr, {0.5f, 1}, {0, -342}, {400, 340});  // clear of a long name
    auto& grid = targets.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {400, 52};
    grid.spacing = {0, 4};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    panel.targetsContainer = &targets.gameObject();
    Button& start = ui::TextButton(w, "StartQuestButton", pr, {0.5f, 0}, {0, 42}, {260, 60}, "Start", kGreen, 26);
    Say(Caption(start), "UI_START");
    start.onClick.AddListener([&panel] { panel.StartQuest(); });
    panel.startButton = &start.gameObject();
    auto& locked = ui::Element(w, "Locked", pr, {0.5f, 0.5f}, {0, -60}, {400, 300});
    panel.lockedContainer = &locked.gameObject();
    panel.LockedInfotext = &ui::Label(w, "LockedText", &locked.transform(), {0.5f, 1}, {0, -70}, {390, 130}, 20);
    // The caption starts empty; the panel gets its text through LicencePriceButtonText and fills
    // it in.
    Button& buy = ui::TextButton(w, "BuyLicenceButton", &locked.transform(), {0.5f, 0}, {0, 60}, {220, 60}, "", kGold, 26);
    panel.LicencePriceButtonText = &Caption(buy);
    buy.onClick.AddListener([&panel] { panel.BuyLicence(); });
    q.locationQuestContainer = &panelRt.gameObject();
    // Hidden only after its parts are built and wired; QuestScene holds it as
    // locationQuestContainer.
    panelRt.gameObject().SetActive(false);

    Text& reward = ui::Label(w, "RewardText", root, {0.5f, 0}, {90, 60}, {700, 50}, 28);
    q.rewardText = &reward;
    reward.gameObject().SetActive(false);

    // Made last so that it covers the whole screen, panels included, once it is switched on.
    auto& loading = ui::Element(w, "LoadingPanel", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    ui::AddImage(loading, {0.02f, 0.04f, 0.06f, 0.92f});
    Text& lt = ui::Label(w, "LoadingText", &loading.transform(), {0.5f, 0.5f}, {0, 0}, {600, 60}, 34);
    lt.text = "Loading...";
    Say(lt, "UI_LOADING");
    panel.LoadingPanel = &loading.gameObject();
    loading.gameObject().SetActive(false);
}

}  // namespace rw
