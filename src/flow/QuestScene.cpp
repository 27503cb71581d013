/*
 * Runs the quest map as a small state machine stepped by Update. In FirstSelect the camera zooms
 * out and FlyToChosen brings the globe to CurrentShowQuestID; a scheduled SelectedCountry then
 * changes the mode, and Update closes in until PlacePointers can run. The flags isFlyingAnim,
 * isCameraZoom and isLocationViewMap carry the progress between frames. ShowCountryByID sends the
 * machine back to FirstSelect. The location panel is filled by a delayed callback, and panelAsk_
 * tells it whether it is still wanted.
 */
#include "flow/QuestScene.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "flow/MapPointer.h"
#include "flow/QuestLocationPanel.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Globe.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace rw {

namespace {
constexpr float kGlobeFov = 40.0f;
const Color kClear{0, 0, 0, 0};

PlayerData* Profile() {
    GameManager* gm = GameManager::Instance();
    return gm ? &gm->PlayerData_ : nullptr;
}
// Null for -1 and for an id past the list, so callers can pass an unchosen country and test the
// result.
const GameManager::GameQuest* Country(int id) {
    GameManager* gm = GameManager::Instance();
    if (!gm || id < 0 || id >= static_cast<int>(gm->game_quest.size())) return nullptr;
    return &gm->game_quest[static_cast<size_t>(id)];
}
}  // namespace

// Coins per level fall with gameOld: 60, 45, 30, then 15 for any other value, 0 included. Level 10
// at gameOld 1 pays 600; level 40 would make 2400 and is cut to 2000. A negative level counts as
// 0, and long long keeps a huge level from overflowing before the cut.
int QuestScene::LocationReward(int level, int gameOld) {
    const int per = gameOld == 1 ? 60 : gameOld == 2 ? 45 : gameOld == 3 ? 30 : 15;
    const long long coins = static_cast<long long>(std::max(level, 0)) * per;
    return static_cast<int>(std::min<long long>(coins, 2000));
}

Camera* QuestScene::Cam() const { return Camera::main(world()); }

void QuestScene::Start() {
    if (!map) map = world().FindObjectOfType<Globe>();
    PlayerData* p = Profile();
    if (!p || !map) {
        world().log().Error("map: no profile or no globe");
        return;
    }
    CurrentSelectQuestID = p->CurrentQuestID;
    currentShowLocationQuest = p->CurrentQuestLocationID;
    currentZoom = 1.0f;
    map->SetZoom(currentZoom);
    if (CurrentSelectQuestID == -1) mode = Mode::FirstSelect;
    // A country kept in the profile counts as chosen, so Update flies to it without a tap.
    CurrentShowQuestID = CurrentSelectQuestID;

    // Each country opens once the one before is complete.
    for (size_t k = 0; k < ButtonsCountry.size(); ++k)
        if (ButtonsCountry[k]) {
            const bool open = k == 0 || p->GetQestCountryIsReached(static_cast<int>(k) - 1);
            ButtonsCountry[k]->interactable = open;
            if (Image* img = ButtonsCountry[k]->gameObject().GetComponent<Image>())
                if (!open) img->color = Color{0.30f, 0.32f, 0.34f, 1};
        }
    if (GameManager* gm = GameManager::Instance())
        for (size_t k = 0; k < gm->game_quest.size(); ++k)
            if (p->GetQestCountryIsReached(static_cast<int>(k)))
                map->ToggleCountrySurface(map->GetCountryIndex(gm->game_quest[k].CountryName), true, showAllCountryColor);

    // The reward of a completed location, paid once: the flag and the coins
    // reach the disk together.
    if (p->isTargetLocationQuestReached) {
        lastReward = LocationReward(p->Level, p->GameOld);
        {
            PlayerData::WriteTogether write(*p);
            p->ClearTargetLocationQuestReached();
            p->AddSubCoins(lastReward);
        }
        world().log().Info("map: location reward " + std::to_string(lastReward));
        if (rewardText) {
            LanguageManager* lm = LanguageManager::Instance();
            rewardText->text = (lm ? lm->GetText("UI_LOCATION_REWARD") : std::string("Location complete! Reward:")) +
                               " <color=yellow>" + std::to_string(lastReward) + "</color>";
            rewardText->gameObject().SetActive(true);
            world().Destroy(rewardText->gameObject(), 4.0f);
        }
    }
}

