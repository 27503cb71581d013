/*
 * Turns the text of catalogue.json into the counts and weight limits the server checks clients'
 * claims against. Load reads the file whole and hands its text to FromJsonText, which does the
 * checking and works without a file. Species and permit prices are required, while quests and item
 * lists may be missing. Failures come back as nullopt with a message in *error, so the pointer
 * must not be null. Weights are held as whole hundredths of a kilogram, which keeps comparing them
 * exact.
 */
#include "server/ServerCatalogue.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rw::server {

std::int64_t ServerCatalogue::HeaviestFishCentiKg() const {
    std::int64_t m = 0;
    for (const auto& f : fish) m = std::max(m, f.maxCentiKg);
    return m;
}

std::optional<ServerCatalogue> ServerCatalogue::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open the catalogue " + path + " (pass --content DIR naming the folder with catalogue.json)";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto cat = FromJsonText(ss.str(), error);
    // FromJsonText knows nothing of the file, so the path is put in front of its message here.
    if (!cat) *error = path + ": " + *error;
    return cat;
}

std::optional<ServerCatalogue> ServerCatalogue::FromJsonText(const std::string& text, std::string* error) {
    auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    ServerCatalogue cat;
    const auto fishIt = doc.find("game_fish");
    if (fishIt == doc.end() || !fishIt->is_array() || fishIt->empty()) {
        *error = "\"game_fish\" must be a non-empty array of species";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < fishIt->size(); ++i) {
        const auto& f = (*fishIt)[i];
        const auto w = f.is_object() ? f.find("Weight") : f.end();
        // The bound keeps hundredths of a kg, and totals of them, well inside 64 bits.
        if (!f.is_object() || w == f.end() || !w->is_array() || w->size() != 2 || !(*w)[1].is_number() ||
            !((*w)[1].get<double>() > 0) || !((*w)[1].get<double>() <= 1e6)) {
            *error = "game_fish[" + std::to_string(i) + "] needs \"Weight\": [x, y] with y above 0 and at most 1000000 (kg)";
            return std::nullopt;
        }
        Fish fish;
        double y = (*w)[1].get<double>();
        // Rounds up to a whole hundredth, then adds the overweight allowance. The small
        // subtraction absorbs floating-point noise: 1.1 * 100 comes out just above 110 and would
        // otherwise round up to 111. With it, 1.1 kg gives 110 + 35 = 145.
        fish.maxCentiKg = std::llround(std::ceil(y * 100.0 - 1e-6)) + kHookedOverweightCentiKg;
        const auto rec = f.find("Reccord");
        // A record of -1 in the file becomes -100, the same value a species without the field
        // keeps.
        if (rec != f.end() && rec->is_number()) fish.recordCentiKg = std::llround(rec->get<double>() * 100.0);
        // The position in the list is the fish id. That is why a bad entry above rejects the whole
        // catalogue: skipping it would shift the id of each later species.
        cat.fish.push_back(fish);
    }
    const auto lic = doc.find("LicencesPrize");
    if (lic == doc.end() || !lic->is_array() || lic->empty()) {
        *error = "\"LicencesPrize\" must be an array with one price per fishery";
        return std::nullopt;
    }
    cat.fisheries = int(lic->size());
    const auto quests = doc.find("game_quest");
    if (quests != doc.end() && quests->is_array()) {
        cat.questCountries = int(quests->size());
        for (const auto& country : *quests) {
            // The contains check has to come first, since operator[] on a const JSON object must
            // not be given a key it lacks.
            if (!country.is_object() || !country.contains("questLocations") || !country["questLocations"].is_array()) continue;
            for (const auto& loc : country["questLocations"])
                if (loc.is_object() && loc.contains("Targets") && loc["Targets"].is_array())
                    cat.questTargets += int(loc["Targets"].size());
        }
    }

    static const std::pair<const char*, const char*> kLists[] = {
        {"game_rods", "RODS"},       {"game_reels", "REELS"},   {"game_lines", "LINES"},
        {"game_hooks", "HOOKS"},     {"game_floats", "FLOATS"}, {"game_baits", "BAITS"},
        {"game_boats", "BOATS"},     {"game_sonars", "SONARS"}, {"game_groundbaits", "GROUNDBAITS"},
        {"game_nets", "NET"},        {"game_catapult", "CATAPULT"}};
    for (const auto& [array, key] : kLists) {
        const auto it = doc.find(array);
        // An empty array is stored as 0, which is not the same as a missing one: that leaves no
        // key at all.
        if (it != doc.end() && it->is_array()) cat.itemCounts[key] = int(it->size());
    }
    return cat;
}

}  // namespace rw::server
