/*
 * Restores scene defaults and builds sky materials, either from given colours or from a weather
 * type.
 */
#include "platform/RenderSettings.h"

namespace rw {

void RenderSettings::ResetScene() {
    // Saved because the assignment below resets every field: a level of 4 survives, while the sun
    // and skybox go back to null.
    int q = qualityLevel;
    *this = RenderSettings{};
    qualityLevel = q;
}

MaterialPtr MakeSkyMaterial(std::string name, Color top, Color horizon, Color ground, float clouds) {
    // The horizon colour also serves as the material's base colour.
    auto m = MakeMaterial(std::move(name), horizon, "sky");
    m->SetColor("top", top);
    m->SetColor("horizon", horizon);
    m->SetColor("ground", ground);
    m->SetFloat("clouds", mathf::Clamp01(clouds));
    return m;
}

MaterialPtr MakeWeatherSky(int weatherType) {
    switch (weatherType) {
        case 0: return MakeSkyMaterial("SkySunny", {0.25f, 0.50f, 0.92f}, {0.70f, 0.84f, 0.96f}, {0.45f, 0.50f, 0.45f}, 0.05f);
        case 1: return MakeSkyMaterial("SkyFair", {0.32f, 0.52f, 0.85f}, {0.76f, 0.84f, 0.92f}, {0.45f, 0.50f, 0.45f}, 0.35f);
        case 2: return MakeSkyMaterial("SkyCloudy", {0.50f, 0.56f, 0.64f}, {0.74f, 0.77f, 0.80f}, {0.42f, 0.45f, 0.44f}, 0.75f);
        case 3: return MakeSkyMaterial("SkyRain", {0.34f, 0.37f, 0.42f}, {0.56f, 0.58f, 0.61f}, {0.33f, 0.35f, 0.35f}, 0.95f);
        // Catches 4 and also any number outside 0 to 3, negative ones included, so the caller gets
        // a sky for every input.
        default: return MakeSkyMaterial("SkyStorm", {0.16f, 0.17f, 0.21f}, {0.36f, 0.37f, 0.40f}, {0.22f, 0.23f, 0.24f}, 1.0f);
    }
}

}  // namespace rw
