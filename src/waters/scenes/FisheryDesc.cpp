/*
 * Turns fishery JSON into FisheryDesc values and works out where the shore runs and how high the
 * ground lies. LoadAllFisheries lists a folder and calls LoadFisheryDesc per file, which hands the
 * text to ParseFisheryDesc. The parser takes numbers, colours and lists through a Reader that
 * writes into the description's own problems list, so a bad value leaves a report and reading goes
 * on. GroundHeight builds on ShoreDistance, and both use a seeded noise that keeps no state, so
 * equal descriptions give equal ground.
 */
#include "waters/scenes/FisheryDesc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Json.h"
#include "base/ContentDir.h"

namespace rw {

namespace {

// Gives a repeatable value from 0 to 1, both included, for a grid corner: the low 16 bits of the
// mix over 65535. Unsigned arithmetic makes negative corners and overflow wrap in a defined way.
// Changing a constant reshapes existing shores.
float Hash(int x, int z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the hashes of the four grid corners round the point, so the result stays within 0 to 1
// and equals the corner's own hash at whole coordinates.
float SmoothNoise(float x, float z, uint32_t seed) {
    // A plain cast would round towards zero. With floor, -0.3 falls in cell -1 at fraction 0.7, so
    // the noise runs on smoothly across zero.
    const int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
    // The easing has zero slope at both ends, which hides creases along cell borders; 0.25 becomes
    // 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    const float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed), d = Hash(ix + 1, iz + 1, seed);
    return mathf::LerpUnclamped(mathf::LerpUnclamped(a, b, fx), mathf::LerpUnclamped(c, d, fx), fz);
}

// Reads checked values from JSON objects and reports what it rejects. Both members are references,
// so the file name and the list must outlive the reader. The `where` arguments only label reports
// and play no part in the lookup.
struct Reader {
    const std::string& file;
    std::vector<std::string>& problems;

    void Bad(const std::string& where, const std::string& why) {
        problems.push_back(file + ": " + where + ": " + why);
    }
    float Float(const Json& obj, const char* key, float def, float lo, float hi, const std::string& where) {
        return InRange(obj, key, def, lo, hi, where, JsonFloat);
    }
    int Int(const Json& obj, const char* key, int def, int lo, int hi, const std::string& where) {
        return InRange(obj, key, def, lo, hi, where, JsonInt);
    }
    // A number from lo to hi read by `read`; absent gives `def`, and so does
    // a bad or out-of-range value, reported.
    template <class T, class ReadFn>
    T InRange(const Json& obj, const char* key, T def, T lo, T hi, const std::string& where, ReadFn read) {
        if (!JsonHas(obj, key)) return def;
        std::string why;
        const T v = read(obj, key, def, &why);
        if (!why.empty()) return Bad(where, why + "; using " + std::to_string(def)), def;
        // The limits themselves are accepted. A value beyond them is replaced, not clamped: a
        // river halfWidth of 600 against 4 .. 500 gives the default 22, not 500.
        if (v < lo || v > hi) {
            Bad(where, std::string("\"") + key + "\" = " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                           std::to_string(hi) + "; using " + std::to_string(def));
            return def;
        }
        return v;
    }
    // [x, z] pairs (or [x, y, z] triples for Vec3).
    Vec2 Pair(const Json& obj, const char* key, Vec2 def, const std::string& where) {
        const Json* v = JsonFind(obj, key);
        if (!v) return def;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Bad(where, std::string("\"") + key + "\" must be a list of two numbers [x, z]");
            return def;
        }
        // Vec2 has no z, so the second number, a world z, is kept in y and read back from there
        // below.
        const Vec2 out{(*v)[0].get<float>(), (*v)[1].get<float>()};
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) return Bad(where, std::string("\"") + key + "\" is not finite"), def;
        return out;
    }
    Vec3 Triple(const Json& obj, const char* key, Vec3 def, const std::string& where) {
        const Json* v = JsonFind(obj, key);
        if (!v) return def;
        if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
            Bad(where, std::string("\"") + key + "\" must be a list of three numbers");
            return def;
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    // Reads three or four channels; with three, alpha is 1 whatever the default's alpha. Channels
    // outside 0 to 1 are clamped without a report, so 1.2 becomes 1, while a single non-number
    // drops the whole colour for the default.
    Color Colour(const Json& obj, const char* key, Color def, const std::string& where) {
        const Json* v = JsonFind(obj, key);
        if (!v) return def;
        if (!v->is_array() || (v->size() != 3 && v->size() != 4)) {
            Bad(where, std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a] from 0 to 1");
            return def;
        }
        float c[4] = {def.r, def.g, def.b, 1.0f};
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) return Bad(where, std::string("\"") + key + "\" holds a non-number"), def;
            c[i] = std::clamp((*v)[i].get<float>(), 0.0f, 1.0f);
        }
        return {c[0], c[1], c[2], c[3]};
    }
    // `use(entry, where)` for each object of the list `key`; any other entry
    // is reported and skipped.
    template <class F>
    void EachObject(const Json& obj, const char* key, F&& use) {
        const Json* list = JsonFind(obj, key);
        if (!list || !list->is_array()) return;
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& e = (*list)[i];
            // The index is the entry's place in the file, counted from 0 with skipped entries
            // included, so the label still fits after a bad one.
            const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                Bad(at, "must be an object; skipped");
                continue;
            }
            use(e, at);
        }
    }
    // [[x, z], ...] polylines with a width, as {"points": [...], "width": m}.
    std::vector<FisheryPath> Paths(const Json& obj, const char* key, float defWidth, const std::string& where) {
        std::vector<FisheryPath> out;
        EachObject(obj, key, [&](const Json& e, const std::string& at) {
            // The path is built locally and moved into `out` as the last step. A return in this
            // lambda ends just this entry: a path with one bad point is dropped whole, and the
            // paths after it are still read.
            FisheryPath path;
            path.width = Float(e, "width", defWidth, 0.2f, 60.0f, where + " " + at);
            const Json* pts = JsonFind(e, "points");
            if (!pts || !pts->is_array()) return Bad(where + " " + at, "needs \"points\": [[x, z], ...]; skipped");
            for (const Json& p : *pts) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    return Bad(where + " " + at, "every point must be [x, z]; skipped");
                const Vec2 v{p[0].get<float>(), p[1].get<float>()};
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Bad(where + " " + at, "a point is not finite; skipped");
                path.points.push_back(v);
            }
            if (path.points.size() < 2) return Bad(where + " " + at, "needs at least two points; skipped");
            out.push_back(std::move(path));
        });
        return out;
    }
    std::vector<FisheryFish> FishList(const Json& obj, const char* key, const std::string& where) {
        std::vector<FisheryFish> out;
        const Json* v = JsonFind(obj, key);
        if (!v) return out;
        if (!v->is_array()) return Bad(where, std::string("\"") + key + "\" must be a list"), out;
        for (size_t i = 0; i < v->size(); ++i) {
            const Json& e = (*v)[i];
            const std::string at = where + " " + key + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                Bad(at, "must be an object {\"fish\": id, \"maxWeight\": kg}; skipped");
                continue;
            }
            std::string why;
            // The default of -1 makes a missing id fail the same test as a negative one instead of
            // turning into fish 0.
            const int id = JsonInt(e, "fish", -1, &why);
            if (!why.empty() || id < 0) {
                Bad(at, "needs \"fish\", a fish catalogue index from 0; skipped");
                continue;
            }
            FisheryFish f;
            f.fishID = id;
            f.maxWeight = Float(e, "maxWeight", 1.0f, 0.01f, 500.0f, at);
            out.push_back(f);
        }
        return out;
    }
};

}  // namespace

