#pragma once
// The fishery: which fish live where, and the weather the fishery found
// when it opened. A bite asks it for a fish: the whole-water table always
// applies, each fish zone's table applies while the lure (or the sonar in
// hand) is inside the zone, and a live groundbait zone makes its own fish
// come more often and heavier. In the worst weather it also runs the
// thunderstorm.

#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace rw {

class FishingScript;
class Light;
class Transform;

struct Fishes {
    int fishID = 0;   // index into the fish catalogue
    Vec2 weight{};    // kg; y bounds the base weight, x is not read
};

struct FishZones {
    Transform* zoneObject = nullptr;  // carries a FishZone; its x scale is the radius
    std::vector<Fishes> fish;         // fish added to the draw inside the zone
};

struct FishTake {
    int fishID = 0;        // species drawn
    float weight = 0.0f;   // kg, base weight before bait and hook
};

class LevelManager : public Component {
public:
    std::vector<MaterialPtr> WeatherSkyboxes;  // five skies by weather type (authored); none: no weather
    GameObject* rain = nullptr;                // rain effect, on in weather 3 and 4 (authored)
    Light* light_main = nullptr;               // the sun (authored); the scene's sun when null
    std::vector<Fishes> normalFish;            // fish of the whole water (authored)
    std::vector<FishZones> fishZones;          // zones with their own fish (authored)
    FishingScript* fishingScript = nullptr;    // looked up at start
    int weather_id = 0;                        // weather type applied in this scene
    FishTake fishTake;                         // result of the last successful draw
    float FlashTime = 0.2f;                    // s left of the current lightning flash
    float NextFlashTime = 5.0f;                // s to the next flash
    float old_light_intesiv = 0.0f;            // light intensity to return to after a flash

    // How much a groundbait zone favours its fish: entries of that fish
    // count this many times in the draw while the point is inside the zone.
    static constexpr int kGroundbaitEntryWeight = 2;

    // Draws a species and base weight into fishTake; false when no table applies.
    bool RandomFish();
    // Applies the location's weather: sky, rain, light and ambient sound.
    void SetupWeather();
    // One physics step of the thunderstorm (weather 4 and up).
    void Storm();

    // The point zones are measured from: the lure, or the sonar while it is in hand.
    Vec3 MeasuringPoint() const;
    // Every table entry that applies at `point`, in draw order, with a
    // groundbait zone's fish listed again.
    std::vector<Fishes> Candidates(Vec3 point) const;
    // The weight factor of the strongest live groundbait zone of `fishId`
    // around `point`; 1 when none.
    float GroundbaitWeightFactor(int fishId, Vec3 point) const;

    void Start() override;
    void FixedUpdate() override;

private:
    FishingScript* Angler();
    Light* Sun() const;
};

}  // namespace rw
