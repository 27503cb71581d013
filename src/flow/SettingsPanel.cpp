/*
 * Carries settings between the sliders, the player's profile, the preference store and the running
 * audio, window and controls. OnShow copies the current values into the sliders with filling_
 * raised, and the change handlers go the other way: they read a slider, bring it into range, then
 * keep and apply the result. A handler returns at once while filling_ is up, so showing the panel
 * can't write settings back. The window handler passes its mode to the Device and writes no
 * preference itself. ApplyStoredVolumes is static and needs no panel, only a world.
 */
#include "flow/SettingsPanel.h"

#include <cmath>

#include "core/GameManager.h"
#include "fishing/Joystick.h"
#include "flow/OptimizeMainScene.h"
#include "platform/AudioSystem.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "waters/SteeringWheel.h"

namespace rw {

namespace {

// Points into the GameManager, which keeps ownership. Without a manager it is null, and the
// handlers that need a profile then do nothing.
PlayerData* Profile() {
    GameManager* gm = GameManager::Instance();
    return gm ? &gm->PlayerData_ : nullptr;
}

// Rounds instead of truncating, so a slider resting at 0.98 reads as 1 and not 0. A missing slider
// reads as 0.
int Whole(const Slider* s) { return s ? static_cast<int>(std::lround(s->value())) : 0; }

// Skips the slider's change notice and accepts null, so optional sliders need no check at the
// call.
void Fill(Slider* s, float v) {
    if (s) s->SetValueWithoutNotify(v);
}

}  // namespace

void SettingsPanel::OnShow() {
    filling_ = true;
    if (const PlayerData* p = Profile()) {
        Fill(graphicsOptionSlider, static_cast<float>(p->graphic_level));
        Fill(soundsOptionSlider, static_cast<float>(p->sound_switch));
        Fill(weightOptionSlider, static_cast<float>(p->weight_unit));
        Fill(vibrationOptionSlider, static_cast<float>(p->vibration_swith));
        Fill(joystickOptionSlider, static_cast<float>(p->joystick_side));
    }
    if (applyBtn) applyBtn->SetActive(false);
    // Volumes and window mode are read from the live services, not from the preferences, and each
    // block is skipped where its service is missing.
    if (AudioSystem* a = world().services().audio) {
        Fill(musicVolumeSlider, a->musicVolume);
        Fill(effectsVolumeSlider, a->effectsVolume);
    }
    if (const Device* d = world().services().device) {
        Fill(fullscreenSlider, d->windowMode.fullscreen ? 1.0f : 0.0f);
        // Only an exact match moves the slider. A window of 1000 x 700 is not in the default list,
        // so the slider stays where it was while the text still shows the real size.
        for (size_t i = 0; i < windowSizes.size(); ++i)
            if (windowSizes[i].first == d->windowMode.width && windowSizes[i].second == d->windowMode.height)
                Fill(windowSizeSlider, static_cast<float>(i));
        if (windowSizeText) windowSizeText->text = std::to_string(d->windowMode.width) + " x " + std::to_string(d->windowMode.height);
    }
    filling_ = false;
}

void SettingsPanel::OnChangeGraphics() {
    PlayerData* p = Profile();
    if (filling_ || !p || !graphicsOptionSlider) return;
    if (applyBtn) applyBtn->SetActive(false);
    // A slider at 2.6 rounds to 3, and one beyond the range is held at 0 or 3 before the profile
    // and the store see it.
    p->graphic_level = std::clamp(Whole(graphicsOptionSlider), 0, 3);
    if (PreferenceStore* s = world().services().prefs) s->SetInt("GRAPHICS", p->graphic_level);
    // Takes no level as an argument, so graphic_level must be set before this call.
    p->SetGraphicsQuality();
    if (OptimizeMainScene* o = world().FindObjectOfType<OptimizeMainScene>()) o->setUnderwaterQuality();
}

void SettingsPanel::OnChangeVibration() {
    PlayerData* p = Profile();
    if (filling_ || !p || !vibrationOptionSlider) return;
    p->vibration_swith = std::clamp(Whole(vibrationOptionSlider), 0, 1);
    if (PreferenceStore* s = world().services().prefs) s->SetInt("VIBRATION", p->vibration_swith);
}

void SettingsPanel::OnChangeSound() {
    PlayerData* p = Profile();
    if (filling_ || !p || !soundsOptionSlider) return;
    p->sound_switch = std::clamp(Whole(soundsOptionSlider), 0, 1);
    if (PreferenceStore* s = world().services().prefs) s->SetInt("SOUND", p->sound_switch);
    // Pausing is the reverse of the switch: 1 gives SetPaused(false), 0 gives SetPaused(true).
    AudioSystem::For(world()).SetPaused(p->sound_switch != 1);
}

void SettingsPanel::OnChangeWeight() {
    PlayerData* p = Profile();
    if (filling_ || !p || !weightOptionSlider) return;
    p->weight_unit = std::clamp(Whole(weightOptionSlider), 0, 1);
    if (PreferenceStore* s = world().services().prefs) s->SetInt("WEIGHT_UNIT", p->weight_unit);
}

void SettingsPanel::OnSetJoystickPosition() {
    PlayerData* p = Profile();
    if (filling_ || !p || !joystickOptionSlider) return;
    const int side = std::clamp(Whole(joystickOptionSlider), 0, 1);
    // The scene is searched only when the field was left null. If no stick or wheel turns up, the
    // side is still stored.
    Joystick* stick = joystick ? joystick : world().FindObjectOfType<Joystick>(true);
    SteeringWheel* w = wheel ? wheel : world().FindObjectOfType<SteeringWheel>(true);
    if (stick) stick->SetObjectPosition(side == 1 ? "Right" : "Left");
    if (w) w->SetObjectPosition(side == 1 ? "Left" : "Right");
    p->joystick_side = side;
    if (PreferenceStore* s = world().services().prefs) s->SetInt("JOYSTICK_SIDE", side);
}

void SettingsPanel::OnChangeMusicVolume() {
    if (filling_ || !musicVolumeSlider) return;
    // Volumes are fractions, so they are clamped but not rounded as the switches are.
    const float v = std::clamp(musicVolumeSlider->value(), 0.0f, 1.0f);
    AudioSystem::For(world()).musicVolume = v;
    if (PreferenceStore* s = world().services().prefs) s->SetFloat("MUSIC_VOLUME", v);
}

void SettingsPanel::OnChangeEffectsVolume() {
    if (filling_ || !effectsVolumeSlider) return;
    const float v = std::clamp(effectsVolumeSlider->value(), 0.0f, 1.0f);
    AudioSystem::For(world()).effectsVolume = v;
    if (PreferenceStore* s = world().services().prefs) s->SetFloat("EFFECTS_VOLUME", v);
}

void SettingsPanel::OnChangeWindow() {
    Device* d = world().services().device;
    if (filling_ || !d || !d->hasWindow) return;
    // Starts from a copy of the current mode, so a missing slider leaves its part of the mode
    // unchanged.
    Device::WindowMode m = d->windowMode;
    if (windowSizeSlider && !windowSizes.empty()) {
        // With four sizes the index is held to 0..3, so a slider at 5 picks the last. The empty
        // check above matters because an upper bound of -1 would lie below the lower one, which
        // std::clamp doesn't allow.
        const size_t i = static_cast<size_t>(std::clamp(Whole(windowSizeSlider), 0, static_cast<int>(windowSizes.size()) - 1));
        m.width = windowSizes[i].first;
        m.height = windowSizes[i].second;
    }
    if (fullscreenSlider) m.fullscreen = Whole(fullscreenSlider) == 1;
    d->SetWindowMode(m);
    if (windowSizeText) windowSizeText->text = std::to_string(m.width) + " x " + std::to_string(m.height);
}

void SettingsPanel::ApplyStoredVolumes(World& world) {
    PreferenceStore* s = world.services().prefs;
    if (!s) return;
    // The finite check comes before the clamp because NaN would pass through std::clamp unchanged.
    // A missing or non-finite value becomes 1, while 1.7 is cut to 1 and -0.2 to 0.
    auto read = [&](const char* key) {
        const float v = s->GetFloat(key, 1.0f);
        return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    };
    AudioSystem& a = AudioSystem::For(world);
    a.musicVolume = read("MUSIC_VOLUME");
    a.effectsVolume = read("EFFECTS_VOLUME");
}

}  // namespace rw
