// The game without a window. Game code registers its scenes, flags and
// dump lines with the host here, before it runs.
#include "platform/HeadlessHost.h"

int main(int argc, char** argv) {
    rw::HeadlessHost host;
    rw::RegisterDemoScene(host);
    return host.Main(argc, argv);
}
