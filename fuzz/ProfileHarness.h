#pragma once
// A world with a memory profile store, a fixed clock and a game manager,
// built once per fuzz process; each input starts from an emptied store.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace rw::fuzz {

struct ProfileHarness {
    std::unique_ptr<PreferenceStore> store = MakeMemoryPreferenceStore();
    Device device{[] { return std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000 + 12); }};
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;

    // `catalogue` empty: the shipped file.
    explicit ProfileHarness(bool shippedCatalogue = true) {
        device.spawnOpener = false;
        Services s;
        s.prefs = store.get();
        s.device = &device;
        world = std::make_unique<World>(s);
        gm = shippedCatalogue ? &world->CreateObject("GameManager").AddComponent<GameManager>()
                              : &world->CreateObject("GameManager").AddComponent<GameManager>(std::string());
    }
    void ClearStore() {
        for (auto& e : store->List()) store->DeleteKey(e.key);
        world->log().Clear();
    }
    PlayerData& player() { return gm->PlayerData_; }
};

// The stored list forms, read independently of the game's own reader.
inline std::vector<std::string> SplitText(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// Entries of `before` missing from `after` (as a multiset).
inline std::vector<std::string> Lost(const std::vector<std::string>& before, std::vector<std::string> after) {
    std::vector<std::string> lost;
    for (const auto& e : before) {
        bool found = false;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (*it == e) {
                after.erase(it);
                found = true;
                break;
            }
        if (!found) lost.push_back(e);
    }
    return lost;
}

}  // namespace rw::fuzz
