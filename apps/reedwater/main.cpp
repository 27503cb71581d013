// The desktop game. Until the fisheries are registered here, it opens the
// test lake.
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/TestLake.h"

int main(int argc, char** argv) {
    rw::desktop::DesktopHost host;
    rw::desktop::RegisterTestLake(host);
    host.SetDefaultScene(rw::desktop::kTestLakeScene);
    return host.Main(argc, argv);
}
