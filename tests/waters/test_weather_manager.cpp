// The weather roll on the game manager's object: every location gets a
// type 0..4 at start and a new roll every ChangeWeatherTime seconds.

#include <gtest/gtest.h>

#include <set>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "waters/WeatherManager.h"

using namespace rw;

TEST(Weather, RollsAtStartAndEveryPeriod) {
    World w(Services{}, 7);
    auto& weather = w.CreateObject("GameManager").AddComponent<WeatherManager>();
    weather.ChangeWeatherTime = 1.0f;
    w.Frame(0.1f);
    ASSERT_EQ(weather.loctaionsWeather.size(), 12u);
    EXPECT_GT(weather.currentTimeWeatherChange, 0.0f);
    EXPECT_LE(weather.currentTimeWeatherChange, 1.0f);
    std::set<int> seen;
    std::vector<int> before;
    for (auto& l : weather.loctaionsWeather) before.push_back(l.WeatherTypeID);
    bool changed = false;
    for (int roll = 0; roll < 20; ++roll) {
        for (int f = 0; f < 10; ++f) w.Frame(0.1f);
        for (size_t i = 0; i < weather.loctaionsWeather.size(); ++i) {
            int t = weather.loctaionsWeather[i].WeatherTypeID;
            EXPECT_GE(t, 0);
            EXPECT_LE(t, 4);
            seen.insert(t);
            changed = changed || t != before[i];
        }
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(seen.size(), 5u);  // all five types come up
    EXPECT_EQ(weather.WeatherOf(-1), 0);
    EXPECT_EQ(weather.WeatherOf(12), 0);
}
