// The painted view of each fishery (tournament window, free-fishing tiles)
// is drawn from the fishery itself: its landmark shows in it, it is no
// blank or white square, and no two fisheries look the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "waters/scenes/FisheryDesc.h"
#include "waters/scenes/FisheryPicture.h"

namespace rw {
namespace {

int Differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 30;
    return n;
}

TEST(FisheryPicture, EachFisheryIsPaintedWithItsLandmarkAndLooksLikeNoOther) {
    std::vector<PicturePtr> all;
    for (const FisheryDesc& d : LoadAllFisheries(FisheryFolder())) {
        SCOPED_TRACE(d.scene);
        const PicturePtr pic = FisheryPicture(d);
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->width, 300);
        ASSERT_EQ(pic->height, 180);
        EXPECT_EQ(FisheryPicture(d), pic) << "painted again instead of kept";
        // Not a blank or white frame: many colours, next to no white.
        std::set<int> colours;
        int white = 0;
        for (size_t i = 0; i + 3 < pic->rgba.size(); i += 4) {
            colours.insert(pic->rgba[i] / 16 * 256 + pic->rgba[i + 1] / 16 * 16 + pic->rgba[i + 2] / 16);
            white += pic->rgba[i] > 245 && pic->rgba[i + 1] > 245 && pic->rgba[i + 2] > 245;
        }
        EXPECT_GT(colours.size(), 60u);
        EXPECT_LT(white, 30);
        // The landmark is in it: the same fishery without one differs.
        FisheryDesc bare = d;
        bare.landmark.kind.clear();
        EXPECT_GT(Differing(*pic, *FisheryPicture(bare)), 40) << "the landmark is not in the picture";
        for (const PicturePtr& other : all) EXPECT_GT(Differing(*pic, *other), 3000) << "looks like another fishery";
        all.push_back(pic);
    }
    EXPECT_EQ(all.size(), 12u);
}

}  // namespace
}  // namespace rw
