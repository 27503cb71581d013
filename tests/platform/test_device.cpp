// Device services and the publisher's side: the clock's day of the month,
// which links may be opened and that the opener gets the URL untouched by
// any shell, and rewarded advertisements paying out from the loop.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Component.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PublisherServices.h"
#include "platform/VibrationShake.h"
#include "platform/World.h"
#include "TempDir.h"

using namespace rw;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Builds a time point from local wall-clock fields. std::tm counts years from 1900 and months from
// 0, so 2024 and 2 are stored as 124 and 1. tm_isdst = -1 leaves it to mktime to work out whether
// daylight saving applies on that date; a fixed 0 or 1 could shift the result by an hour and so
// across midnight.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

}  // namespace

TEST(Device, DayOfMonthFromTheGivenClock) {
    std::chrono::system_clock::time_point now = LocalTime(2024, 2, 29, 23, 59);
    // The clock captures now by reference, so assigning to now moves the device's time without
    // building a new Device.
    Device d([&] { return now; });
    EXPECT_EQ(d.DayOfMonth(), 29);
    // 23:59 on 29 February 2024 plus two minutes is 00:01 on 1 March, so a leap day and a month
    // change are crossed in one step.
    now += 2min;  // past local midnight
    EXPECT_EQ(d.DayOfMonth(), 1);
    now = LocalTime(2023, 12, 31, 0, 0);
    EXPECT_EQ(d.DayOfMonth(), 31);

    // A Device built without a clock must agree with the C library's local date, not the UTC one.
    Device system;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(system.DayOfMonth(), local.tm_mday);
}

TEST(Device, VibrationAndScreenReachTheHost) {
    Device d;
    int buzzes = 0;
    bool awake = false;
    // The device keeps its own count and state besides calling the hooks, so each effect is
    // checked twice: vibrateCount against buzzes, neverSleep against awake.
    d.onVibrate = [&] { ++buzzes; };
    d.onNeverSleep = [&](bool on) { awake = on; };
    d.Vibrate();
    d.Vibrate();
    d.SetNeverSleep(true);
    EXPECT_EQ(d.vibrateCount(), 2);
    EXPECT_EQ(buzzes, 2);
    EXPECT_TRUE(d.neverSleep());
    EXPECT_TRUE(awake);
}

TEST(Device, OnlyWebAndStoreLinksOpen) {
    // Each row pairs a link with whether it may open. The rows pin down that the scheme may be in
    // upper case, that "//" must follow https:, that a space or newline anywhere refuses the link,
    // and that "-h", which a program could take for an option, is refused too.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"market://details?id=com.Pikestone.Fishing", true},
        {"https://example.com/privacy?lang=pl#top", true},
        {"HTTP://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"https:example.com", false},
        {"", false},
        {"example.com", false},
    };
    DevLog log;
    Device d({}, &log);
    // With spawnOpener off an accepted link still returns true, is counted and becomes lastURL, so
    // the decision can be tested by itself.
    d.spawnOpener = false;
    for (const auto& c : cases) {
        EXPECT_EQ(d.OpenURL(c.url), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(d.lastURL(), c.url);
        }
    }
    EXPECT_EQ(d.openedCount(), 3);
    // The third row is the last one accepted. The refusals after it must leave lastURL alone, and
    // the URL keeps its upper case.
    EXPECT_EQ(d.lastURL(), "HTTP://EXAMPLE.COM");
    EXPECT_TRUE(log.Contains("refused to open \"file:///etc/passwd\""));
}

TEST(Device, OpenerGetsTheUrlAsOneArgumentWithoutAShell) {
    const test::TempDir tmplDir("rw-opener");
    ASSERT_TRUE(tmplDir.ok());
    const std::string tmpl = tmplDir.path();
    fs::path dir = tmpl;
    fs::path script = dir / "fake-opener";
    fs::path out = dir / "args";
    {
        std::ofstream s(script);
        // The script writes the number of its arguments and then each argument, every one followed
        // by "|". It writes to a .tmp file and renames it, so the wait below can't see args before
        // it is complete.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
          << out.string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);

    Device d;
    d.opener = script.string();
    // Command substitution, backticks, a semicolon, an ampersand and a quote would all act if a
    // shell read this text. ${IFS} stands where a space would be, because a link with a real space
    // is refused before it reaches the opener.
    std::string url = "https://example.com/?q=$(touch${IFS}" + (dir / "pwned").string() + ");x&y=`id`'";
    ASSERT_TRUE(d.OpenURL(url));
    // The opener runs as its own process, so its output may come after OpenURL has returned. The
    // wait ends as soon as the file is there and gives up after 400 steps of 5 ms, about two
    // seconds.
    for (int i = 0; i < 400 && !fs::exists(out); ++i) std::this_thread::sleep_for(5ms);
    std::stringstream got;
    got << std::ifstream(out).rdbuf();
    // The leading 1 proves a single argument; a URL split at any character would give a higher
    // count.
    EXPECT_EQ(got.str(), "1|" + url + "|");
    // This file would exist had the $(touch ...) part been run.
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // An opener that can't be started must show up as false from OpenURL, even though the link
    // itself is allowed.
    d.opener = (dir / "no-such-opener").string();
    EXPECT_FALSE(d.OpenURL("https://example.com/"));
    fs::remove_all(dir);
}

namespace {
struct AddCoinPanel : Component {
    int paid = 0;
    void Start() override {
        // The listener holds a bare this, so it must not stay registered once the panel is gone;
        // OnDestroy clears it under the same id.
        world().services().publisher->SetRewardListener("1001", [this] { ++paid; });
    }
    void OnDestroy() override { world().services().publisher->ClearRewardListener("1001"); }
};
}  // namespace

