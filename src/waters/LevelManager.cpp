/*
 * Draws the fish for the caller and sets the fishery's sky, rain, light and sound. RandomFish
 * gathers the entries that apply at the measuring point, picks one and writes it to fishTake; the
 * next successful draw overwrites that, so a caller reads it straight after a true result. Start
 * applies the weather, and Storm then works on the same sun every physics step, handing its normal
 * brightness over in old_light_intesiv.
 */
#include "waters/LevelManager.h"

#include <string>

#include "core/GameManager.h"
#include "fishing/FishingScript.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/RenderSettings.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"
#include "waters/FishZone.h"
#include "waters/GroundbaitZone.h"
#include "waters/SonarScript.h"
#include "waters/SoundPlayer.h"
#include "waters/WeatherManager.h"

namespace rw {

namespace {
struct WeatherLook {
    bool rain;
    float light;
    int ambientClip;  // index into SoundPlayer::Clips
};
// The row number is the weather type, so the rows must keep the same order as WeatherSkyboxes.
// Types 3 and 4 differ in light alone.
constexpr WeatherLook kWeather[WeatherManager::kWeatherTypes] = {
    {false, 1.4f, 2}, {false, 1.2f, 2}, {false, 0.8f, 3}, {true, 0.6f, 4}, {true, 0.4f, 4},
};
constexpr int kStormWeather = 4;
constexpr int kThunderClip = 5;
constexpr float kMinBaseWeight = 0.2f;  // kg
}  // namespace

FishingScript* LevelManager::Angler() {
    if (!fishingScript || fishingScript->destroyed()) fishingScript = world().FindObjectOfType<FishingScript>();
    return fishingScript;
}

Light* LevelManager::Sun() const {
    if (light_main) return light_main;
    RenderSettings* rs = world().services().render;
    return rs ? rs->sun : nullptr;
}

void LevelManager::Start() {
    Angler();
    SetupWeather();
}

void LevelManager::FixedUpdate() { Storm(); }

// ---- the draw ---------------------------------------------------------------
Vec3 LevelManager::MeasuringPoint() const {
    // The sonar wins over the lure only while its hand object is active; with no angler or lure
    // point the position of this object is used.
    const ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>();
    if (const SonarScript* sonar = world().FindObjectOfType<SonarScript>())
        if (sonar->sonarContainer && tackle && tackle->sonarHand && tackle->sonarHand->activeInHierarchy())
            return sonar->sonarContainer->transform().position();
    FishingScript* angler = fishingScript ? fishingScript : world().FindObjectOfType<FishingScript>();
    if (angler && angler->lurePointContainer) return angler->lurePointContainer->transform().position();
    return transform().position();
}

std::vector<Fishes> LevelManager::Candidates(Vec3 point) const {
    std::vector<Fishes> list = normalFish;
    for (const FishZones& zone : fishZones) {
        if (!zone.zoneObject) continue;
        const FishZone* fz = zone.zoneObject->gameObject().GetComponent<FishZone>();
        // A zone not started yet still knows its size from its scale.
        const float radius = fz && fz->Radius > 0.0f ? fz->Radius : zone.zoneObject->localScale.x;
        if (Vec3::Distance(point, zone.zoneObject->position()) < radius)
            list.insert(list.end(), zone.fish.begin(), zone.fish.end());
    }

    // Groundbait: every entry of a baited fish counts twice while the point
    // lies inside a live zone of that fish (once however many zones overlap).
    std::vector<int> baited;
    for (const GroundbaitZone* gz : world().FindObjectsOfType<GroundbaitZone>())
        if (gz->idFish >= 0 && gz->Contains(point)) baited.push_back(gz->idFish);
    if (!baited.empty()) {
        // The length is taken before copies are appended, so a copy is not doubled in turn. With
        // entries 3, 5, 3 and fish 3 baited the list becomes 3, 5, 3, 3, 3, which lifts that fish
        // from two in three to four in five.
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i)
            for (int id : baited)
                if (list[i].fishID == id) {
                    for (int k = 1; k < kGroundbaitEntryWeight; ++k) list.push_back(list[i]);
                    break;
                }
    }
    return list;
}

float LevelManager::GroundbaitWeightFactor(int fishId, Vec3 point) const {
    float factor = 1.0f;
    bool found = false;
    for (const GroundbaitZone* gz : world().FindObjectsOfType<GroundbaitZone>())
        if (gz->idFish == fishId && gz->Contains(point)) {
            // The first zone found replaces the starting 1 and later ones can only raise it, so a
            // lone zone with factor 0.8 gives 0.8, not 1.
            factor = found ? std::max(factor, gz->weightFactor) : gz->weightFactor;
            found = true;
        }
    return factor;
}

