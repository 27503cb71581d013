#pragma once
// What the server needs to know of the authored catalogue to check a
// client's claims: which ids exist and how heavy each species can be.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rw::server {

struct ServerCatalogue {
    struct Fish {
        std::int64_t maxCentiKg = 0;  // heaviest weight a hooked fish can have, hundredths of a kg
        std::int64_t recordCentiKg = -100;  // catalogue record threshold ("Reccord"), -1 kg when unset
    };
    std::vector<Fish> fish;      // index = fish id
    int fisheries = 0;           // one per fishing-permit price; index = fishery id
    int questCountries = 0;      // 0 when the catalogue has none listed
    int questTargets = 0;        // targets over every quest location; each can raise the level once
    // Item counts by profile list key ("RODS", "BAITS", ..., "NET", "CATAPULT");
    // a kind missing from the file is absent here and its ids go unchecked.
    std::map<std::string, int> itemCounts;

    std::int64_t HeaviestFishCentiKg() const;

    // Reads content/catalogue.json; on failure returns nullopt and puts a
    // message that says how to fix the file into *error.
    static std::optional<ServerCatalogue> Load(const std::string& path, std::string* error);
    static std::optional<ServerCatalogue> FromJsonText(const std::string& text, std::string* error);
};

// A hooked fish over the species' largest weight is cut back to it plus up
// to 0.35 kg, then rounded to two decimals; nothing heavier can be caught.
constexpr std::int64_t kHookedOverweightCentiKg = 35;

}  // namespace rw::server
