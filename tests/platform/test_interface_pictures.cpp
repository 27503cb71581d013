// The pictures the interface draws by code: each one the screens ask for
// exists and is a picture, not a blank or a filled square.
#include <gtest/gtest.h>

#include <string>

#include "platform/InterfacePictures.h"

namespace rw::test {
namespace {

TEST(InterfacePictures, EachAskedForPictureHasInkAndClearGround) {
    const auto pictures = ui::InterfacePictures(48);
    for (const char* name :
         {"spinner", "avatar_none", "flag_en", "weather_4", "icon_free_fishing", "icon_quests", "icon_tournament",
          "icon_shop", "icon_market", "icon_rankings", "icon_journal", "icon_gift", "icon_tutorial", "icon_settings",
          "icon_quit", "icon_close", "icon_back", "icon_next", "icon_previous"}) {
        auto it = pictures.find(name);
        ASSERT_NE(it, pictures.end()) << name;
        const Picture& p = *it->second;
        ASSERT_TRUE(p.Valid()) << name;
        int ink = 0, clear = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4) {
            if (p.rgba[i] > 200) ++ink;
            if (p.rgba[i] < 20) ++clear;
        }
        const int px = p.width * p.height;
        EXPECT_GT(ink, px / 20) << name;
        // Flags fill their rectangle; everything else leaves ground around its shape.
        if (std::string(name).rfind("flag_", 0) != 0) {
            EXPECT_GT(clear, px / 10) << name;
        }
    }
}

}  // namespace
}  // namespace rw::test
