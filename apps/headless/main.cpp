// The game without a window. Game code registers its scenes, flags and
// dump lines with the host here, before it runs.
#include "flow/Scenario.h"
#include "online/OnlineScenes.h"
#include "platform/HeadlessHost.h"

int main(int argc, char** argv) {
    rw::HeadlessHost host;
    rw::RegisterDemoScene(host);
    // The game's scenes and the bot; the first fishery becomes the default.
    rw::RegisterHeadlessGame(host);
    // The ranking screen and the tournament window by name; --server ADDRESS.
    rw::RegisterOnlineHeadless(host);
    return host.Main(argc, argv);
}
