#pragma once
// The walks through the desktop game by mouse check what the clicks do,
// not the pixels. They draw one frame in ten through the real renderer:
// every screen they wait on is still drawn, at a fraction of the time
// drawing every frame took.

#include "platform/desktop/DesktopHost.h"

namespace rw::test {

inline void DrawOneFrameInTen(desktop::DesktopRun& run) { run.draw = run.frame % 10 == 0; }

}  // namespace rw::test
