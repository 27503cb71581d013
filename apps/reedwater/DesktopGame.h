#pragma once
// The desktop game as its program starts it: the game's scenes and
// services (the same start-up as the headless host), the renderer's test
// lake, the mouse-and-keys controls and the catalogue's pictures. Tests
// that want the real program's start call this on their own host.

namespace rw::desktop {

class DesktopHost;

void InstallDesktopGame(DesktopHost& host);

}  // namespace rw::desktop
