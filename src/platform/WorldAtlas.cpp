/*
 * Turns TopoJSON text into country outlines in degrees and paints them into a byte map for quick
 * lookups by place. Parsing decodes the shared arcs once, stitches each country's rings from them,
 * then works out its centre and box; painting comes last because it needs the finished list. The
 * map stores positions in that list, so the list must not be reordered or shortened afterwards
 * without painting again. Rings may run past 180 degrees of longitude, which is why painting and
 * both kinds of lookup wrap. Failures give null or -1, with the reason in an optional string.
 */
#include "platform/WorldAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Json.h"

namespace rw {

namespace {

// Radians per degree: multiply to go into radians, divide to come back.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Arcs keep the order of the file, because rings name them by position.
struct Decoded {
    std::vector<std::vector<LatLon>> arcs;
};

// Returns false so that a bool function can set the reason and leave in one statement; Parse calls
// it for the message alone and returns null itself.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Arcs are delta-encoded integers scaled and moved by the transform.
bool DecodeArcs(const Json& root, Decoded& out, std::string* error) {
    const Json* t = root.contains("transform") ? &root["transform"] : nullptr;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    bool quantised = false;
    if (t && t->is_object()) {
        const Json& s = (*t)["scale"];
        const Json& tr = (*t)["translate"];
        if (!s.is_array() || s.size() != 2 || !tr.is_array() || tr.size() != 2 || !s[0].is_number() ||
            !s[1].is_number() || !tr[0].is_number() || !tr[1].is_number())
            return Fail(error, "the transform needs two scale and two translate numbers");
        sx = s[0].get<double>();
        sy = s[1].get<double>();
        tx = tr[0].get<double>();
        ty = tr[1].get<double>();
        quantised = true;
    }
    const Json& arcs = root["arcs"];
    if (!arcs.is_array()) return Fail(error, "no \"arcs\" list");
    out.arcs.reserve(arcs.size());
    for (const Json& arc : arcs) {
        if (!arc.is_array()) return Fail(error, "an arc is not a list of positions");
        std::vector<LatLon> pts;
        pts.reserve(arc.size());
        // The sums restart with each arc: its first position is absolute, the rest are steps from
        // the one before. With scale 0.01 and translate -180, x values 100 then 5 add up to 100
        // and 105, giving longitudes -179 and -178.95.
        double x = 0, y = 0;
        for (const Json& p : arc) {
            if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
                return Fail(error, "an arc position is not a pair of numbers");
            if (quantised) {
                x += p[0].get<double>();
                y += p[1].get<double>();
            } else {
                x = p[0].get<double>();
                y = p[1].get<double>();
            }
            const double lon = quantised ? x * sx + tx : x, lat = quantised ? y * sy + ty : y;
            // Half a degree of overshoot is taken as rounding and clamped below, so latitude 90.3
            // becomes 90. Latitude 91 fails the whole file, since an arc may belong to several
            // countries.
            if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90.5 || std::fabs(lon) > 180.5)
                return Fail(error, "an arc leaves the earth (longitude -180..180, latitude -90..90)");
            pts.push_back({static_cast<float>(std::clamp(lat, -90.0, 90.0)), static_cast<float>(std::clamp(lon, -180.0, 180.0))});
        }
        out.arcs.push_back(std::move(pts));
    }
    return true;
}

// A ring is a list of arc indices; ~i walks arc i backwards. Joined arcs
// share their end points, which appear once.
bool BuildRing(const Json& ids, const Decoded& d, std::vector<LatLon>& ring) {
    if (!ids.is_array()) return false;
    for (const Json& v : ids) {
        if (!v.is_number_integer()) return false;
        const long long i = v.get<long long>();
        // -1 means arc 0 backwards and -3 means arc 2 backwards; a plain minus sign could not
        // express a reversed arc 0.
        const long long idx = i < 0 ? ~i : i;
        if (idx < 0 || idx >= static_cast<long long>(d.arcs.size())) return false;
        const auto& arc = d.arcs[static_cast<size_t>(idx)];
        // Works on a copy, because a neighbouring country may use the same arc in the other
        // direction.
        std::vector<LatLon> pts(arc);
        if (i < 0) std::reverse(pts.begin(), pts.end());
        if (!ring.empty() && !pts.empty()) pts.erase(pts.begin());
        ring.insert(ring.end(), pts.begin(), pts.end());
    }
    // Fewer than three points enclose nothing. The functions below rely on this too: they call
    // front() and size() - 1 without testing for an empty ring.
    if (ring.size() < 3) return false;
    // A ring that crosses the 180th meridian is made continuous (longitudes
    // may then pass 180); one that goes round a pole is closed over it.
    float shift = 0;
    // Each point is compared with its already shifted predecessor. Longitudes 179, -179, 178
    // become 179, 181, 178: the first step of -358 raises the shift to 360, the next of 357 brings
    // it back to 0.
    for (size_t i = 1; i < ring.size(); ++i) {
        const float step = ring[i].lon + shift - ring[i - 1].lon;
        if (step > 180.0f) shift -= 360.0f;
        else if (step < -180.0f) shift += 360.0f;
        ring[i].lon += shift;
    }
    // A ring that closes normally ends where it began, so the gap is near 0; one that circles a
    // pole ends a full turn away. The two added points lead to the pole and along it, and the
    // closing edge returns to the start. End latitudes of -78 pick the south pole.
    const float gap = ring.back().lon - ring.front().lon;
    if (std::fabs(gap) > 180.0f) {
        const float pole = (ring.front().lat + ring.back().lat) < 0 ? -90.0f : 90.0f;
        ring.push_back({pole, ring.back().lon});
        ring.push_back({pole, ring.front().lon});
    }
    return true;
}

// Shoelace sum in square degrees, with j trailing i so that the closing edge counts. It ignores
// the shrinking of longitude towards the poles, so it serves to compare parts, not to measure
// land. Dropping the sign makes the winding direction irrelevant.
float RingArea(const std::vector<LatLon>& r) {
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += double(r[j].lon) * r[i].lat - double(r[i].lon) * r[j].lat;
    return static_cast<float>(std::fabs(a) * 0.5);
}

// Centroid weighted by each edge's cross product. Here a is twice the signed area, hence the
// divisor 3a rather than 6 times the area; signs cancel for either winding. A 2 by 2 square from
// the origin gives a = 8 and cx = 24, so longitude 1.
LatLon RingCentre(const std::vector<LatLon>& r) {
    double a = 0, cx = 0, cy = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        const double f = double(r[j].lon) * r[i].lat - double(r[i].lon) * r[j].lat;
        a += f;
        cx += (double(r[j].lon) + r[i].lon) * f;
        cy += (double(r[j].lat) + r[i].lat) * f;
    }
    // A ring with almost no area would divide by zero, so its first point stands in.
    if (std::fabs(a) < 1e-9) return r.front();
    return {static_cast<float>(cy / (3 * a)), static_cast<float>(cx / (3 * a))};
}

}  // namespace