// Distance to the plain outline plus noise. Taking 0.5 off centres the noise, so the shore moves
// by at most half of shoreNoise either way, 3 m with the default of 6. The factor 0.06 makes a
// noise cell about 17 m wide.
float FisheryDesc::ShoreDistance(float x, float z) const {
    const float wander = (SmoothNoise(x * 0.06f, z * 0.06f, seed) - 0.5f) * shoreNoise;
    if (shape == Shape::River) {
        // The centre line swings in z as x runs: with the defaults it is 8 m off waterCenter.y a
        // quarter period, 40 m, along x. The distance is measured along z, not square to the bank.
        const float centre = waterCenter.y + meander * std::sin((x - waterCenter.x) / meanderLength * 2.0f * kPi);
        return std::fabs(z - centre) - riverHalfWidth + wander;
    }
    // Distance to the ellipse edge, measured along z's scale.
    const float dx = (x - waterCenter.x) * (waterRadius.y / std::max(1.0f, waterRadius.x));
    const float dz = z - waterCenter.y;
    // Scaling x has turned the ellipse into a circle of radius waterRadius.y. With half-axes 45
    // and 36, a point 45 m away along x counts as 45 * 0.8 = 36 and lies on the edge, 0 before
    // noise.
    return std::sqrt(dx * dx + dz * dz) - waterRadius.y + wander;
}