bool LevelManager::RandomFish() {
    // Renews a missing or destroyed angler first, because MeasuringPoint is const and reads the
    // stored pointer.
    Angler();
    const Vec3 point = MeasuringPoint();
    const std::vector<Fishes> list = Candidates(point);
    if (list.empty()) return false;
    Random& rnd = world().random();
    const Fishes& entry = list[static_cast<size_t>(rnd.Range(0, static_cast<int>(list.size())))];
    fishTake.fishID = entry.fishID;
    // The first draw goes up to the entry's y, then up to half of it is taken off, which favours
    // lighter fish. A first draw of 1.6 kg ends between 0.8 and 1.6 kg before the groundbait
    // factor.
    float w = rnd.Range(kMinBaseWeight, entry.weight.y);
    w -= rnd.Range(0.0f, w * 0.5f);
    if (w <= 0.0f) w = kMinBaseWeight;
    fishTake.weight = w * GroundbaitWeightFactor(entry.fishID, point);
    return true;
}

// ---- weather ----------------------------------------------------------------
void LevelManager::SetupWeather() {
    Angler();
    // Without skies nothing is applied: weather_id, rain, light and sound stay as they were.
    if (WeatherSkyboxes.empty()) return;
    GameManager* gm = GameManager::Instance();
    int location = 0;
    if (gm) {
        if (gm->PlayerData_.CurrentSceneId == -1) gm->PlayerData_.CurrentSceneId = 0;
        location = gm->PlayerData_.CurrentSceneId;
    }
    weather_id = 0;
    if (const WeatherManager* wm = world().FindObjectOfType<WeatherManager>(true)) {
        const bool known = location >= 0 && static_cast<size_t>(location) < wm->loctaionsWeather.size();
        if (!known) world().log().Warning("weather: no weather for location " + std::to_string(location) +
                                         "; the weather manager lists " + std::to_string(wm->loctaionsWeather.size()) +
                                         " locations; using sunny weather");
        else weather_id = wm->WeatherOf(location);
    }
    // Must come before the table lookup, which has only kWeatherTypes rows; a higher type becomes
    // the last one.
    if (weather_id >= WeatherManager::kWeatherTypes) weather_id = WeatherManager::kWeatherTypes - 1;
    const WeatherLook& look = kWeather[weather_id];

    if (RenderSettings* rs = world().services().render) {
        if (static_cast<size_t>(weather_id) < WeatherSkyboxes.size()) rs->skybox = WeatherSkyboxes[weather_id];
        else world().log().Warning("weather: the fishery has " + std::to_string(WeatherSkyboxes.size()) +
                                   " skies, none for weather " + std::to_string(weather_id));
        rs->rainAmount = look.rain ? 1.0f : 0.0f;
    }
    if (rain) rain->SetActive(look.rain);
    if (Light* sun = Sun()) sun->intensity = look.light;
    old_light_intesiv = look.light;

    SoundPlayer* sound = world().FindObjectOfType<SoundPlayer>();
    AudioSource* source = fishingScript ? fishingScript->gameObject().GetComponent<AudioSource>() : nullptr;
    if (sound && source && static_cast<size_t>(look.ambientClip) < sound->Clips.size()) {
        source->clip = sound->Clips[look.ambientClip];
        source->loop = true;
        source->Play();
    }
}

// Two countdowns take turns: FlashTime runs only once NextFlashTime has reached zero. With the
// starting values that is 5 s of waiting, then 0.2 s of flicker with a new random brightness each
// step, after which both timers are drawn anew and the thunder plays.
void LevelManager::Storm() {
    if (weather_id < kStormWeather) return;
    Light* sun = Sun();
    if (!sun) return;
    const float dt = world().time().deltaTime;
    NextFlashTime = mathf::MoveTowards(NextFlashTime, 0.0f, dt);
    if (NextFlashTime > 0.0f) {
        // While waiting, the normal light follows the sun, so a change made elsewhere is what the
        // next flash returns to.
        if (sun->intensity != old_light_intesiv) old_light_intesiv = sun->intensity;
        return;
    }
    RenderSettings* rs = world().services().render;
    Random& rnd = world().random();
    FlashTime = mathf::MoveTowards(FlashTime, 0.0f, dt);
    sun->intensity = rnd.Range(2.0f, 8.0f);
    if (rs) rs->lightningFlash = 1.0f;
    if (FlashTime > 0.0f) return;

    // Has to be restored before the new wait starts, since the wait copies the sun's intensity and
    // would take a flash for normal light.
    sun->intensity = old_light_intesiv;
    if (rs) rs->lightningFlash = 0.0f;
    NextFlashTime = rnd.Range(10.0f, 50.0f);
    FlashTime = rnd.Range(0.2f, 0.8f);
    SoundPlayer* sound = world().FindObjectOfType<SoundPlayer>();
    AudioSource* source = fishingScript ? fishingScript->gameObject().GetComponent<AudioSource>() : nullptr;
    if (sound && source && static_cast<size_t>(kThunderClip) < sound->Clips.size())
        source->PlayOneShot(sound->Clips[kThunderClip]);
}

}  // namespace rw