std::string WorldAtlas::DefaultPath() {
#ifdef RW_CONTENT_DIR
    return std::string(RW_CONTENT_DIR) + "/globe/countries-110m.json";
#else
    return "content/globe/countries-110m.json";
#endif
}

std::shared_ptr<WorldAtlas> WorldAtlas::Load(const std::string& path, std::string* error, std::vector<std::string>* warnings,
                                             int mapWidth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path + " (the country shapes ship in content/globe)";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The reason is collected locally so that the path can be put in front of it; the caller's
    // string is left alone on success.
    std::string why;
    auto atlas = Parse(ss.str(), &why, warnings, mapWidth);
    if (!atlas && error) *error = path + ": " + why;
    return atlas;
}

std::shared_ptr<WorldAtlas> WorldAtlas::Parse(std::string_view json, std::string* error, std::vector<std::string>* warnings,
                                              int mapWidth) {
    // The last argument turns parse exceptions off; broken text yields a discarded value, which
    // the next line tests.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Fail(error, "not JSON");
        return nullptr;
    }
    if (!root.contains("type") || !root["type"].is_string() || root["type"].get<std::string>() != "Topology") {
        Fail(error, "not a TopoJSON topology (\"type\": \"Topology\")");
        return nullptr;
    }
    Decoded d;
    if (!DecodeArcs(root, d, error)) return nullptr;
    const Json* objects = root.contains("objects") ? &root["objects"] : nullptr;
    if (!objects || !objects->is_object() || !objects->contains("countries") ||
        !(*objects)["countries"].contains("geometries") || !(*objects)["countries"]["geometries"].is_array()) {
        Fail(error, "no \"countries\" geometry collection");
        return nullptr;
    }
    auto atlas = std::make_shared<WorldAtlas>();
    for (const Json& g : (*objects)["countries"]["geometries"]) {
        if (!g.is_object()) continue;
        std::string name;
        if (g.contains("properties") && g["properties"].is_object() && g["properties"].contains("name") &&
            g["properties"]["name"].is_string())
            name = g["properties"]["name"].get<std::string>();
        const std::string type = g.contains("type") && g["type"].is_string() ? g["type"].get<std::string>() : std::string();
        // Points into root, which lives until the function returns. A Polygon's arcs are already a
        // list of rings; a MultiPolygon nests one level deeper, so each of its parts becomes an
        // entry.
        std::vector<const Json*> polygons;
        if (g.contains("arcs") && g["arcs"].is_array()) {
            if (type == "Polygon") polygons.push_back(&g["arcs"]);
            else if (type == "MultiPolygon")
                for (const Json& p : g["arcs"]) polygons.push_back(&p);
        }
        AtlasCountry c;
        c.name = name;
        // Other geometry types leave the list empty and so count as unreadable. One bad ring drops
        // the whole country rather than leaving it with a part missing.
        bool bad = polygons.empty() || name.empty();
        // Starts below zero so that even an outline of zero area sets a centre.
        float bestArea = -1;
        for (const Json* poly : polygons) {
            if (!poly->is_array()) {
                bad = true;
                break;
            }
            bool outer = true;
            for (const Json& ringIds : *poly) {
                std::vector<LatLon> ring;
                if (!BuildRing(ringIds, d, ring)) {
                    bad = true;
                    break;
                }
                // The first ring of a polygon is its outline and the rest are holes, so only first
                // rings compete for the centre.
                if (outer) {
                    const float a = RingArea(ring);
                    if (a > bestArea) {
                        bestArea = a;
                        c.centre = RingCentre(ring);
                        // Brings the centre of a ring that ran past 180 back into range: 190
                        // becomes -170.
                        c.centre.lon = std::remainder(c.centre.lon, 360.0f);
                    }
                }
                outer = false;
                c.rings.push_back(std::move(ring));
            }
        }
        if (bad) {
            if (warnings) warnings->push_back("country \"" + name + "\" has no readable shape; left out");
            continue;
        }
        // Starts inside out so that the first point sets both corners.
        c.min = {90, 180};
        c.max = {-90, -180};
        for (auto& r : c.rings)
            for (LatLon p : r) {
                c.min = {std::min(c.min.lat, p.lat), std::min(c.min.lon, p.lon)};
                c.max = {std::max(c.max.lat, p.lat), std::max(c.max.lon, p.lon)};
            }
        atlas->countries.push_back(std::move(c));
        if (atlas->countries.size() >= 255) break;  // the index map holds a byte per place
    }
    if (atlas->countries.empty()) {
        Fail(error, "no country could be read");
        return nullptr;
    }
    atlas->PaintIndexMap(std::clamp(mapWidth, 64, 8192));
    return atlas;
}

