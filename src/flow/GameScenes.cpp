/*
 * Ties scene names to the functions that build them, and makes the objects that outlive a scene
 * change. Register reads the catalogue and the fishery files and stores one builder per scene;
 * nothing is built until a scene loads. The builders run long after Register has returned, so they
 * hold a copy of the options and share one list of fisheries through a shared_ptr. Those written
 * here call EnsureKeptObjects before they build, which is what lets a scene be loaded first,
 * without StartServices.
 */
#include "flow/GameScenes.h"

#include <algorithm>
#include <memory>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/LocalizationUIText.h"
#include "flow/Journal.h"
#include "flow/JournalScreen.h"
#include "flow/SaveNotice.h"
#include "flow/SettingsPanel.h"
#include "flow/StartGameScene.h"
#include "flow/scenes/MainMenuScene.h"
#include "flow/scenes/QuestMapScene.h"
#include "flow/scenes/QuestRunPanels.h"
#include "flow/scenes/TutorialScene.h"
#include "online/OnlineScenes.h"
#include "online/ServerManager.h"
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

void BuildStart(World& w, const Options& o) {
    EnsureKeptObjects(w, o);
    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = Camera::ClearFlags::SolidColor;
    c.backgroundColor = {0.05f, 0.12f, 0.16f, 1};
    w.CreateObject("StartGameScene").AddComponent<StartGameScene>().nextScene = o.firstScene;
    SettingsPanel::ApplyStoredVolumes(w);
    // Only a real game start talks to a server: scenes loaded on their own
    // (tests, headless runs) stay offline and repeatable.
    if (o.online) CreateServerManager(w);
}

// Scenes that need the kept objects: made here when the host did not start
// the services (a test's world).
SceneBuilder WithKeptObjects(const Options& o, void (*build)(World&)) {
    // The options are captured by value because the builder outlives the caller's reference. The
    // copy still holds the same sounds pointer, so the sound bank has to outlive the scenes.
    return [o, build](World& world) {
        EnsureKeptObjects(world, o);
        build(world);
    };
}

}  // namespace

void Start(World& w, const Options& o) {
    Register(w, o);
    StartServices(w, o);
}

void StartServices(World& w, const Options& o) {
    EnsureKeptObjects(w, o);
    if (!o.online) return;
    ServerManager& server = CreateServerManager(w);
    if (!o.serverAddress.empty()) server.addressOverride = o.serverAddress;
}

bool EnsureKeptObjects(World& w, const Options& o) {
    // The game manager stands for the whole set: while one exists, the others are not looked for,
    // so a journal or language manager that went missing is not made again.
    if (GameManager::Instance()) return false;
    GameObject& gmObj = w.CreateObject("GameManager");
    gmObj.AddComponent<GameManager>(o.cataloguePath.empty() ? GameManager::DefaultCataloguePath() : o.cataloguePath);
    gmObj.AddComponent<WeatherManager>();
    w.DontDestroyOnLoad(gmObj);
    if (!w.FindObjectOfType<SaveNotice>()) SaveNotice::Create(w);
    if (!Journal::Of(w)) Journal::Create(w);
    if (!LanguageManager::Instance()) {
        GameObject& lang = w.CreateObject("LanguageManager");
        lang.AddComponent<LanguageManager>();
        w.DontDestroyOnLoad(lang);
    }
    return true;
}

std::vector<std::string> SceneNames(const Options& o) {
    // Registered into a world of no services, which builds nothing.
    World w(Services{}, 1);
    // This is a full Register: each call reads the catalogue and the fishery files again.
    Register(w, o);
    return w.scenes().Names();
}

std::vector<std::string> FisheryScenes(const Options& o) {
    std::vector<std::string> out;
    for (auto& d : LoadAllFisheries(Folder(o))) out.push_back(d.scene);
    return out;
}

