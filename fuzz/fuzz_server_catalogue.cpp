// The server's reading of the catalogue (content/catalogue.json).
#include <string>

#include "FuzzCheck.h"
#include "server/ServerCatalogue.h"

using namespace rw::server;

// An input takes one of two paths. A null result must come with a filled error; an accepted
// catalogue must hold at least one fish and one fishery, and a weight above 0 for every species.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto cat = ServerCatalogue::FromJsonText(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!cat) {
        FUZZ_CHECK(!error.empty(), "a refused catalogue without a reason");
        return 0;
    }
    FUZZ_CHECK(!cat->fish.empty() && cat->fisheries > 0, "an accepted catalogue without fish or fisheries");
    for (auto& f : cat->fish) FUZZ_CHECK(f.maxCentiKg > 0, "a species that can weigh nothing: " + std::to_string(f.maxCentiKg));
    (void)cat->HeaviestFishCentiKg();
    return 0;
}
