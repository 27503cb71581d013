/*
 * Puts the game's program-wide flags back to their start values, on a direct call or through a
 * gtest listener that static initialisation installs.
 */
#include "GameStatics.h"

#include <gtest/gtest.h>

#include "fishing/FishManager.h"
#include "fishing/FishingScript.h"
#include "trade/MarketManagerScript.h"
#include "trade/PlayerEquipment.h"
#include "waters/SonarDisplay.h"

namespace rw::test {

void ResetGameStatics() {
    FishManager::isTake = false;
    FishManager::isCatch = false;
    FishingScript::isZaczep = false;
    MarketManagerScript::currentIndex = 0;
    PlayerEquipment::downPanelView = false;
    PlayerEquipment::infoPanelView = false;
    SonarDisplay::clearScreen = false;
}

namespace {

// gtest fires this before it constructs the fixture, so flags set in a fixture's constructor or
// SetUp survive the reset.
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetGameStatics(); }
};

// Registered before main: the listeners list exists from the start.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    // The list now owns the listener and deletes it; the value only gives the lambda something to
    // initialise.
    return true;
}();

}  // namespace
}  // namespace rw::test
