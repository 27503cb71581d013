// The desktop game: the game's scenes (start, menu, fisheries and the
// screens the menu opens) plus the test lake the renderer is checked
// against.
#include <cstdio>
#include <string_view>

#include "platform/desktop/DesktopHost.h"
#include "reedwater/DesktopGame.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("reedwater %s\n", RW_VERSION);
        return 0;
    }
    rw::desktop::DesktopHost host;
    rw::desktop::InstallDesktopGame(host);
    return host.Main(argc, argv);
}
