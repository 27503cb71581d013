#pragma once
// Scene-wide look, reached as `world.services().render`: fog, ambient
// light, the sky, the sun, the graphics quality level and the weather's
// rain and lightning. The host keeps one for the whole run; scene builders
// call ResetScene() and then set what their scene wants. The headless host
// keeps it as plain data; the desktop renderer reads it every frame.

#include "platform/Material.h"
#include "platform/Math.h"

namespace rw {

class Light;

class RenderSettings {
public:
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    // ---- fog ----------------------------------------------------------------
    bool fog = false;                          // on only above quality 2 in fisheries
    Color fogColor{0.62f, 0.70f, 0.76f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;                  // 1/m, exponential modes
    float fogStartDistance = 20.0f;            // m, linear mode
    float fogEndDistance = 300.0f;             // m, linear mode

    // ---- light --------------------------------------------------------------
    Color ambientLight{0.42f, 0.45f, 0.50f, 1.0f};  // added to every lit surface
    // The sun; null means unlit daylight from straight above. Cleared when
    // the light is destroyed (scene change).
    Light* sun = nullptr;

    // ---- sky ----------------------------------------------------------------
    // Material with shader "sky": colours "top", "horizon", "ground" and
    // float "clouds" (0..1 cover). Null draws a plain daylight gradient.
    MaterialPtr skybox;

    // ---- quality and weather -----------------------------------------------
    int qualityLevel = 2;        // 0 and up; see the profile's graphics level
    float rainAmount = 0.0f;     // 0 dry .. 1 downpour: streaks in front of the cameras
    float lightningFlash = 0.0f; // 0 .. 1 extra sky brightness for the current flash

    // Back to a neutral daylight scene (quality level kept).
    void ResetScene();
    void SetQualityLevel(int level) { qualityLevel = level < 0 ? 0 : level; }
    int GetQualityLevel() const { return qualityLevel; }
};

// A sky material for RenderSettings::skybox.
MaterialPtr MakeSkyMaterial(std::string name, Color top, Color horizon, Color ground, float clouds = 0.0f);

// The five fishery skies by weather type 0 (sunny) .. 4 (storm).
MaterialPtr MakeWeatherSky(int weatherType);

}  // namespace rw