void Register(World& w, const Options& o) {
    // The models every fishery places come from the catalogue's names.
    GameManager catalogue(o.cataloguePath.empty() ? GameManager::DefaultCataloguePath() : o.cataloguePath);
    // This catalogue is a local that dies when Register returns, so nothing registered from it may
    // keep a reference to it.
    catalogue.LoadCatalogue(catalogue.cataloguePath);
    RegisterModelTemplates(w, catalogue);
    TradeScenes::Register(w, catalogue);

    std::vector<std::string> problems;
    auto fisheries = std::make_shared<std::vector<FisheryDesc>>(LoadAllFisheries(Folder(o), &problems));
    for (auto& p : problems) w.log().Warning("fishery content: " + p);
    // Registration goes on after this error: the menu and the other screens still get their
    // builders, but there is no tutorial and no fishery scene.
    if (fisheries->empty()) w.log().Error("no fishery could be read from " + Folder(o) + "; the menu has nothing to open");

    RegisterOnlineScenes(w);
    RegisterCoinTemplates(w);
    RegisterQuestRunTemplates(w);
    RegisterQuestMapTemplates(w);
    // The caller may pass a temporary, as the default argument is, so the builders capture this
    // copy and not the reference.
    const Options opts = o;
    w.scenes().Register(kStartScene, [opts](World& world) { BuildStart(world, opts); });
    // The journal names fisheries as the menu does.
    auto nameFisheries = [fisheries](World& world) {
        // Names already present are left alone, so the first scene built fills them and later ones
        // skip the work.
        if (Journal* j = Journal::Of(world); j && j->fisheryNames.empty())
            for (const FisheryDesc& d : *fisheries) j->fisheryNames[d.locationID] = d.title;
    };
    w.scenes().Register(kMainScene, [fisheries, nameFisheries](World& world) {
        EnsureKeptObjects(world);
        nameFisheries(world);
        BuildMainScene(world, *fisheries);
    });
    w.scenes().Register(kJournalScene, [nameFisheries](World& world) {
        EnsureKeptObjects(world);
        nameFisheries(world);
        BuildJournalScene(world);
    });
    w.scenes().Register(kQuestScene, [fisheries, opts](World& world) {
        EnsureKeptObjects(world, opts);
        BuildQuestMapScene(world, *fisheries);
    });
    // The screens the menu opens start on their own too (tests, screenshots).
    w.scenes().Register(TradeScenes::kShopScene, WithKeptObjects(opts, TradeScenes::BuildShop));
    w.scenes().Register(TradeScenes::kMarketScene, WithKeptObjects(opts, TradeScenes::BuildMarket));
    w.scenes().Register(kLeaderboardScene, WithKeptObjects(opts, BuildLeaderboard));
    w.scenes().Register(kTournamentWindowScene, WithKeptObjects(opts, BuildTournamentWindowScene));
    // The tutorial is an outing on the first fishery's bank.
    if (!fisheries->empty())
        w.scenes().Register(kTutorialScene, [fisheries, opts](World& world) {
            EnsureKeptObjects(world, opts);
            const FisheryDesc* first = &fisheries->front();
            // First means the lowest location id, whatever the order of the files: ids 3, 1, 2
            // give 1. Of two equal ids the earlier in the list stays.
            for (const FisheryDesc& d : *fisheries)
                if (d.locationID < first->locationID) first = &d;
            // The tutorial overwrites whatever outing the player data held, and does so before the
            // build so that the scene is made with the new values in place.
            if (GameManager* gm = GameManager::Instance()) {
                gm->PlayerData_.CurrentLocationType = LocationType::FreeFishing;
                gm->PlayerData_.CurrentSceneId = first->locationID;
            }
            BuildTutorialScene(world, *first, opts.sounds);
        });
    for (size_t i = 0; i < fisheries->size(); ++i) {
        w.scenes().Register((*fisheries)[i].scene, [fisheries, i, opts, nameFisheries](World& world) {
            EnsureKeptObjects(world, opts);
            nameFisheries(world);
            const FisheryDesc& d = (*fisheries)[i];
            // A location that is already set stays. A negative id means none was chosen, as when
            // this scene is the first one loaded, and then the scene fills in its own.
            if (GameManager* gm = GameManager::Instance())
                if (gm->PlayerData_.CurrentSceneId < 0) gm->PlayerData_.CurrentSceneId = d.locationID;
            BuildFishery(world, d, opts.sounds);
            AddTournamentRun(world);
            AddQuestRun(world);
        });
    }
}

}  // namespace rw::GameScenes