// Returns a world height with waterLevel included, so compare it with waterLevel, not with 0. The
// shore distance picks the bed, the gentle bank or the hills, and bumps are added to whichever it
// is.
float FisheryDesc::GroundHeight(float x, float z) const {
    const float d = ShoreDistance(x, z);
    const float reach = shape == Shape::River ? riverHalfWidth : waterRadius.y;
    float h;
    if (d < 0.0f) {
        // The bed drops quickly near the bank and flattens in the middle.
        const float t = std::min(1.0f, -d / std::max(1.0f, reach));
        // The edge of the bed lies 0.15 m down, more than the 0.1 m the bumps can add there, so
        // the bed stays under the surface. In the default lake, 9 m out gives t = 0.25 and about
        // -1.67 m; the middle gives -3.65 m.
        h = -0.15f - depth * std::pow(t, 0.6f);
    } else if (d < shoreWidth) {
        h = d * 0.09f;
    } else {
        // Starts at the height where the bank ends, 0.9 m for a 10 m shore, so the two profiles
        // meet. Thirty metres farther the power term is 1 and the full hillHeight is added; beyond
        // that the ground keeps rising.
        h = shoreWidth * 0.09f + std::pow((d - shoreWidth) / 30.0f, 1.6f) * hillHeight;
    }
    const float bumps = SmoothNoise(x * 0.15f + 17.0f, z * 0.15f, seed + 7) - 0.5f;
    // Bumps reach 0.1 m either way in the water and on the lower bank, and 0.7 m past 60 % of the
    // bank's width.
    h += bumps * (d > shoreWidth * 0.6f ? 1.4f : 0.2f);
    return waterLevel + h;
}

std::string FisheryFolder() {
    return ContentDir() + "/fisheries";
}

