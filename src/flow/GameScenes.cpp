#include "flow/GameScenes.h"

#include <algorithm>
#include <memory>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/LocalizationUIText.h"
#include "flow/SaveNotice.h"
#include "flow/StartGameScene.h"
#include "online/OnlineScenes.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Render.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UIBuild.h"
#include "platform/World.h"
#include "waters/WeatherManager.h"
#include "waters/scenes/FisheryBuilder.h"
#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/ModelTemplates.h"
#include "trade/scenes/CoinTemplates.h"
#include "trade/scenes/TradeScenes.h"

namespace rw::GameScenes {

namespace {

std::string Folder(const Options& o) { return o.fisheryFolder.empty() ? FisheryFolder() : o.fisheryFolder; }

// The menu speaks the chosen language; the English text stays without a
// language manager.
void Say(Button& b, std::string key) {
    if (Text* t = b.gameObject().GetComponentInChildren<Text>(true))
        t->gameObject().AddComponent<LocalizationUIText>(std::move(key));
}

// Menu buttons share one size, centred on their place.
Button& MenuButton(World& w, const std::string& name, Transform* parent, Vec2 pos, const std::string& text, Color c) {
    return ui::TextButton(w, name, parent, {0.5f, 0.5f}, pos, {420, 64}, text, c, 28);
}

void BuildStart(World& w, const Options& o) {
    EnsureKeptObjects(w, o);
    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0.05f, 0.12f, 0.16f, 1};
    w.CreateObject("StartGameScene").AddComponent<StartGameScene>().nextScene = o.firstScene;
    // Only a real game start talks to a server: scenes loaded on their own
    // (tests, headless runs) stay offline and repeatable.
    if (o.online) CreateServerManager(w);
}

void BuildMenu(World& w, const std::vector<FisheryDesc>& fisheries) {
    EnsureKeptObjects(w);
    if (GameManager* gm = GameManager::Instance()) {
        // Every visit starts from the menu as free fishing.
        gm->PlayerData_.CurrentSceneId = -1;
        gm->PlayerData_.CurrentTournamentId = -1;
        gm->PlayerData_.CurrentLocationType = LocationType::FreeFishing;
    }
    if (RenderSettings* rs = w.services().render) {
        rs->ResetScene();
        rs->skybox = MakeWeatherSky(0);
    }
    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();

    GameObject& canvasObj = CreateUIObject(w, "Canvas", nullptr);
    canvasObj.AddComponent<Canvas>();
    Transform* root = &canvasObj.transform();
    auto& back = ui::Element(w, "MenuPanel", root, {0.5f, 0.5f}, {0, 0}, {940, 680});
    back.gameObject().AddComponent<Image>().color = {0.06f, 0.09f, 0.12f, 0.85f};
    ui::Label(w, "Title", root, {0.5f, 0.5f}, {0, 280}, {520, 70}, 44).text = "<b>Reedwater</b>";
    Text& subtitle = ui::Label(w, "Subtitle", root, {0.5f, 0.5f}, {0, 228}, {520, 40}, 24);
    subtitle.text = "Choose a fishery";
    subtitle.fontStyle = FontStyle::Italic;
    subtitle.gameObject().AddComponent<LocalizationUIText>("UI_CHOOSE_FISHERY");
    // Two columns in the map's order, so all twelve waters fit the screen.
    std::vector<const FisheryDesc*> order;
    for (const FisheryDesc& d : fisheries) order.push_back(&d);
    std::stable_sort(order.begin(), order.end(), [](const FisheryDesc* a, const FisheryDesc* b) { return a->locationID < b->locationID; });
    constexpr float kTop = 170.0f, kRow = 70.0f, kColumn = 220.0f;
    const size_t rows = (order.size() + 1) / 2;
    const float y = kTop - kRow * static_cast<float>(rows);
    for (size_t i = 0; i < order.size(); ++i) {
        const FisheryDesc& d = *order[i];
        const Vec2 at{i < rows ? -kColumn : kColumn, kTop - kRow * static_cast<float>(i % rows)};
        Button& b = MenuButton(w, "Fishery_" + d.scene, root, at, d.title, {0.2f, 0.5f, 0.3f, 1});
        Say(b, "LOC_" + std::to_string(d.locationID));
        World* world = &w;
        const std::string scene = d.scene;
        const int id = d.locationID;
        b.onClick.AddListener([world, scene, id] {
            if (GameManager* gm = GameManager::Instance()) {
                gm->PlayerData_.CurrentLocationType = LocationType::FreeFishing;
                gm->PlayerData_.CurrentSceneId = id;
            }
            world->scenes().LoadScene(scene);
        });
    }
    Button& rank = MenuButton(w, "LeaderboardButton", root, {-kColumn, y - 20.0f}, "Rankings", {0.2f, 0.35f, 0.6f, 1});
    Say(rank, "UI_LEADERBOARD");
    World* world = &w;
    rank.onClick.AddListener([world] {
        if (world->scenes().Has(kLeaderboardScene)) world->scenes().LoadScene(kLeaderboardScene);
        else world->log().Warning("menu: the rankings screen is not part of this build");
    });

    // The tournament window opens over the menu and closes with its own button.
    GameObject* window = BuildTournamentWindow(w, root);
    if (!window) return;
    window->SetActive(false);
    Button& close = MenuButton(w, "TournamentClose", &window->transform(), {0, -300}, "Close", {0.45f, 0.2f, 0.2f, 1});
    Say(close, "UI_CLOSE");
    close.gameObject().GetComponent<RectTransform>()->SetSizeDelta({200, 52});
    close.onClick.AddListener([window] { window->SetActive(false); });
    Button& tour = MenuButton(w, "TournamentButton", root, {kColumn, y - 20.0f}, "Tournaments", {0.55f, 0.4f, 0.15f, 1});
    Say(tour, "UI_TOURNAMENTS");
    tour.onClick.AddListener([window] {
        window->transform().SetAsLastSibling();
        window->SetActive(true);
    });

    // The balance, top right, and the shop and the market on the left; the
    // day's gift waits here until it is collected.
    BuildCoinsPanel(w, root, {1, 1}, {-150, -50});
    const std::pair<const char*, const char*> trade[] = {{"ShopButton", TradeScenes::kShopScene}, {"MarketButton", TradeScenes::kMarketScene}};
    for (size_t i = 0; i < 2; ++i) {
        Button& b = ui::TextButton(w, trade[i].first, root, {0, 0.5f}, {88, 40.0f - 80.0f * static_cast<float>(i)}, {160, 64},
                                   i == 0 ? "Shop" : "Fish market", {0.55f, 0.35f, 0.15f, 1}, 22);
        Say(b, i == 0 ? "UI_SHOP" : "UI_FISH_MARKET");
        const std::string scene = trade[i].second;
        b.onClick.AddListener([world, scene] { world->scenes().LoadScene(scene); });
    }
    OpenGiftWheelIfPending(w);
}

}  // namespace

