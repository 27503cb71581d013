#pragma once
// The engine services a game world runs with, made and wired the same way
// by every host (the desktop game, the headless host, the render
// benchmark). Declare it before the World built on it: the services
// outlive the world. A host adjusts the members it needs to (the device's
// window callbacks, the screen size) before the first frame.
//
//   HostServices host(MakeMemoryPreferenceStore());
//   World world(host.services(), seed);
//   world.AddServiceSystems();

#include <memory>
#include <string>

#include "platform/AudioSystem.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "platform/PreferenceStore.h"
#include "platform/PublisherServices.h"
#include "platform/RenderSettings.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/UISystem.h"
#include "platform/World.h"

namespace rw {

struct HostServices {
    // `prefs` is the player's profile (never null: a host without a folder
    // passes a store in memory); `clock` is the device's "now" (empty: the
    // system clock).
    explicit HostServices(std::unique_ptr<PreferenceStore> profile, Device::Clock clock = {})
        : device(std::move(clock)), prefs(std::move(profile)) {}
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    Input input;
    UISystem ui{input};
    AudioSystem audio;
    RenderSettings render;
    PhysicsWorld physics;
    HttpClient http;
    Device device;
    PublisherServices publisher{&device};
    std::unique_ptr<PreferenceStore> prefs;

    // Every member above, for a World.
    Services services() {
        Services s;
        s.input = &input;
        s.ui = &ui;
        s.audio = &audio;
        s.render = &render;
        s.physics = &physics;
        s.http = &http;
        s.device = &device;
        s.publisher = &publisher;
        s.prefs = prefs.get();
        return s;
    }
};

// The player's profile in `folder` (empty: the game's data folder), the
// folder made (0700, with its parents) when missing, the same in every
// host. Null, with the reason in `error`, when the folder cannot be made.
std::unique_ptr<SqlitePreferenceStore> OpenProfile(const std::string& folder, std::string* error = nullptr);

}  // namespace rw
