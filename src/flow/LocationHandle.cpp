/*
 * Keeps one fishery tile in step with the player's permit and the weather. Start settles the id
 * before anything looks it up, then draws the icon and the permit state; OnShow repeats the permit
 * check, while FixedUpdate redraws the icon after a change. Buying a permit runs the same check
 * again, so panel, button and picture switch together. Starting a visit writes the fishery into
 * the player data and then loads the scene by name.
 */
#include "flow/LocationHandle.h"

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "waters/WeatherManager.h"

namespace rw {

namespace {
WeatherManager* Weather() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameObject().GetComponent<WeatherManager>() : nullptr;
}
// The fallback is used only when there is no language manager; a key the manager does not know
// comes back as its own "Undefined" text.
std::string Say(const char* key, const char* fallback) {
    LanguageManager* lm = LanguageManager::Instance();
    return lm ? lm->GetText(key) : std::string(fallback);
}
}  // namespace

void LocationHandle::Start() {
    if (ID == -1) ID = 1;
    PutWeatherIcon();
    CheckIsLicence();
}

void LocationHandle::OnShow() { CheckIsLicence(); }

void LocationHandle::FixedUpdate() {
    if (WeatherManager* w = Weather())
        if (w->WeatherOf(ID) != currentWeatherID) PutWeatherIcon();
}

void LocationHandle::PutWeatherIcon() {
    WeatherManager* w = Weather();
    if (!w) return;
    currentWeatherID = w->WeatherOf(ID);
    // An id outside the icon list leaves the picture as it is, yet it is remembered, so
    // FixedUpdate does not try again until the weather changes.
    if (weatherImage && currentWeatherID >= 0 && currentWeatherID < static_cast<int>(w->WeatherIcons.size()))
        weatherImage->sprite = Sprite::Named(w->WeatherIcons[static_cast<size_t>(currentWeatherID)]);
}

void LocationHandle::CheckIsLicence() {
    if (!isLicenceRequest) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PlayerData& p = gm->PlayerData_;
    const bool has = p.HasLicence(ID);
    if (requestLicencePanel) requestLicencePanel->SetActive(!has);
    if (startBtn) startBtn->SetActive(has);
    if (picture) picture->sprite = has ? openPicture : closedPicture;
    if (has) return;
    // The recommended level is six per fishery id, so fishery 3 asks for level 18.
    if (requestLicenceText)
        requestLicenceText->text = Say("REQUEST_LICENCE", "Fishing permit required. Recommended player level:") +
                                   " <color=#ffb04d>" + std::to_string(ID * 6) + "</color>";
    if (prizeLicenceButtonText) prizeLicenceButtonText->text = std::to_string(p.GetLicencePrize(ID));
}

void LocationHandle::BuyLicence() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->PlayerData_.BuyLicence(ID)) {
        world().log().Info("kupiono licencje");
        CheckIsLicence();
    } else {
        world().log().Info("nie kupiono licencji");
    }
}

void LocationHandle::FreeFishingButton(const std::string& name) {
    GameManager* gm = GameManager::Instance();
    // The permit guards the way in even when the button is pressed by other means.
    if (!gm || !gm->PlayerData_.HasLicence(ID)) {
        world().log().Warning("menu: no fishing permit for fishery " + std::to_string(ID));
        CheckIsLicence();
        return;
    }
    // Both checks come before the cover and the player data, so a refused press leaves the menu
    // usable and no half-started visit behind.
    if (!world().scenes().Has(name)) {
        world().log().Warning("menu: no fishery scene \"" + name + "\"");
        return;
    }
    if (loadingMaskPanel) {
        loadingMaskPanel->transform().SetAsLastSibling();
        loadingMaskPanel->SetActive(true);
    }
    gm->PlayerData_.CurrentSceneId = ID;
    gm->PlayerData_.CurrentLocationType = LocationType::FreeFishing;
    world().scenes().LoadScene(name);
}

}  // namespace rw
