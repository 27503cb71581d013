// The tournament window started on its own in the headless program, with a
// server: the game's services are up before the window builds, so the
// server's offer for one of the game's fisheries is shown, not refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "flow/LanguageManager.h"
#include "flow/Scenario.h"
#include "online/OnlineFixture.h"
#include "online/ServerManager.h"
#include "online/TournamentPanel.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/HeadlessHost.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/Text.h"
#include "TempDir.h"

namespace rw::test {
namespace {

TEST(OnlineScenes, TheTournamentWindowAloneShowsTheServersOffer) {
    ScriptedServer server;
    server.Reply("GET_CURRENT_TOURNAMENT", std::string(R"({"NOT_AVAILABLE":0,"ID":5,"LOCATION_ID":2,"PARTICIPANTS_COUNT":"4",
        "MAX_PARTICIPANTS":"50","ENTRY_FEE":100,"PRIZEPOOL":400,"TARGET_ID":1,"TIME_STARTED":3725.5,"IS_JOINED":0})"));
    const test::TempDir tmplDir("rw-online-scene");
    ASSERT_TRUE(tmplDir.ok());
    const std::string tmpl = tmplDir.path();
    {
        // A player the server knows already.
        SqlitePreferenceStore profile(tmpl + "/" + SqlitePreferenceStore::kFileName);
        profile.SetInt("PLAYER_ID", 7);
        profile.SetString(ServerManager::kTokenKey, kTestToken);
        profile.SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(server.Address()));
    }
    HeadlessHost host;
    RegisterHeadlessProgram(host);
    std::string location;
    TournamentState state = TournamentState::Downloading;
    host.AddFrameHook([](HeadlessRun&) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    host.AddDumpHook([&](HeadlessRun& run, std::vector<std::string>&) {
        if (auto* panel = run.world.FindObjectOfType<TournamentPanel>()) {
            state = panel->state;
            location = panel->locationNameText->text;
        }
    });
    std::ostringstream out, err;
    host.Run({"--scene", "TournamentWindow", "--frames", "300", "--seed", "3", "--server", server.Address(), "--prefs-dir", tmpl},
             out, err);
    EXPECT_GE(server.Arrived("GET_CURRENT_TOURNAMENT"), 1) << out.str();
    EXPECT_EQ(out.str().find("is not one this game has"), std::string::npos) << out.str();
    EXPECT_EQ(state, TournamentState::Available) << out.str();
    EXPECT_FALSE(location.empty());
    EXPECT_EQ(location.find("LOC_"), std::string::npos) << location;
}

// Started alone the window has no menu behind it: both its Close and a tap
// beside it lead to the menu rather than to nowhere.
TEST(OnlineScenes, TheTournamentWindowAloneClosesToTheMenu) {
    for (const char* press : {"TournamentWindowClose", "TournamentWindow"}) {
        HeadlessHost host;
        RegisterHeadlessProgram(host);
        std::string scene;
        host.AddFrameHook([&](HeadlessRun& run) {
            if (run.frame() == 20)
                if (GameObject* o = run.world.Find(press); o && o->activeInHierarchy())
                    if (Button* b = o->GetComponent<Button>()) b->Press();
            scene = run.world.scenes().activeScene();
        });
        std::ostringstream out, err;
        host.Run({"--scene", "TournamentWindow", "--frames", "60", "--seed", "3"}, out, err);
        EXPECT_EQ(scene, "MainScene") << press << "\n" << out.str();
    }
}

}  // namespace
}  // namespace rw::test
