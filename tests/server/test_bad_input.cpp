// Content the server reads that fuzzing found to go wrong.

#include <gtest/gtest.h>

#include <string>

#include "server/ServerCatalogue.h"

using namespace rw::server;

// A species weight too large for hundredths of a kg in 64 bits became a
// negative largest weight (every catch of it refused as too heavy) and
// overflowed the check of a profile's total; it is now an error naming the
// species.
TEST(BadServerContent, SpeciesWeightBeyondTheBoundIsRefused) {
    const struct {
        const char* weight;
        bool accepted;
    } cases[] = {{"1e300", false}, {"1e7", false}, {"1000000", true}, {"2.5", true}};
    for (const auto& c : cases) {
        std::string error;
        auto cat = ServerCatalogue::FromJsonText(
            std::string(R"({"game_fish": [{"Weight": [0, 1]}, {"Weight": [0, )") + c.weight +
                R"(]}], "LicencesPrize": [0]})",
            &error);
        EXPECT_EQ(cat.has_value(), c.accepted) << c.weight;
        if (cat) {
            EXPECT_GT(cat->fish[1].maxCentiKg, 0) << c.weight;
        } else {
            EXPECT_NE(error.find("game_fish[1]"), std::string::npos) << error;
        }
    }
}
