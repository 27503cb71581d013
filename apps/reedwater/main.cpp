// The desktop game: the game's scenes (start, menu, fisheries) plus the
// test lake the renderer is checked against.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "flow/GameScenes.h"
#include "online/OnlineScenes.h"
#include "reedwater/CatalogueIcons.h"
#include "reedwater/DesktopControls.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/TestLake.h"
#include "platform/World.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("reedwater %s\n", RW_VERSION);
        return 0;
    }
    rw::desktop::DesktopHost host;
    rw::desktop::RegisterTestLake(host);
    rw::desktop::InstallDesktopControls(host);
    rw::desktop::InstallCatalogueIcons(host);
    host.AddSetup([](rw::desktop::DesktopRun& run) {
        rw::GameScenes::Options options;
        options.online = true;  // the game proper talks to its server from the start scene on
        rw::GameScenes::Register(run.world, options);
        // A server named on the command line is talked to from whatever
        // scene the run starts in (the ranking screen on its own, too).
        if (std::getenv("REEDWATER_SERVER")) rw::CreateServerManager(run.world);
    });
    host.SetDefaultScene(rw::GameScenes::kStartScene);
    return host.Main(argc, argv);
}