TEST(PublisherServices, RewardArrivesFromTheLoopAfterTheAdPlays) {
    Device device;
    device.spawnOpener = false;
    PublisherServices pub(&device);
    // Locals are destroyed in reverse order, so the world goes first, while the publisher and
    // device its services point to still exist.
    World world(Services{.device = &device, .publisher = &pub});
    // Registering pub as a system is what lets world.Frame advance the advertisement; this test
    // never calls pub.Update itself.
    world.AddSystem(pub);
    auto& obj = world.CreateObject("AddCoinPanel");
    auto& panel = obj.AddComponent<AddCoinPanel>();
    // One frame lets Start register the listener before the first ad is shown.
    world.Frame(0.1f);

    pub.ShowRewarded("1001");
    pub.ShowRewarded("1001");  // already playing: one reward only
    world.time().timeScale = 0.0f;  // paused game: the ad still finishes
    // After 14 frames of 0.1 s, 1.4 s in all, the ad is still playing. Two more frames take it to
    // 1.6 s, by which time it has paid.
    for (int i = 0; i < 14; ++i) world.Frame(0.1f);
    EXPECT_EQ(panel.paid, 0);
    EXPECT_TRUE(pub.RewardedPlaying("1001"));
    for (int i = 0; i < 2; ++i) world.Frame(0.1f);
    EXPECT_EQ(panel.paid, 1);
    EXPECT_FALSE(pub.RewardedPlaying("1001"));
    // Three more seconds would bring a second payment if the repeated ShowRewarded had been queued
    // instead of ignored.
    for (int i = 0; i < 30; ++i) world.Frame(0.1f);
    EXPECT_EQ(panel.paid, 1);

    // The panel closed before the ad ended: the reward goes nowhere.
    pub.ShowRewarded("1001");
    world.Destroy(obj);
    for (int i = 0; i < 20; ++i) world.Frame(0.1f);
    // The count stays at the one reward from before, so an ad that ends without a listener doesn't
    // count as a reward given.
    EXPECT_EQ(pub.rewardsGiven(), 1);
}

TEST(PublisherServices, InterstitialsPagesAndVerificationAreKeptAsData) {
    Device device;
    device.spawnOpener = false;
    PublisherServices pub(&device);
    // Update takes the current time in seconds, not a step: the calls below pass 0, 61, 200 and
    // 201.5.
    pub.Update(0.0);
    pub.ShowInterstitial();
    pub.ShowInterstitial();  // too soon after the first
    pub.Update(61.0);
    pub.ShowInterstitial();
    // Requests count every call, shown or not. Of the three, those at 0 s and 61 s were shown and
    // the repeat at 0 s was held back.
    EXPECT_EQ(pub.interstitialRequests(), 3);
    EXPECT_EQ(pub.interstitialsShown(), 2);
    pub.adsEnabled = false;
    // 139 s have passed since the last interstitial, so only adsEnabled can be what holds this one
    // back.
    pub.Update(200.0);
    pub.ShowInterstitial();
    EXPECT_EQ(pub.interstitialsShown(), 2);

    pub.OpenPrivacyPolicy();
    EXPECT_EQ(device.lastURL(), pub.pages.privacyPolicy);
    pub.OpenCustomerService();
    EXPECT_EQ(device.lastURL(), pub.pages.customerService);
    pub.OpenMoreGames();
    EXPECT_EQ(device.lastURL(), pub.pages.moreGames);

    // Verification started at 200 s is still running right after the call and is done by the
    // update at 201.5 s. It also switches on the loading panel and the on-screen log.
    pub.StartVerification();
    EXPECT_EQ(pub.verification(), PublisherServices::Verification::Running);
    EXPECT_TRUE(pub.loadingPanelActive());
    EXPECT_TRUE(pub.onScreenLogActive());
    pub.Update(201.5);
    EXPECT_EQ(pub.verification(), PublisherServices::Verification::Verified);
    // A game scene switches both off when it starts.
    pub.SetLoadingPanelActive(false);
    pub.SetOnScreenLogActive(false);
    EXPECT_FALSE(pub.loadingPanelActive());
    EXPECT_FALSE(pub.onScreenLogActive());
    EXPECT_EQ(pub.logLines().back(), "verification done");
}

// A buzz shown as a shake: a jolt that dies away and leaves the object
// where game code keeps it.
TEST(VibrationShakeTest, AShakeJoltsTheObjectBrieflyAroundWhereGameCodeKeepsIt) {
    Device device;
    Services s;
    s.device = &device;
    World world(s);
    GameObject& cam = world.CreateObject("Camera");
    cam.transform().localPosition = {0, 1.7f, 0};
    cam.AddComponent<VibrationShake>();
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(cam.transform().localPosition, (Vec3{0, 1.7f, 0})) << "still without a shake";

    device.Shake();
    float most = 0.0f;
    for (int i = 0; i < 6; ++i) {
        // The largest offset over six frames is kept, since a swinging jolt may be close to its
        // centre on any single frame.
        world.Frame(1.0f / 60.0f);
        most = std::max(most, Vec3::Distance(cam.transform().localPosition, {0, 1.7f, 0}));
    }
    EXPECT_GT(most, 0.002f) << "the view jolts";
    // Game code moves the camera during the jolt; the jolt plays around it.
    cam.transform().localPosition = {0, 2.0f, 0};
    // The camera must settle at the height set in mid-shake, 2.0. A shake that saved the position
    // at its start and put it back would end at 1.7.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(Vec3::Distance(cam.transform().localPosition, {0, 2.0f, 0}), 0.0f, 1e-5f) << "and is gone";
    EXPECT_LT(Quat::Angle(cam.transform().localRotation, Quat::Identity()), 1e-3f);
}
