// Desktop flags and the settings file: flags win over the file, bad values
// are refused with a message, a broken settings line is reported and skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/DesktopHost.h"

#include "TempDir.h"

using namespace rw::desktop;

namespace {

// Stands in for the player's data folder, so their own desktop.cfg stays
// out of the test.
struct SettingsDir : rw::test::TempDir {
    // Must exist before any ParseDesktopArgs call, because that call looks for desktop.cfg in this
    // folder. The final 1 replaces a value already set, so each test gets its own folder.
    SettingsDir() : TempDir("rw-settings") { setenv("REEDWATER_DATA_DIR", path().c_str(), 1); }
};

}  // namespace

// An empty argument list is valid and leaves 1280 by 720, even with no desktop.cfg in the folder.
TEST(DesktopSettings, FlagsParseAndRejectBadValues) {
    SettingsDir dir;
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int width, height;
        std::string server;
    };
    const Case cases[] = {
        {{}, true, 1280, 720, ""},
        {{"--width", "800", "--height", "600"}, true, 800, 600, ""},
        {{"--server", "http://127.0.0.1:8080", "--fullscreen"}, true, 1280, 720, "http://127.0.0.1:8080"},
        {{"--width", "wide"}, false, 0, 0, ""},
        {{"--width", "10"}, false, 0, 0, ""},
        {{"--height"}, false, 0, 0, ""},
        {{"--frames", "0"}, false, 0, 0, ""},
        {{"--colour", "blue"}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // New options for each case, so a width set by one case does not show up as the default of
        // the next.
        DesktopOptions o;
        bool help = false;
        std::string err;
        EXPECT_EQ(ParseDesktopArgs(c.args, o, help, err), c.ok);
        // For a refused case only the message matters; the zeros in the table are never compared.
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(o.server, c.server);
    }
    DesktopOptions o;
    bool help = false;
    std::string err;
    ASSERT_TRUE(ParseDesktopArgs({"--screenshot", "a.png", "--frames", "5", "--scene", "TestLake", "--no-audio"}, o, help, err));
    EXPECT_EQ(o.screenshotPath, "a.png");
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.scene, "TestLake");
    EXPECT_FALSE(o.audio);
    // Asking for help is not an error: the parse succeeds and sets the flag.
    ASSERT_TRUE(ParseDesktopArgs({"--help"}, o, help, err));
    EXPECT_TRUE(help);
}

TEST(DesktopSettings, FileGivesDefaultsFlagsOverrideBadLinesAreSkipped) {
    SettingsDir dir;
    std::string file = dir.Write("my.cfg",
                                 "# window\n"
                                 "width = 1024\n"
                                 "height = tall\n"
                                 "server = http://fish.example:9000\n"
                                 "nonsense\n"
                                 "colour = blue\n"
                                 "vsync = off\n");
    DesktopOptions o;
    std::vector<std::string> warnings;
    // Loading succeeds in spite of the bad lines, and the good lines after them still count.
    ASSERT_TRUE(LoadDesktopSettings(file, o, &warnings));
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 720);  // the bad value left the default
    EXPECT_EQ(o.server, "http://fish.example:9000");
    EXPECT_FALSE(o.vsync);
    // One warning each for "height = tall", "nonsense" and "colour = blue"; the line starting with
    // # gives none.
    EXPECT_EQ(warnings.size(), 3u);

    DesktopOptions f;
    bool help = false;
    std::string err;
    // The file says 1024 and the flag 640, so the flag wins, while the server still comes from the
    // file.
    ASSERT_TRUE(ParseDesktopArgs({"--settings", file, "--width", "640"}, f, help, err));
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.server, "http://fish.example:9000");
    // A settings file named by a flag must exist, unlike desktop.cfg, which may be absent.
    EXPECT_FALSE(ParseDesktopArgs({"--settings", dir.File("missing.cfg")}, f, help, err));

    // desktop.cfg in the data folder is read without a flag.
    dir.Write("desktop.cfg", "height = 480\n");
    DesktopOptions d;
    ASSERT_TRUE(ParseDesktopArgs({}, d, help, err));
    EXPECT_EQ(d.height, 480);
}