// Scanline even-odd fill of every country's rings, each row sampled at its
// centre latitude.
void WorldAtlas::PaintIndexMap(int width) {
    mapWidth = width;
    // Half as many rows as columns keeps cells square in degrees: 2048 by 1024 is about 0.176
    // degrees each way.
    mapHeight = width / 2;
    indexMap.assign(static_cast<size_t>(mapWidth) * mapHeight, kSea);
    std::vector<float> xs;
    for (size_t ci = 0; ci < countries.size(); ++ci) {
        const AtlasCountry& c = countries[ci];
        // Only rows near the country's box are scanned, with one spare on each side against
        // rounding. With 1024 rows, a northern limit of 45 gives row 256, so scanning starts at
        // 255.
        const int y0 = std::max(0, static_cast<int>((90.0f - c.max.lat) / 180.0f * mapHeight) - 1);
        const int y1 = std::min(mapHeight - 1, static_cast<int>((90.0f - c.min.lat) / 180.0f * mapHeight) + 1);
        for (int y = y0; y <= y1; ++y) {
            const float lat = 90.0f - (static_cast<float>(y) + 0.5f) * 180.0f / static_cast<float>(mapHeight);
            xs.clear();
            for (const auto& r : c.rings)
                for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
                    const LatLon a = r[j], b = r[i];
                    // A point exactly on the line counts as below it, so a corner shared by two
                    // edges is not counted twice. Level edges are skipped as well, which keeps the
                    // division below from dividing by zero.
                    if ((a.lat > lat) == (b.lat > lat)) continue;
                    xs.push_back(a.lon + (lat - a.lat) / (b.lat - a.lat) * (b.lon - a.lon));
                }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, and holes fall out between pairs. Only
            // cells whose centre lies in the span are painted: on a map 360 wide, 10.2 to 12.7
            // fills columns 190 to 192.
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Spans of a ring made continuous past 180 wrap round.
                const int x0 = static_cast<int>(std::ceil((xs[k] + 180.0f) / 360.0f * mapWidth - 0.5f));
                // Capped at one full turn, so no cell is visited twice for one span.
                const int x1 = std::min(x0 + mapWidth - 1, static_cast<int>(std::floor((xs[k + 1] + 180.0f) / 360.0f * mapWidth - 0.5f)));
                uint8_t* row = &indexMap[static_cast<size_t>(y) * mapWidth];
                // % keeps the sign of its left side, hence the second step: on a map 2048 wide,
                // column -3 becomes 2045 and 2050 becomes 2. Where countries overlap, the later
                // one wins.
                for (int x = x0; x <= x1; ++x) row[((x % mapWidth) + mapWidth) % mapWidth] = static_cast<uint8_t>(ci + 1);
            }
        }
    }
}

