// The desktop's buzz: without a controller the view shakes instead, and
// however often the game asks (every physics step at full tension) there
// are at most four pulses a second.

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/desktop/Rumble.h"

using namespace rw;
using namespace rw::desktop;

TEST(RumbleTest, WithoutAControllerTheViewShakesAtMostFourTimesASecond) {
    Device device;
    Rumble rumble(device);
    if (rumble.hasController()) GTEST_SKIP() << "a controller is connected";
    int pulses = 0;
    for (uint64_t ms = 1000; ms < 2000; ms += 20) pulses += rumble.Pulse(ms) ? 1 : 0;  // 50 asks in a second
    EXPECT_EQ(pulses, 4);
    EXPECT_EQ(device.shakeCount(), 4);
    EXPECT_EQ(rumble.rumbles(), 0);
    EXPECT_TRUE(rumble.Pulse(5000)) << "after a pause the next ask pulses at once";
}