void QuestScene::Update() {
    if (!map) return;
    Camera* cam = Cam();
    const float dt = world().time().deltaTime;
    if (mode == Mode::FirstSelect) {
        // With no country chosen the globe turns by itself and the player cannot turn it; a choice
        // swaps the two.
        map->autoRotationSpeed = CurrentShowQuestID == -1 ? 0.2f : 0.0f;
        map->allowUserRotation = CurrentShowQuestID != -1;
        // The globe's own turn goes back while the view zooms out.
        Vec3 e = map->transform().localEulerAngles();
        map->transform().SetLocalEulerAngles({0, mathf::MoveTowardsAngle(e.y, 0.0f, 20.0f * dt), 0});
        // After a shown country the camera must be back at kGlobeFov before the next flight.
        // Clearing isLocationViewMap here lets PlacePointers run again for the next country.
        if (isCameraZoom && cam) {
            cam->fieldOfView = mathf::MoveTowards(cam->fieldOfView, kGlobeFov, 20.0f * dt);
            if (cam->fieldOfView == kGlobeFov) {
                isCameraZoom = false;
                isLocationViewMap = false;
            }
        } else {
            FlyToChosen();
        }
        return;
    }
    if (mode != Mode::SelectedCountry) return;
    const GameManager::GameQuest* c = Country(CurrentSelectQuestID);
    if (!c) return;
    if (map->surfacesCount() == 0) map->Redraw();
    // Repeated each frame, so the chosen country's colour wins over the showAllCountryColor set by
    // Start or ShowCountryByID.
    map->ToggleCountrySurface(map->GetCountryIndex(c->CountryName), true, selectedCountryColor);
    // isCameraZoom stays set while the country is shown, so the steps below run every frame and
    // PlacePointers has to guard itself.
    if (!isCameraZoom || !cam) return;
    cam->fieldOfView = mathf::MoveTowards(cam->fieldOfView, c->camera_zoom, 30.0f * dt);
    const bool fovReached = cam->fieldOfView == c->camera_zoom;
    // With a camera_rotation of 0 or less the globe is not turned, and the field of view alone
    // decides when the pointers come.
    if (c->camera_rotation > 0.0f) {
        const Vec3 e = map->transform().localEulerAngles();
        const float yaw = mathf::MoveTowardsAngle(e.y, c->camera_rotation, 20.0f * dt);
        map->transform().SetLocalEulerAngles({0, yaw, 0});
        // Angles are compared around the circle: a yaw of -10 against a target of 350 differs by
        // -360, whose remainder is 0, so they match.
        if (fovReached && std::fabs(std::remainder(yaw - c->camera_rotation, 360.0f)) < 1e-3f) PlacePointers();
    } else if (fovReached) {
        PlacePointers();
    }
}

// Called each frame from FirstSelect and does one step at a time: bring the zoom back to 1, ask
// the globe to fly until FlyToCountry returns true, then move to country_zoom while the blink
// runs.
void QuestScene::FlyToChosen() {
    if (CurrentShowQuestID == -1) return;
    CurrentSelectQuestID = CurrentShowQuestID;
    const GameManager::GameQuest* c = Country(CurrentSelectQuestID);
    if (!c) return;
    const float dt = world().time().deltaTime;
    if (isFlyingAnim) {
        currentZoom = mathf::MoveTowards(currentZoom, c->country_zoom, 0.4f * dt);
        map->SetZoom(currentZoom);
        return;
    }
    if (currentZoom < 1.0f) {
        currentZoom = mathf::MoveTowards(currentZoom, 1.0f, 0.8f * dt);
        map->SetZoom(currentZoom);
        return;
    }
    if (!map->FlyToCountry(c->CountryName, 1.0f)) return;
    // While this is set ShowCountryByID refuses a new choice, so the call due in 2 s finds the
    // country it was scheduled for. It also keeps that call from being scheduled twice.
    isFlyingAnim = true;
    map->BlinkCountry(map->GetCountryIndex(c->CountryName), kClear, blikkCountryColor, 2.0f, 0.1f);
    Schedule(2.0f, [this] { SelectedCountry(); }, "selected-country");
}