// Fills `d` from JSON text. Values already in `d` serve as the defaults, and zones, snags and
// problems are appended, so pass a fresh description. False means the text is not JSON or its top
// level is not an object; wrong values leave a problem and still give true.
bool ParseFisheryDesc(const std::string& text, const std::string& fileName, FisheryDesc& d) {
    Reader r{fileName, d.problems};
    JsonDoc doc = ParseJson(text);
    if (!doc.ok() || !doc.root.is_object()) {
        r.Bad("file", doc.ok() ? "the top level must be an object" : "not JSON: " + doc.error);
        return false;
    }
    const Json& j = doc.root;
    d.scene = JsonText(j, "scene", d.scene);
    if (d.scene.empty()) r.Bad("file", "\"scene\" (the scene name) is missing");
    // Read after the scene, whose name stands in for a missing title.
    d.title = JsonText(j, "title", d.scene);
    d.locationID = r.Int(j, "locationID", d.locationID, 0, 1000, "file");
    const std::string shape = JsonText(j, "shape", "lake");
    if (shape == "river") d.shape = FisheryDesc::Shape::River;
    else if (shape != "lake") r.Bad("file", "\"shape\" must be \"lake\" or \"river\", not \"" + shape + "\"; using a lake");

    // An absent section keeps its defaults without a report; the else branch catches one that is
    // present but not an object.
    if (const Json* t = JsonFind(j, "terrain"); t && t->is_object()) {
        d.size = r.Float(*t, "size", d.size, 40.0f, 2000.0f, "terrain");
        d.resolution = r.Int(*t, "resolution", d.resolution, 9, 513, "terrain");
        d.origin = r.Pair(*t, "origin", d.origin, "terrain");
        d.seed = static_cast<uint32_t>(r.Int(*t, "seed", static_cast<int>(d.seed), 0, 1 << 30, "terrain"));
        d.depth = r.Float(*t, "depth", d.depth, 0.5f, 40.0f, "terrain");
        d.shoreWidth = r.Float(*t, "shoreWidth", d.shoreWidth, 1.0f, 100.0f, "terrain");
        d.hillHeight = r.Float(*t, "hillHeight", d.hillHeight, 0.0f, 200.0f, "terrain");
        d.shoreNoise = r.Float(*t, "shoreNoise", d.shoreNoise, 0.0f, 40.0f, "terrain");
        d.grass = r.Colour(*t, "grass", d.grass, "terrain");
    } else if (JsonHas(j, "terrain")) {
        r.Bad("file", "\"terrain\" must be an object");
    }
    if (const Json* w = JsonFind(j, "water"); w && w->is_object()) {
        d.waterLevel = r.Float(*w, "level", d.waterLevel, -100.0f, 100.0f, "water");
        d.waterCenter = r.Pair(*w, "center", d.waterCenter, "water");
        d.waterRadius = r.Pair(*w, "radius", d.waterRadius, "water");
        // Pair checks no range, so the half-axes are raised to at least 5 m here, without a
        // report: [3, 20] becomes [5, 20].
        d.waterRadius = {std::max(5.0f, d.waterRadius.x), std::max(5.0f, d.waterRadius.y)};
        d.riverHalfWidth = r.Float(*w, "halfWidth", d.riverHalfWidth, 4.0f, 500.0f, "water");
        d.meander = r.Float(*w, "meander", d.meander, 0.0f, 200.0f, "water");
        d.meanderLength = r.Float(*w, "meanderLength", d.meanderLength, 10.0f, 5000.0f, "water");
        d.water = r.Colour(*w, "color", d.water, "water");
    } else if (JsonHas(j, "water")) {
        r.Bad("file", "\"water\" must be an object");
    }
    if (const Json* s = JsonFind(j, "spawn"); s && s->is_object()) {
        d.spawn = r.Pair(*s, "position", d.spawn, "spawn");
        d.spawnHeading = r.Float(*s, "heading", d.spawnHeading, -360.0f, 360.0f, "spawn");
    }
    d.fish = r.FishList(j, "fish", "table");
    if (d.fish.empty()) r.Bad("table", "\"fish\" lists no fish: nothing will bite in the open water");
    r.EachObject(j, "zones", [&](const Json& z, const std::string& at) {
        FisheryZone zone;
        zone.position = r.Pair(z, "position", zone.position, at);
        zone.radius = r.Float(z, "radius", zone.radius, 0.5f, 500.0f, at);
        zone.fish = r.FishList(z, "fish", at);
        d.zones.push_back(std::move(zone));
    });
    r.EachObject(j, "snags", [&](const Json& s, const std::string& at) {
        FisherySnag snag;
        snag.position = r.Pair(s, "position", snag.position, at);
        snag.size = r.Triple(s, "size", snag.size, at);
        snag.heading = r.Float(s, "heading", snag.heading, -360.0f, 360.0f, at);
        d.snags.push_back(snag);
    });
    if (const Json* sc = JsonFind(j, "scenery"); sc && sc->is_object()) {
        d.reeds = r.Int(*sc, "reeds", d.reeds, 0, 2000, "scenery");
        d.trees = r.Int(*sc, "trees", d.trees, 0, 2000, "scenery");
        d.rocks = r.Int(*sc, "rocks", d.rocks, 0, 500, "scenery");
        d.grassTufts = r.Int(*sc, "grass", d.grassTufts, 0, 20000, "scenery");
        d.flowers = r.Int(*sc, "flowers", d.flowers, 0, 5000, "scenery");
        d.stones = r.Int(*sc, "stones", d.stones, 0, 5000, "scenery");
        d.shrubs = r.Int(*sc, "shrubs", d.shrubs, 0, 5000, "scenery");
        d.woods = r.Float(*sc, "woods", d.woods, 0.0f, 1.0f, "scenery");
        d.pines = r.Float(*sc, "pines", d.pines, 0.0f, 1.0f, "scenery");
        d.cliffs = r.Float(*sc, "cliffs", d.cliffs, 0.0f, 80.0f, "scenery");
        if (const Json* jt = JsonFind(*sc, "jetty"); jt && jt->is_boolean()) d.jetty = jt->get<bool>();
        d.paths = r.Paths(*sc, "paths", 1.6f, "scenery");
        d.boatLanes = r.Paths(*sc, "boatLanes", 8.0f, "scenery");
    }
    if (const Json* lm = JsonFind(j, "landmark"); lm && lm->is_object()) {
        static const char* kKinds[] = {"jetty", "boathouse", "mill", "lighthouse", "footbridge", "stone_bridge",
                                       "church", "windmill", "watchtower", "cabin", "trestle", "rock_arch"};
        const std::string kind = JsonText(*lm, "kind", "");
        if (std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds)) {
            d.landmark.kind = kind;
        } else {
            std::string known;
            for (const char* k : kKinds) known += std::string(known.empty() ? "" : ", ") + k;
            // The kind stays as it was, empty in a fresh description, which means no landmark. A
            // missing kind arrives as an empty string and is reported here too.
            r.Bad("landmark", "\"kind\" \"" + kind + "\" is not one of " + known + "; none is built");
        }
        d.landmark.position = r.Pair(*lm, "position", d.landmark.position, "landmark");
        d.landmark.heading = r.Float(*lm, "heading", d.landmark.heading, -360.0f, 360.0f, "landmark");
        d.landmark.scale = r.Float(*lm, "scale", d.landmark.scale, 0.2f, 5.0f, "landmark");
        d.landmark.length = r.Float(*lm, "length", d.landmark.length, 0.0f, 400.0f, "landmark");
    } else if (JsonHas(j, "landmark")) {
        r.Bad("file", "\"landmark\" must be an object");
    }
    if (const Json* c = JsonFind(j, "camera"); c && c->is_object()) {
        d.camera.fieldOfView = r.Float(*c, "fieldOfView", d.camera.fieldOfView, 35.0f, 80.0f, "camera");
        d.camera.eyeHeight = r.Float(*c, "eyeHeight", d.camera.eyeHeight, 1.3f, 2.2f, "camera");
        d.camera.pitch = r.Float(*c, "pitch", d.camera.pitch, 0.0f, 30.0f, "camera");
    } else if (JsonHas(j, "camera")) {
        r.Bad("file", "\"camera\" must be an object");
    }
    return true;
}

bool LoadFisheryDesc(const std::string& path, FisheryDesc& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string name = std::filesystem::path(path).filename().string();
    if (!in) {
        out.problems.push_back(name + ": cannot be read (" + path + "); check the content folder");
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseFisheryDesc(ss.str(), name, out);
}

// Returns the descriptions that parse and name a scene and drops the others. Problems from both
// sorts of file are copied to `problems` when it is given, and a returned description keeps its
// own list as well.
std::vector<FisheryDesc> LoadAllFisheries(const std::string& folder, std::vector<std::string>* problems) {
    std::vector<std::string> files;
    std::error_code ec;
    // Given an error code, the iterator does not throw for a missing folder: it starts at its end,
    // the loop does nothing and the error is reported below.
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    if (ec && problems) problems->push_back("fishery folder " + folder + " cannot be listed: " + ec.message());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::vector<FisheryDesc> out;
    for (auto& f : files) {
        FisheryDesc d;
        const bool ok = LoadFisheryDesc(f, d);
        if (problems) problems->insert(problems->end(), d.problems.begin(), d.problems.end());
        if (ok && !d.scene.empty()) out.push_back(std::move(d));
    }
    return out;
}

}  // namespace rw