bool EnsureKeptObjects(World& w, const Options& o) {
    if (GameManager::Instance()) return false;
    GameObject& gmObj = w.CreateObject("GameManager");
    gmObj.AddComponent<GameManager>(o.cataloguePath.empty() ? GameManager::DefaultCataloguePath() : o.cataloguePath);
    gmObj.AddComponent<WeatherManager>();
    w.DontDestroyOnLoad(gmObj);
    if (!w.FindObjectOfType<SaveNotice>()) SaveNotice::Create(w);
    if (!LanguageManager::Instance()) {
        GameObject& lang = w.CreateObject("LanguageManager");
        lang.AddComponent<LanguageManager>();
        w.DontDestroyOnLoad(lang);
    }
    return true;
}

std::vector<std::string> FisheryScenes(const Options& o) {
    std::vector<std::string> out;
    for (auto& d : LoadAllFisheries(Folder(o))) out.push_back(d.scene);
    return out;
}

void Register(World& w, const Options& o) {
    // The models every fishery places come from the catalogue's names.
    GameManager catalogue(o.cataloguePath.empty() ? GameManager::DefaultCataloguePath() : o.cataloguePath);
    catalogue.LoadCatalogue(catalogue.cataloguePath);
    RegisterModelTemplates(w, catalogue);
    TradeScenes::Register(w, catalogue);

    std::vector<std::string> problems;
    auto fisheries = std::make_shared<std::vector<FisheryDesc>>(LoadAllFisheries(Folder(o), &problems));
    for (auto& p : problems) w.log().Warning("fishery content: " + p);
    if (fisheries->empty()) w.log().Error("no fishery could be read from " + Folder(o) + "; the menu has nothing to open");

    RegisterOnlineScenes(w);
    RegisterCoinTemplates(w);
    const Options opts = o;
    w.scenes().Register(kStartScene, [opts](World& world) { BuildStart(world, opts); });
    w.scenes().Register(kMainScene, [fisheries](World& world) { BuildMenu(world, *fisheries); });
    // The shop and the market open straight too (tests, screenshots).
    w.scenes().Register(TradeScenes::kShopScene, [opts](World& world) {
        EnsureKeptObjects(world, opts);
        TradeScenes::BuildShop(world);
    });
    w.scenes().Register(TradeScenes::kMarketScene, [opts](World& world) {
        EnsureKeptObjects(world, opts);
        TradeScenes::BuildMarket(world);
    });
    for (size_t i = 0; i < fisheries->size(); ++i) {
        w.scenes().Register((*fisheries)[i].scene, [fisheries, i, opts](World& world) {
            EnsureKeptObjects(world, opts);
            const FisheryDesc& d = (*fisheries)[i];
            if (GameManager* gm = GameManager::Instance())
                if (gm->PlayerData_.CurrentSceneId < 0) gm->PlayerData_.CurrentSceneId = d.locationID;
            BuildFishery(world, d, opts.sounds);
            AddTournamentRun(world);
        });
    }
}

}  // namespace rw::GameScenes