void QuestScene::SelectedCountry() {
    isFlyingAnim = false;
    mode = Mode::SelectedCountry;
    isCameraZoom = true;
    const PlayerData* p = Profile();
    // Returning to the map opens the profile's location again; for a freshly chosen country
    // ShowCountryByID has already set it to 0.
    currentShowLocationQuest = p && p->CurrentQuestLocationID >= 0 ? p->CurrentQuestLocationID : 0;
}

void QuestScene::PlacePointers() {
    // Update calls this every frame once the camera is in place, and the flag lets only the first
    // call through. It is set before the checks below, so a country without points is not tried
    // again.
    if (isLocationViewMap) return;
    isLocationViewMap = true;
    ShowLocationQuestPanel(currentShowLocationQuest);
    const GameManager::GameQuest* c = Country(CurrentSelectQuestID);
    if (!c || CurrentSelectQuestID >= static_cast<int>(CountryQuest.size()) || !pointersMapContainer) return;
    const auto& points = CountryQuest[static_cast<size_t>(CurrentSelectQuestID)].MapPoints;
    LanguageManager* lm = LanguageManager::Instance();
    for (size_t i = 0; i < points.size() && i < c->questLocations.size(); ++i) {
        GameObject* obj = world().Instantiate(pointerMapPrefab, &pointersMapContainer->transform());
        if (!obj) return;
        MapPointer* m = obj->GetComponent<MapPointer>();
        if (!m) continue;
        const auto& loc = c->questLocations[i];
        // quest_id is the position in questLocations, which ShowLocationQuestPanel compares with;
        // LocationID is the fishery's own id, and the two need not agree.
        m->quest_id = static_cast<int>(i);
        m->country_id = CurrentSelectQuestID;
        if (m->LocNametext) m->LocNametext->text = lm ? lm->GetText(loc.Language_key_desc) : loc.Namelocation;
        m->LocationID = loc.locationID;
        m->HandleObjectMap = points[i];
        // Neighbours' names go above and below, clear of each other.
        if (i % 2 == 1)
            for (Transform* ch : obj->transform().children())
                if (ch->gameObject().name == "NamePlate")
                    if (auto* rt = ch->gameObject().GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, -30});
        obj->transform().SetAsFirstSibling();
        m->SetJump(static_cast<int>(i) == currentShowLocationQuest);
    }
}

// Only starts the change of country; Update does the rest over the following frames. Ignored
// during a flight or for an id outside game_quest.
void QuestScene::ShowCountryByID(int id) {
    if (isFlyingAnim || !Country(id)) return;
    if (pointersMapContainer)
        for (Transform* c : std::vector<Transform*>(pointersMapContainer->transform().children())) world().Destroy(c->gameObject());
    HideLocationQuestPanel();
    mode = Mode::FirstSelect;
    if (map) map->HideCountrySurfaces();
    CurrentShowQuestID = id;
    currentShowLocationQuest = 0;
    // A position kept from the old country could lie past the end of the new one's locations.
    if (PlayerData* p = Profile()) p->CurrentQuestLocationID = 0;
    for (size_t i = 0; i < ChooseCountryFlags.size(); ++i)
        if (GameObject* f = ChooseCountryFlags[i])
            if (Image* img = f->GetComponent<Image>()) img->color = static_cast<int>(i) == id ? Color{1, 0.85f, 0.3f, 1} : Color::White();
    // The shown countries' colours come back once the flight is over.
    if (GameManager* gm = GameManager::Instance())
        if (PlayerData* p = Profile())
            for (size_t k = 0; k < gm->game_quest.size(); ++k)
                if (p->GetQestCountryIsReached(static_cast<int>(k)) && map)
                    map->ToggleCountrySurface(map->GetCountryIndex(gm->game_quest[k].CountryName), true, showAllCountryColor);
}

