#pragma once
// The economy's tests: the whole game's scenes in a world driven the way a
// host drives it (input frames, the interface system, the publisher's
// services, a device whose clock the test sets), over a real SQLite
// profile in a temporary folder or a store the test hands in. Buttons are
// pressed with pointer events at their place on screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/GameFixture.h"
#include "flow/GameScenes.h"
#include "flow/LanguageManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/Text.h"
#include "platform/UISystem.h"
#include "platform/World.h"

#include "TempDir.h"

namespace rw::test {

struct TradeGame {
    std::chrono::system_clock::time_point now = Day(15);
    Input input;
    UISystem ui{input};
    Device device{[this] { return now; }};
    PublisherServices publisher{&device};
    PreferenceStore* prefs = nullptr;
    std::unique_ptr<World> world;

    explicit TradeGame(PreferenceStore& store) : prefs(&store) {
        device.spawnOpener = false;
        input.SetScreenSize(1280, 720);
        publisher.interstitialMinInterval = 0.0;
    }
    // A new world over the store, as one start of the game is; the scenes
    // registered and `first` loaded.
    void Start(const std::string& first = GameScenes::kStartScene) {
        world.reset();
        Services s;
        s.input = &input;
        s.ui = &ui;
        s.prefs = prefs;
        s.device = &device;
        s.publisher = &publisher;
        world = std::make_unique<World>(s, 7);
        world->AddServiceSystems();
        GameScenes::Register(*world);
        world->scenes().LoadScene(first);
        Frames(2);
    }
    ~TradeGame() { world.reset(); }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            world->Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void Pointer(Vec2 p, bool held) {
        input.BeginFrame();
        input.SetPointer(p, held);
        world->Frame(1.0f / 60.0f);
    }
    // Screen centre of a named interface element (fails the test when absent).
    Vec2 At(const std::string& name) {
        GameObject* o = world->Find(name);
        EXPECT_TRUE(o) << name << " is not on screen";
        if (!o) return {-1, -1};
        auto* rt = o->GetComponent<RectTransform>();
        Rect r = rt->ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // A click with the pointer on the named element.
    void Click(const std::string& name) {
        const Vec2 p = At(name);
        Pointer(p, true);
        Pointer(p, false);
        Frames(1);
    }
    std::string TextOf(const std::string& name) {
        GameObject* o = world->Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->PlainText() : std::string();
    }
    PlayerData& player() { return GameManager::Instance()->PlayerData_; }
};

}  // namespace rw::test
