// The bots' side of the wall: what a bot may include, and the registry it
// is found in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "flow/bots/PlayerBot.h"

namespace rw {
namespace {

// A bot decides from the Perception alone: its files include the bots'
// own headers, the engine's value types and the standard library, and
// nothing that could reach a component, the world or the profile.
TEST(Bots, IncludeNothingOfTheGame) {
    const std::filesystem::path dir = std::filesystem::path(RW_SOURCE_DIR) / "src/flow/bots";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string what = m[2];
            const bool ok = m[1] == "<" ? what.find('/') == std::string::npos && what.find('.') == std::string::npos
                                        : what.rfind("flow/bots/", 0) == 0 || what == "platform/Math.h";
            EXPECT_TRUE(ok) << entry.path().filename().string() << ":" << n << " includes " << what;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(Bots, RegistryFindsByNameAndChecksPolicies) {
    BotRegistry r;
    RegisterBuiltInBots(r);
    for (const char* name : {"outing", "line-break", "snag", "cut-line"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(r.Find(name), nullptr);
        EXPECT_NE(r.Make(name, {}), nullptr);
        EXPECT_NE(r.Make(name, {.name = {}, .policy = "greedy"}), nullptr);
    }
    EXPECT_EQ(r.Make("outing", {.name = {}, .policy = "reckless"}), nullptr);
    EXPECT_EQ(r.Make("fly-fishing", {}), nullptr);
    // A name is taken once; an entry without a maker is refused.
    BotEntry again{"outing", "", {}, [](const BotOptions&) -> std::unique_ptr<PlayerBot> { return nullptr; }};
    EXPECT_FALSE(r.Add(again));
    EXPECT_FALSE(r.Add(BotEntry{"empty", "", {}, nullptr}));
}

TEST(Bots, PerceptionReadsTheScreen) {
    Perception p;
    SeenWidget panel{"FishInfoUI", {100, 100, 400, 200}, false, false, {}, "panel", {}, 1.0f};
    SeenWidget label{"LandedText", {120, 220, 360, 60}, false, true, "Roach 0.57 kg", {}, {}, 1.0f};
    SeenWidget keep{"KeepButton", {120, 110, 160, 60}, true, false, {}, "button", {}, 1.0f};
    p.widgets = {panel, label, keep};
    EXPECT_TRUE(p.CanPress("KeepButton"));
    EXPECT_FALSE(p.CanPress("FishInfoUI"));
    EXPECT_EQ(p.TextOf("FishInfoUI"), "Roach 0.57 kg");
    EXPECT_FLOAT_EQ(Perception::NumberIn("12.34 m", -1), 12.34f);
    EXPECT_FLOAT_EQ(Perception::NumberIn("no figure", -1), -1.0f);
    EXPECT_FALSE(p.Look({1, 1}).hit);  // no world behind this view
}

}  // namespace
}  // namespace rw
