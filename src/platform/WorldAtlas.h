#pragma once
// Country shapes of the whole earth, read from a TopoJSON file (shared
// arcs, delta-encoded quantised positions), and painted once into an
// equirectangular map of country indices that answers "which country is
// at this latitude and longitude" in constant time. Engine data: it knows
// countries and their outlines, nothing of any game.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace rw {

struct LatLon {
    float lat = 0;  // degrees, -90 south .. 90 north
    float lon = 0;  // degrees, -180 west .. 180 east
};

struct AtlasCountry {
    std::string name;                          // as the file names it ("Poland", "W. Sahara")
    std::vector<std::vector<LatLon>> rings;    // outer rings and holes alike (even-odd fill)
    LatLon centre;                             // middle of its largest part, where a view flies to
    LatLon min, max;                           // box of every ring
};

class WorldAtlas {
public:
    // 0 in the index map: no country (sea).
    static constexpr uint8_t kSea = 0;

    std::vector<AtlasCountry> countries;
    int mapWidth = 0, mapHeight = 0;           // index map size; row 0 is the north edge
    std::vector<uint8_t> indexMap;             // country index + 1, or kSea

    // Reads a TopoJSON topology with a "countries" object. Null with a
    // reason when the file is missing or malformed; a country whose shape
    // cannot be read is skipped and named in `warnings`.
    static std::shared_ptr<WorldAtlas> Load(const std::string& path, std::string* error = nullptr,
                                            std::vector<std::string>* warnings = nullptr, int mapWidth = 2048);
    static std::shared_ptr<WorldAtlas> Parse(std::string_view json, std::string* error = nullptr,
                                             std::vector<std::string>* warnings = nullptr, int mapWidth = 2048);
    // content/globe/countries-110m.json
    static std::string DefaultPath();

    // Index of a country by its exact name; -1 when unknown.
    int IndexOf(std::string_view name) const;
    // Country index at a place; -1 for sea.
    int CountryAt(LatLon p) const;
    // Even-odd test against the outline itself (no map resolution).
    bool Contains(int country, LatLon p) const;

    // Unit direction of a place in the globe's own frame: y to the north
    // pole, longitude 0 toward -z, east toward +x.
    static Vec3 Direction(LatLon p);
    static LatLon FromDirection(Vec3 unit);

private:
    void PaintIndexMap(int width);
};

}  // namespace rw