// Matches case and spelling exactly; with duplicate names the first one is returned.
int WorldAtlas::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < countries.size(); ++i)
        if (countries[i].name == name) return static_cast<int>(i);
    return -1;
}

int WorldAtlas::CountryAt(LatLon p) const {
    if (indexMap.empty() || !std::isfinite(p.lat) || !std::isfinite(p.lon)) return -1;
    // Any finite longitude is accepted: -190 gives -10, then 350, the same column as 170.
    // Latitudes out of range are clamped to the edge rows instead.
    float lon = std::fmod(p.lon + 180.0f, 360.0f);
    if (lon < 0) lon += 360.0f;
    // Adding 360 to a tiny negative value can round to exactly 360, one column too far without the
    // clamp.
    const int x = std::clamp(static_cast<int>(lon / 360.0f * mapWidth), 0, mapWidth - 1);
    const int y = std::clamp(static_cast<int>((90.0f - p.lat) / 180.0f * mapHeight), 0, mapHeight - 1);
    const uint8_t v = indexMap[static_cast<size_t>(y) * mapWidth + x];
    return v == kSea ? -1 : v - 1;
}

bool WorldAtlas::Contains(int country, LatLon p) const {
    if (country < 0 || country >= static_cast<int>(countries.size())) return false;
    // Rings made continuous past 180 hold the place at one of three longitudes.
    for (float shift : {0.0f, 360.0f, -360.0f}) {
        const float lon = p.lon + shift;
        bool in = false;
        for (const auto& r : countries[static_cast<size_t>(country)].rings)
            for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
                const LatLon a = r[j], b = r[i];
                // Counts the edges crossed on the way east from the place; an odd number means
                // inside. Testing all rings together makes a hole flip the answer back.
                if ((a.lat > p.lat) != (b.lat > p.lat) && lon < a.lon + (p.lat - a.lat) / (b.lat - a.lat) * (b.lon - a.lon))
                    in = !in;
            }
        if (in) return true;
    }
    return false;
}

// At latitude 0, longitude 0 gives (0, 0, -1) and longitude 90 gives (1, 0, 0).
Vec3 WorldAtlas::Direction(LatLon p) {
    const float la = p.lat * kDeg, lo = p.lon * kDeg;
    return {std::cos(la) * std::sin(lo), std::sin(la), -std::cos(la) * std::cos(lo)};
}

// The inverse of Direction for a vector of any length; one too short to have a direction gives
// latitude 0, longitude 0.
LatLon WorldAtlas::FromDirection(Vec3 u) {
    const float m = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (m < 1e-9f) return {};
    u = {u.x / m, u.y / m, u.z / m};
    // Rounding can leave y slightly above 1, where asin would return NaN.
    return {std::asin(std::clamp(u.y, -1.0f, 1.0f)) / kDeg, std::atan2(u.x, -u.z) / kDeg};
}

}  // namespace rw