void QuestScene::ShowLocationQuestPanel(int id) {
    if (id == -1) return;
    if (pointersMapContainer)
        for (MapPointer* m : pointersMapContainer->GetComponentsInChildren<MapPointer>(true)) m->SetJump(m->quest_id == id);
    if (!locationQuestContainer) return;
    // Hide, wait, show refilled; only the last ask fills the panel, and a
    // country change in between cancels it.
    const uint64_t ask = ++panelAsk_;
    const int country = CurrentSelectQuestID;
    locationQuestContainer->SetActive(false);
    Schedule(0.8f, [this, ask, country, id] {
        // Say location 1 is asked for as ask 5, then location 2 within 0.8 s as ask 6: the first
        // callback holds 5, sees 6 and leaves, and the second fills the panel. The mode test
        // covers ShowCountryByID, which leaves CurrentSelectQuestID unchanged until the camera is
        // out.
        if (ask != panelAsk_ || country != CurrentSelectQuestID || mode != Mode::SelectedCountry) return;
        FillPanel(id);
    });
}

void QuestScene::FillPanel(int id) {
    const GameManager::GameQuest* c = Country(CurrentSelectQuestID);
    if (!c || id < 0 || id >= static_cast<int>(c->questLocations.size()) || !locationQuestContainer) return;
    QuestLocationPanel* panel = locationQuestContainer->GetComponent<QuestLocationPanel>();
    if (!panel) return;
    const auto& loc = c->questLocations[static_cast<size_t>(id)];
    locationQuestContainer->transform().SetAsLastSibling();
    locationQuestContainer->SetActive(true);
    if (panel->locationImgage) {
        Sprite view = locationView ? locationView(loc.locationID) : Sprite{};
        panel->locationImgage->sprite = view.picture ? view : Sprite::Named(loc.LocationImage);
        if (view.picture) panel->locationImgage->color = Color::White();
    }
    LanguageManager* lm = LanguageManager::Instance();
    if (panel->questName) panel->questName->text = lm ? lm->GetText(loc.Language_key_desc) : loc.Namelocation;
    panel->scene_name = loc.SceneName;
    panel->quest_country_id = CurrentSelectQuestID;
    panel->quest_country_location_id = id;
    panel->location_id = loc.locationID;
    shownFill_ = id;
    panel->RefreshLocation();
}

void QuestScene::HideLocationQuestPanel() {
    // Raising the counter makes a waiting fill out of date; hiding alone would let it show the
    // panel again.
    ++panelAsk_;
    if (locationQuestContainer) locationQuestContainer->SetActive(false);
}

void QuestScene::RefreshMapPointers() {
    if (!pointersMapContainer) return;
    for (MapPointer* m : pointersMapContainer->GetComponentsInChildren<MapPointer>(true)) m->Refresh();
}

void QuestScene::BackToMainScene() { world().scenes().LoadScene("MainScene"); }

// The globe's country index is not the position in game_quest, so the two are matched through the
// country name. A miss leaves before the loop, so a negative index is never compared.
int QuestScene::QuestCountryAt(Vec2 screen) const {
    GameManager* gm = GameManager::Instance();
    if (!map || !gm) return -1;
    const int hit = map->CountryAtScreen(screen);
    if (hit < 0) return -1;
    for (size_t k = 0; k < gm->game_quest.size(); ++k)
        if (map->GetCountryIndex(gm->game_quest[k].CountryName) == hit) return static_cast<int>(k);
    return -1;
}

}  // namespace rw
