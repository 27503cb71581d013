#include "reedwater/DesktopGame.h"

#include <cstdlib>

#include "flow/GameScenes.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/TestLake.h"
#include "reedwater/CatalogueIcons.h"
#include "reedwater/DesktopControls.h"

namespace rw::desktop {

void InstallDesktopGame(DesktopHost& host) {
    RegisterTestLake(host);
    InstallDesktopControls(host);
    InstallCatalogueIcons(host);
    host.AddSetup([](DesktopRun& run) {
        GameScenes::Options options;
        // The game proper talks to its server from the start scene on; a
        // scene started on its own does only when a server is named (the
        // ranking screen against a test server, say).
        options.online = run.options.scene == GameScenes::kStartScene || std::getenv("REEDWATER_SERVER");
        GameScenes::Start(run.world, options);
    });
    host.SetDefaultScene(GameScenes::kStartScene);
}

}  // namespace rw::desktop
