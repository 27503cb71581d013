#pragma once
// The weather of every fishery, rolled on the game manager's object so it
// outlives scenes: every `ChangeWeatherTime` seconds each location gets a
// new weather type. The menu's location buttons show it as an icon and the
// next fishery scene applies it; a running fishery keeps what it found.
// Weather is not stored: every start of the game begins with a fresh roll.

#include <string>
#include <vector>

#include "platform/Component.h"

namespace rw {

struct LocationsWeather {
    int WeatherTypeID = 0;  // 0..4, 4 the thunderstorm
};

class WeatherManager : public Component {
public:
    static constexpr int kWeatherTypes = 5;

    float ChangeWeatherTime = 10.0f;          // s between rolls
    std::vector<std::string> WeatherIcons{"weather_0", "weather_1", "weather_2", "weather_3", "weather_4"};
    float currentTimeWeatherChange = 0.0f;    // s left until the next roll
    // One per location, indexed by the fishery id (the profile's CurrentSceneId).
    std::vector<LocationsWeather> loctaionsWeather = std::vector<LocationsWeather>(12);

    // Rolls a new weather type for every location.
    void SetupCurrentWeatherForAll();
    // The weather of a location; 0 (the mildest) for an id outside the table.
    int WeatherOf(int location_id) const;

    void Start() override;
    void Update() override;
};

}  // namespace rw
