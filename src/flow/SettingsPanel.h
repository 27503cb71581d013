#pragma once
// The settings window: graphics level 0..3, sound on/off, kilograms or
// pounds, vibration on/off and the joystick's side, each stored and applied
// the moment its slider moves (in a fishery the stick and the reel wheel
// swap sides at once). Where the host has a window it also offers the
// window size, fullscreen, the music and effects volumes and a quit.

#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace rw {

class Slider;
class Joystick;
class SteeringWheel;
class Text;

class SettingsPanel : public Component {
public:
    // ---- fields (set by the scene; the optional ones may stay null) ---------
    Slider* graphicsOptionSlider = nullptr;   // 0..3
    Slider* soundsOptionSlider = nullptr;     // 0 off, 1 on
    Slider* weightOptionSlider = nullptr;     // 0 kg, 1 lb
    Slider* vibrationOptionSlider = nullptr;  // 0 off, 1 on
    Slider* joystickOptionSlider = nullptr;   // 0 joystick left, 1 right (optional)
    Joystick* joystick = nullptr;             // the fishery's stick; null: found when changed
    SteeringWheel* wheel = nullptr;           // the fishery's reel wheel; null: found when changed
    GameObject* applyBtn = nullptr;           // optional; hidden
    // Desktop only (null elsewhere).
    Slider* musicVolumeSlider = nullptr;      // 0..1, "MUSIC_VOLUME"
    Slider* effectsVolumeSlider = nullptr;    // 0..1, "EFFECTS_VOLUME"
    Slider* windowSizeSlider = nullptr;       // index into windowSizes
    Slider* fullscreenSlider = nullptr;       // 0 window, 1 fullscreen
    Text* windowSizeText = nullptr;           // "1280 x 720"
    std::vector<std::pair<int, int>> windowSizes{{1024, 576}, {1280, 720}, {1600, 900}, {1920, 1080}};

    // ---- operations (the sliders' bindings) ---------------------------------
    void OnChangeGraphics();
    void OnChangeVibration();
    void OnChangeSound();
    void OnChangeWeight();
    void OnSetJoystickPosition();
    void OnChangeMusicVolume();
    void OnChangeEffectsVolume();
    void OnChangeWindow();

    // Sets the sliders from the profile without applying anything.
    void OnShow() override;
    void Start() override { OnShow(); }

    // Applies the stored music and effects volumes to the audio (at start).
    static void ApplyStoredVolumes(World& world);

private:
    bool filling_ = false;  // sliders being set from the profile
};

}  // namespace rw
