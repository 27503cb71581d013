#pragma once
// A small game for tests: a world with a profile store and a device whose
// clock the test sets, the shipped catalogue and languages, and the game
// manager started. The store is in memory unless the test hands one in.

#include <chrono>
#include <ctime>
#include <memory>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace rw::test {

// Noon local time on a day of January 2025.
inline std::chrono::system_clock::time_point Day(int dayOfMonth) {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = dayOfMonth;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

struct Game {
    std::unique_ptr<PreferenceStore> ownStore;
    PreferenceStore* prefs = nullptr;
    std::chrono::system_clock::time_point now = Day(15);
    Device device{[this] { return now; }};
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    LanguageManager* lm = nullptr;

    explicit Game(PreferenceStore* store = nullptr) {
        if (!store) {
            ownStore = MakeMemoryPreferenceStore();
            store = ownStore.get();
        }
        prefs = store;
        device.spawnOpener = false;
    }

    // Creates the managers (catalogue and languages load) without starting them.
    Game& Create() {
        Services s;
        s.prefs = prefs;
        s.device = &device;
        world = std::make_unique<World>(s);
        lm = &world->CreateObject("LanguageManager").AddComponent<LanguageManager>();
        gm = &world->CreateObject("GameManager").AddComponent<GameManager>();
        return *this;
    }
    // Creates and runs one frame: the profile loads and the day is counted.
    Game& Launch() {
        if (!world) Create();
        world->Frame(0.02f);
        return *this;
    }
    PlayerData& player() { return gm->PlayerData_; }
};

}  // namespace rw::test
