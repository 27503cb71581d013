// Catalogue icons drawn by code: every icon the authored catalogue names
// gets a picture with something on it, species and items of a kind do not
// share one picture, records without an icon are passed over, and the
// desktop game hands them to the renderer so screens draw them.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/GameManager.h"
#include "platform/MeshBuilder.h"
#include "reedwater/CatalogueIcons.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Sprite.h"
#include "platform/World.h"

using namespace rw;
using namespace rw::desktop;

namespace {

// Catalogue icons are checked at three depths: the finished pictures of the authored catalogue,
// the list of models built from a small catalogue text, and the pixels of a screenshot from a
// desktop run. The authored catalogue is loaded once, on first use, and kept until the process
// ends. Coverage turns a picture into two numbers that the first test holds against limits. The
// last test needs a display and gets its pixels back through a PNG file in the temporary folder.
GameManager& Catalogue() {
    static GameManager* gm = [] {
        auto* g = new GameManager(GameManager::DefaultCataloguePath());
        g->LoadCatalogue(g->cataloguePath);
        return g;
    }();
    return *gm;
}

// Share of opaque pixels and the number of distinct opaque colours.
std::pair<float, size_t> Coverage(const Picture& p) {
    size_t opaque = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] > 128) {
            ++opaque;
            // Red, green and blue are packed into 24 bits so that a colour is one set entry: 255,
            // 128, 0 becomes 0xFF8000. Alpha is left out, so two opaque pixels that differ only in
            // alpha count as one colour.
            colours.insert(static_cast<uint32_t>(p.rgba[i]) << 16 | static_cast<uint32_t>(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
        }
    return {static_cast<float>(opaque) / static_cast<float>(p.width * p.height), colours.size()};
}

TEST(CatalogueIcons, EveryIconTheCatalogueNamesIsDrawnAndKindsDiffer) {
    const GameManager& cat = Catalogue();
    ASSERT_FALSE(cat.game_fish.empty()) << "the authored catalogue did not load";
    // The coins icon is added by hand because it belongs to no record. A set is used since several
    // records may name the same icon.
    std::set<std::string> named{cat.CoinsIcon};
    auto collect = [&](const auto& records) {
        for (const auto& r : records)
            if (!r.Icon.empty()) named.insert(r.Icon);
    };
    collect(cat.game_fish);
    collect(cat.game_rods);
    collect(cat.game_reels);
    collect(cat.game_lines);
    collect(cat.game_hooks);
    collect(cat.game_floats);
    collect(cat.game_baits);
    collect(cat.game_boats);
    collect(cat.game_sonars);
    collect(cat.game_groundbaits);
    collect(cat.game_nets);
    collect(cat.game_catapult);

    const auto icons = RenderIcons(CatalogueIconModels(cat), 64, 2);
    for (const std::string& n : named) {
        SCOPED_TRACE(n);
        auto it = icons.find(n);
        ASSERT_NE(it, icons.end());
        ASSERT_TRUE(it->second && it->second->Valid());
        EXPECT_EQ(it->second->width, 64);
        const auto [share, colours] = Coverage(*it->second);
        // In a 64 by 64 picture of 4096 pixels the two limits let through 82 to 3891 opaque ones.
        EXPECT_GT(share, 0.02f) << "hardly anything drawn";
        EXPECT_LT(share, 0.95f) << "a filled square";
        EXPECT_GE(colours, 2u) << "a flat silhouette";
    }
    // Each name was found above, so equal counts also prove that no icon was rendered which
    // nothing names.
    EXPECT_EQ(icons.size(), named.size());

    // Every species, the lures, and lines of unlike material each look
    // like themselves.
    std::set<std::vector<uint8_t>> seen;
    // A list, not a set: two species naming the same icon put it here twice, and the second insert
    // below then fails.
    std::vector<std::string> unlike;
    for (const auto& f : cat.game_fish) unlike.push_back(f.Icon);
    unlike.insert(unlike.end(), {"bait_spinner", "bait_spoon", "bait_minnow_wobbler", "bait_maggots", "bait_earthworm",
                                          "line_mono_012", "line_mono_018", "line_fluoro_022", "line_braid_008", "line_braid_016"});
    for (const std::string& n : unlike) {
        ASSERT_TRUE(icons.count(n)) << n;
        // Whole pixel buffers are compared, so one differing byte is enough to count as unlike.
        EXPECT_TRUE(seen.insert(icons.at(n)->rgba).second) << n << " looks like another";
        if (const char* keep = std::getenv("RW_SHOT_DIR")) WritePng(std::string(keep) + "/icon_" + n + ".png", *icons.at(n));
    }
}

TEST(CatalogueIcons, RecordsWithoutIconsOrWithSharedNamesAreSkipped) {
    GameManager cat;
    // Partial on purpose: the loader reports what is missing and keeps the rest.
    cat.LoadCatalogueText(R"({"game_fish": [{"Icon": "", "Model": "Fish_pike"},
        {"Icon": "fish_pike", "Model": "Fish_pike"}, {"Icon": "fish_pike", "Model": "Fish_carp"}],
        "game_baits": [{"Icon": "bait_unheard_of"}]})", "test.json");
    std::set<std::string> names;
    // Insert fails on a name already seen, so "fish_pike" must come out once although two records
    // with different models carry it.
    for (const auto& m : CatalogueIconModels(cat)) EXPECT_TRUE(names.insert(m.icon).second) << m.icon;
    // The bait is listed without a Model of its own, and the coins icon although the text never
    // mentions it.
    EXPECT_EQ(names, (std::set<std::string>{"fish_pike", "bait_unheard_of", cat.CoinsIcon}));
}

