/*
 * Rolls a weather type for each location at start and again whenever a countdown reaches zero, and
 * answers lookups by location id.
 */
#include "waters/WeatherManager.h"

#include "platform/Math.h"
#include "platform/World.h"

namespace rw {

void WeatherManager::SetupCurrentWeatherForAll() {
    for (auto& l : loctaionsWeather) l.WeatherTypeID = world().random().Range(0, kWeatherTypes);
}

int WeatherManager::WeatherOf(int location_id) const {
    if (location_id < 0 || static_cast<size_t>(location_id) >= loctaionsWeather.size()) return 0;
    return loctaionsWeather[static_cast<size_t>(location_id)].WeatherTypeID;
}

void WeatherManager::Start() {
    currentTimeWeatherChange = ChangeWeatherTime;
    SetupCurrentWeatherForAll();
}

void WeatherManager::Update() {
    // MoveTowards stops at 0, so the overshoot of a long frame is dropped and the next count
    // starts from the full ChangeWeatherTime.
    currentTimeWeatherChange = mathf::MoveTowards(currentTimeWeatherChange, 0.0f, world().time().deltaTime);
    if (currentTimeWeatherChange > 0.0f) return;
    SetupCurrentWeatherForAll();
    currentTimeWeatherChange = ChangeWeatherTime;
}

}  // namespace rw
