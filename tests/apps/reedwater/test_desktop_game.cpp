// The desktop program accepts every scene name the headless program does
// (apart from each host's own test scenes).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "flow/Scenario.h"
#include "platform/HeadlessHost.h"
#include "platform/desktop/DesktopHost.h"
#include "reedwater/DesktopGame.h"
#include "TempDir.h"

namespace rw::desktop {
namespace {

std::set<std::string> NamesAfter(const std::string& text) {
    std::set<std::string> names;
    const size_t at = text.find("scenes:");
    if (at == std::string::npos) return names;
    std::istringstream words(text.substr(at + 7, text.find('\n', at) - at - 7));
    for (std::string w; words >> w;) names.insert(w);
    return names;
}

TEST(DesktopGame, AcceptsTheSceneNamesOfTheHeadlessProgram) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    HeadlessHost headless;
    RegisterHeadlessProgram(headless);
    std::ostringstream out, err;
    ASSERT_EQ(headless.Run({"--scene", "NoSuchScene"}, out, err), 2);
    std::set<std::string> expected = NamesAfter(err.str());
    expected.erase("Demo");  // the headless host's stand-in outing
    ASSERT_FALSE(expected.empty()) << err.str();

    DesktopHost host;
    InstallDesktopGame(host);
    testing::internal::CaptureStderr();
    const int code = host.Run({"--scene", "NoSuchScene", "--no-audio", "--width", "320", "--height", "180", "--seed", "3"});
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 2) << said;
    std::set<std::string> accepted = NamesAfter(said);
    accepted.erase("TestLake");  // the renderer's own test scenes
    accepted.erase("TestLakeStorm");
    EXPECT_EQ(accepted, expected);
}

// A profile folder named on the command line is made when missing, private
// to the player, as the headless host makes it.
TEST(DesktopGame, MakesTheProfileFolderItIsGiven) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const test::TempDir tmplDir("rw-desktop");
    ASSERT_TRUE(tmplDir.ok());
    const std::string tmpl = tmplDir.path();
    const std::filesystem::path folder = std::filesystem::path(tmpl) / "new" / "profile";
    DesktopHost host;
    InstallDesktopGame(host);
    EXPECT_EQ(host.Run({"--scene", "MainScene", "--frames", "3", "--fixed-step", "--no-audio", "--width", "320", "--height",
                        "180", "--seed", "3", "--prefs", folder.string()}),
              0);
    EXPECT_TRUE(std::filesystem::exists(folder / "profile.db"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace rw::desktop