// The desktop game registers them: a picture asking for "fish_pike" shows
// the drawn pike, not the plain white rectangle of an unknown sprite.
TEST(CatalogueIcons, TheDesktopGameDrawsThemOnScreens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string png = (std::filesystem::temp_directory_path() / ("rw-icon-" + std::to_string(getpid()) + ".png")).string();
    DesktopHost host;
    InstallCatalogueIcons(host);
    host.AddScene("IconProbe", [](World& w) {
        GameObject& cam = w.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        auto& c = cam.AddComponent<Camera>();
        // On black, whatever is lit in the screenshot belongs to the icon.
        c.clearFlags = Camera::ClearFlags::SolidColor;
        c.backgroundColor = {0, 0, 0, 1};
        GameObject& canvas = CreateUIObject(w, "Canvas", nullptr);
        canvas.AddComponent<Canvas>();
        auto* rt = CreateUIObject(w, "Icon", &canvas.transform()).GetComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({600, 600});
        rt->gameObject().AddComponent<Image>().sprite = Sprite::Named("fish_pike");
    });
    ASSERT_EQ(host.Run({"--scene", "IconProbe", "--screenshot", png, "--frames", "3", "--width", "320", "--height", "180"}), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    // Removed before the check below, so that a picture that fails to load leaves no file behind.
    std::filesystem::remove(png);
    ASSERT_NE(data, nullptr);
    size_t lit = 0, white = 0;
    std::set<uint32_t> colours;
    // Only the middle is read: at 320 by 180 that is columns 106 to 212 and rows 45 to 134, 9630
    // pixels.
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 3; x < w * 2 / 3; ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
            if (p[0] + p[1] + p[2] > 60) ++lit;
            if (p[0] > 245 && p[1] > 245 && p[2] > 245) ++white;
            // Five bits are kept of each channel, so shades less than 8 steps apart mostly merge
            // and slight noise does not pass for many colours.
            colours.insert(static_cast<uint32_t>(p[0] >> 3) << 10 | static_cast<uint32_t>(p[1] >> 3) << 5 | (p[2] >> 3));
        }
    stbi_image_free(data);
    EXPECT_GT(lit, 200u) << "the icon is missing";
    // A plain white rectangle would have as many white pixels as lit ones and fail here.
    EXPECT_LT(white, lit / 2) << "drawn as a plain rectangle";
    EXPECT_GT(colours.size(), 8u);
}

}  // namespace
