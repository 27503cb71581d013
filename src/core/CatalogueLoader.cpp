// Reading the authored catalogue (content/catalogue.json) into the game
// manager. The file is designer data, so every problem is reported in a
// form a designer can act on: the file, the entry and what is wrong, e.g.
//   content/catalogue.json: game_baits[3].fishIdBaits[1]: fish id 40 is not in game_fish (0..21)
// A bad value keeps the record's default, a bad reference is dropped, and
// the entries the game cannot run without are put in as placeholders, so
// the game always starts.

#include <cfloat>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"

namespace rw {

namespace {

using json = nlohmann::json;

// Reads typed fields out of JSON objects and keeps a stack of the records being read. The stack
// gives each message its path and remembers which names were asked for, so End can report the
// rest. Each Begin that returns true needs one End; problems is held by reference and must outlive
// the reader.
class Reader {
public:
    Reader(std::string_view file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

    void Problem(const std::string& where, const std::string& what) {
        problems_.push_back(file_ + ": " + where + ": " + what);
    }

    // Field readers: an absent field keeps the default; a field of the
    // wrong type is reported and keeps the default.
    void Field(const json& j, const char* name, std::string& out) {
        const json* v = Take(j, name);
        if (!v) return;
        if (v->is_string()) out = v->get<std::string>();
        else Wrong(name, "a text");
    }
    // A float with no fraction counts as whole: 3.0 reads as 3, while 3.5 is refused. 3000000000
    // does not fit the 32-bit range, so it falls through to Wrong and the default stays.
    void Field(const json& j, const char* name, int& out) {
        const json* v = Take(j, name);
        if (!v) return;
        if (v->is_number_integer()) {
            auto n = v->get<long long>();
            if (n >= INT32_MIN && n <= INT32_MAX) { out = static_cast<int>(n); return; }
        } else if (v->is_number_float()) {
            double d = v->get<double>();
            // Range first: converting an out-of-range double is undefined.
            if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
                out = static_cast<int>(d);
                return;
            }
        }
        Wrong(name, "a whole number");
    }
    void Field(const json& j, const char* name, float& out) {
        const json* v = Take(j, name);
        if (!v) return;
        // Beyond float range a value would read as infinity.
        if (v->is_number() && std::fabs(v->get<double>()) <= double(FLT_MAX)) out = v->get<float>();
        else Wrong(name, "a number");
    }
    void Field(const json& j, const char* name, bool& out) {
        const json* v = Take(j, name);
        if (!v) return;
        if (v->is_boolean()) out = v->get<bool>();
        else Wrong(name, "true or false");
    }
    // Both numbers are checked before either is stored, so [1, "x"] leaves the whole default in
    // place instead of mixing it with the file's value.
    void Field(const json& j, const char* name, Vec2& out) {
        const json* v = Take(j, name);
        if (!v) return;
        auto fits = [](const json& n) { return n.is_number() && std::fabs(n.get<double>()) <= double(FLT_MAX); };
        if (v->is_array() && v->size() == 2 && fits((*v)[0]) && fits((*v)[1]))
            out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        else Wrong(name, "two numbers [x, y]");
    }
    // One value outside 0..1 refuses the whole colour. Three values get an alpha of 1, so [1, 0,
    // 0] is stored as 1, 0, 0, 1.
    void Field(const json& j, const char* name, Color& out) {
        const json* v = Take(j, name);
        if (!v) return;
        bool ok = v->is_array() && (v->size() == 3 || v->size() == 4);
        for (size_t i = 0; ok && i < v->size(); ++i)
            ok = (*v)[i].is_number() && (*v)[i].get<float>() >= 0.0f && (*v)[i].get<float>() <= 1.0f;
        if (!ok) { Wrong(name, "[r, g, b] or [r, g, b, a] with values 0..1"); return; }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
               v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
    }
    // The raw value of a field for readers of their own (arrays of records).
    const json* Raw(const json& j, const char* name) { return Take(j, name); }

    // Starts a record: it must be an object. Ends with every field it had
    // that nothing took reported (a misspelt field would silently keep its
    // default otherwise).
    bool Begin(const json& j, std::string where) {
        // Pushed before the type check so that the message already names this entry. On failure
        // the frame is popped here, so the caller must skip End or it would pop the parent's
        // frame.
        stack_.push_back({std::move(where), {}});
        if (!j.is_object()) {
            Problem(Where(), "is not an object {...}");
            stack_.pop_back();
            return false;
        }
        return true;
    }
    // Call it after the last Field or Raw on j, with the same j as Begin. A name is marked when it
    // is asked for, even if its value is of the wrong type, so a bad field is not reported a
    // second time as unknown.
    void End(const json& j) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!stack_.back().taken.count(it.key())) Problem(Where(), "unknown field \"" + it.key() + "\"");
        stack_.pop_back();
    }
    // Joins the open records into a path, with a dot between them unless a name starts with '['.
    // Three nested frames give game_quest[0].questLocations[1].Targets[2].
    std::string Where() const {
        std::string w;
        for (auto& f : stack_) {
            if (!w.empty() && f.name[0] != '[') w += '.';
            w += f.name;
        }
        return w;
    }
    // Needs an open record; with an empty stack the path would begin with a dot. The top-level
    // readers therefore pass their array name to Problem directly.
    std::string Where(const char* field) const { return Where() + "." + field; }

private:
    struct Frame {
        std::string name;
        std::set<std::string> taken;
    };
    // An explicit null in the file is found and goes on to the type checks, which report it; only
    // a missing field gives nullptr. The pointer aims into j, so it is good only while that JSON
    // tree stays unchanged.
    const json* Take(const json& j, const char* name) {
        if (!stack_.empty()) stack_.back().taken.insert(name);
        auto it = j.find(name);
        return it == j.end() ? nullptr : &*it;
    }
    void Wrong(const char* name, const char* expected) {
        Problem(Where(name), std::string("must be ") + expected + "; the default is kept");
    }

    std::string file_;
    std::vector<std::string>& problems_;
    std::vector<Frame> stack_;
};

// The shop tail every buyable record shares, with its checks.
template <class R>
void ShopTail(Reader& r, const json& j, R& rec) {
    r.Field(j, "Description", rec.Description);
    r.Field(j, "Price", rec.Price);
    r.Field(j, "Amount", rec.Amount);
    r.Field(j, "Language_key_name", rec.Language_key_name);
    r.Field(j, "Language_key_desc", rec.Language_key_desc);
    r.Field(j, "isDiscount", rec.isDiscount);
    // The checks look at the record, not the JSON, so a value from the file and a default pass
    // through the same test.
    if (rec.Price < 0) {
        r.Problem(r.Where("Price"), "is negative (" + std::to_string(rec.Price) + "); 0 is used");
        rec.Price = 0;
    }
    if (rec.Amount < 1) {
        r.Problem(r.Where("Amount"), "must be 1 or more (is " + std::to_string(rec.Amount) + "); 1 is used");
        rec.Amount = 1;
    }
}

// A value that must be above 0; `problem` says so and names the fallback.
void AboveZero(Reader& r, const char* field, float& v, float fallback, const char* problem) {
    // The test is on the stored float, so 0, negatives and a number too small for a float, such as
    // 1e-50, all get the fallback.
    if (v > 0.0f) return;
    r.Problem(r.Where(field), problem);
    v = fallback;
}

// A fish id that may also be -1; `none` says what -1 means for the field.
void FishIdOrNone(Reader& r, const char* field, int& id, int fishCount, const char* none) {
    // With 22 species the ids -1 to 21 pass, while 22 and -2 are reported and become -1.
    if (id >= -1 && id < fishCount) return;
    r.Problem(r.Where(field), "fish id " + std::to_string(id) + " is not in game_fish (0.." +
                                  std::to_string(fishCount - 1) + ") nor -1; -1 (" + none + ") is used");
    id = -1;
}

// Reads the list of records `name` inside a record with
// `read(reader, entryJson, record)`; a broken entry is left out.
template <class R, class F>
void ReadList(Reader& r, const json& j, const char* name, const char* expected, std::vector<R>& out, F&& read) {
    const json* list = r.Raw(j, name);
    // A missing list is allowed here and leaves out as it was, unlike in ReadArray, which reports
    // it.
    if (!list) return;
    if (!list->is_array()) {
        r.Problem(r.Where(name), std::string("must be ") + expected);
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        R rec;
        // Begin has already reported the entry and removed its frame. Skipping it closes the gap
        // in out: if entry 1 of 3 is broken, entry 2 lands at index 1, while messages keep the
        // index from the file.
        if (!r.Begin((*list)[i], std::string(name) + "[" + std::to_string(i) + "]")) continue;
        read(r, (*list)[i], rec);
        r.End((*list)[i]);
        out.push_back(std::move(rec));
    }
}

template <class R>
void Names(Reader& r, const json& j, R& rec) {
    r.Field(j, "Name", rec.Name);
    r.Field(j, "Icon", rec.Icon);
    r.Field(j, "ShopModel", rec.ShopModel);
}

// Read is overloaded by record type, so the shared lambdas in LoadCatalogueText reach the right
// one through the element type of each vector. Every overload runs between Begin and End, which
// r.Where needs.
void Read(Reader& r, const json& j, GameManager::GameFish& f) {
    r.Field(j, "Name", f.Name);
    r.Field(j, "Icon", f.Icon);
    r.Field(j, "Model", f.Model);
    r.Field(j, "ShopModel", f.ShopModel);
    r.Field(j, "Weight", f.Weight);
    r.Field(j, "Reccord", f.Reccord);
    r.Field(j, "KgSellValue", f.KgSellValue);
    r.Field(j, "Description", f.Description);
    r.Field(j, "Language_key_name", f.Language_key_name);
    r.Field(j, "Language_key_desc", f.Language_key_desc);
    // The largest weight is put right first because the next check compares the smallest with it:
    // [0.5, 0] becomes [0.5, 1] and passes that check.
    if (!(f.Weight.y > 0.0f)) {
        r.Problem(r.Where("Weight"), "the largest weight (second number) must be above 0; 1 kg is used");
        f.Weight.y = 1.0f;
    }
    if (f.Weight.x < 0.0f || f.Weight.x > f.Weight.y)
        r.Problem(r.Where("Weight"), "the smallest weight must lie between 0 and the largest");
    if (f.KgSellValue < 0.0f) {
        r.Problem(r.Where("KgSellValue"), "is negative; the default 10 is used");
        f.KgSellValue = 10.0f;
    }
}

void Read(Reader& r, const json& j, GameManager::GameItemRod& x) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    r.Field(j, "range_cast", x.range_cast);
    r.Field(j, "Tenson", x.Tenson);
    ShopTail(r, j, x);
    AboveZero(r, "range_cast", x.range_cast, 10.0f, "must be above 0 m; 10 is used");
}

void Read(Reader& r, const json& j, GameManager::GameItemReel& x) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    r.Field(j, "Retrieve", x.Retrieve);
    r.Field(j, "Drag", x.Drag);
    ShopTail(r, j, x);
    AboveZero(r, "Retrieve", x.Retrieve, 1.0f, "must be above 0 (1 is the starter reel's); 1 is used");
    AboveZero(r, "Drag", x.Drag, 1.0f, "must be above 0 (1 is the starter reel's); 1 is used");
}

void Read(Reader& r, const json& j, GameManager::GameItemFloat& x) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    ShopTail(r, j, x);
}

void Read(Reader& r, const json& j, GameManager::GameItemLines& x) {
    Names(r, j, x);
    r.Field(j, "Material_line", x.Material_line);
    r.Field(j, "Tenson", x.Tenson);
    r.Field(j, "Lenght", x.Lenght);
    ShopTail(r, j, x);
    AboveZero(r, "Tenson", x.Tenson, 0.1f, "must be above 0; 0.1 is used");
}

void Read(Reader& r, const json& j, GameManager::GameItemHook& x) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    r.Field(j, "size", x.size);
    ShopTail(r, j, x);
    if (x.size < 1) {
        r.Problem(r.Where("size"), "must be 1 or more; 12 is used");
        x.size = 12;
    }
}

void Read(Reader& r, const json& j, GameManager::GameItemBaits& x, int fishCount) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    r.Field(j, "isSpinningMethod", x.isSpinningMethod);
    r.Field(j, "weight_factor", x.weight_factor);
    ShopTail(r, j, x);
    AboveZero(r, "weight_factor", x.weight_factor, 1.0f, "must be above 0; 1 is used");
    // ReadList cannot serve here: an entry may be a bare id such as 4 as well as {"id": 4}, and
    // Begin refuses what is not an object.
    const json* ids = r.Raw(j, "fishIdBaits");
    if (!ids) return;
    if (!ids->is_array()) {
        r.Problem(r.Where("fishIdBaits"), "must be a list of fish ids");
        return;
    }
    for (size_t i = 0; i < ids->size(); ++i) {
        const json& e = (*ids)[i];
        std::string where = r.Where("fishIdBaits") + "[" + std::to_string(i) + "]";
        const json* idv = &e;
        if (e.is_object()) {
            auto it = e.find("id");
            idv = it == e.end() ? nullptr : &*it;
            // The expected size is 1 with an id and 0 without. {"id": 4, "x": 1} is reported but
            // its id is still used; {} passes here and is dropped by the next check.
            if (e.size() != (idv ? 1u : 0u)) r.Problem(where, "an entry holds only \"id\"");
        }
        if (!idv || !idv->is_number_integer()) {
            r.Problem(where, "must be a fish id (a whole number); dropped");
            continue;
        }
        // Kept in 64 bits until the range is checked: cast to int first, 4294967296 would turn
        // into 0 and look like a valid fish.
        long long id = idv->get<long long>();
        if (id < 0 || id >= fishCount) {
            r.Problem(where, "fish id " + std::to_string(id) + " is not in game_fish (0.." +
                                 std::to_string(fishCount - 1) + "); dropped");
            continue;
        }
        x.fishIdBaits.push_back({static_cast<int>(id)});
    }
}

void Read(Reader& r, const json& j, GameManager::GameItemSonars& x) {
    Names(r, j, x);
    r.Field(j, "Model", x.Model);
    r.Field(j, "Range", x.Range);
    r.Field(j, "MaxMarks", x.MaxMarks);
    if (x.MaxMarks < 1) {
        r.Problem(r.Where("MaxMarks"), "must be 1 or more (is " + std::to_string(x.MaxMarks) + "); 3 is used");
        x.MaxMarks = 3;
    }
    r.Field(j, "ShowFishName", x.ShowFishName);
    ShopTail(r, j, x);
}

void Read(Reader& r, const json& j, GameManager::GameItemGroundbaits& x, int fishCount) {
    Names(r, j, x);
    r.Field(j, "fishIdGroundbaits", x.fishIdGroundbaits);
    r.Field(j, "fishWeightFactor", x.fishWeightFactor);
    r.Field(j, "timeLifie", x.timeLifie);
    r.Field(j, "color_groundbait", x.color_groundbait);
    ShopTail(r, j, x);
    FishIdOrNone(r, "fishIdGroundbaits", x.fishIdGroundbaits, fishCount, "no fish");
    AboveZero(r, "timeLifie", x.timeLifie, 60.0f, "must be above 0 s; 60 is used");
}

void Read(Reader& r, const json& j, GameManager::GameItemNets& x) {
    Names(r, j, x);
    r.Field(j, "Volume", x.Volume);
    ShopTail(r, j, x);
    // No fallback is stored: a Volume of 0 is reported and kept.
    if (!(x.Volume > 0.0f)) r.Problem(r.Where("Volume"), "must be above 0 kg: the keepnet holds nothing");
}

void Read(Reader& r, const json& j, GameManager::GameItemCatapult& x) {
    Names(r, j, x);
    r.Field(j, "Range", x.Range);
    ShopTail(r, j, x);
}

void Read(Reader& r, const json& j, GameManager::QuestsTargets& t, int fishCount) {
    r.Field(j, "FishIdTarget", t.FishIdTarget);
    r.Field(j, "FishWeightTarget", t.FishWeightTarget);
    r.Field(j, "FishTotalWeightTarget", t.FishTotalWeightTarget);
    r.Field(j, "FishTotalTarget", t.FishTotalTarget);
    r.Field(j, "TimeTarget", t.TimeTarget);
    FishIdOrNone(r, "FishIdTarget", t.FishIdTarget, fishCount, "any fish");
    if (t.TimeTarget < 1) {
        r.Problem(r.Where("TimeTarget"), "must be 1 minute or more; 20 is used");
        t.TimeTarget = 20;
    }
    // A negative number stands for a condition that is not set, so one value of 0 or more among
    // the three is enough. The target stays in the list either way.
    if (t.FishWeightTarget < 0 && t.FishTotalWeightTarget < 0 && t.FishTotalTarget < 0)
        r.Problem(r.Where(), "has no condition: set FishWeightTarget, FishTotalWeightTarget or FishTotalTarget");
}

void Read(Reader& r, const json& j, GameManager::QuestsLocation& l, int fishCount, int fisheryCount) {
    r.Field(j, "locationID", l.locationID);
    r.Field(j, "LocationImage", l.LocationImage);
    r.Field(j, "Namelocation", l.Namelocation);
    r.Field(j, "SceneName", l.SceneName);
    r.Field(j, "Language_key_desc", l.Language_key_desc);
    // fisheryCount is the length of LicencesPrize, so with 5 permit prices the ids 0 to 4 pass. An
    // id outside is reported but left unchanged.
    if (l.locationID < 0 || l.locationID >= fisheryCount)
        r.Problem(r.Where("locationID"), "fishery id " + std::to_string(l.locationID) +
                                             " is not in LicencesPrize (0.." + std::to_string(fisheryCount - 1) + ")");
    if (l.SceneName.empty()) r.Problem(r.Where("SceneName"), "is missing: the location cannot be played");
    ReadList(r, j, "Targets", "a list of targets", l.Targets,
             [fishCount](Reader& rd, const json& e, GameManager::QuestsTargets& t) { Read(rd, e, t, fishCount); });
}

void Read(Reader& r, const json& j, GameManager::GameQuest& q, int fishCount, int fisheryCount) {
    r.Field(j, "CountryName", q.CountryName);
    r.Field(j, "Language_key_name", q.Language_key_name);
    r.Field(j, "country_zoom", q.country_zoom);
    r.Field(j, "camera_zoom", q.camera_zoom);
    r.Field(j, "camera_rotation", q.camera_rotation);
    ReadList(r, j, "questLocations", "a list of locations", q.questLocations,
             [fishCount, fisheryCount](Reader& rd, const json& e, GameManager::QuestsLocation& l) {
                 Read(rd, e, l, fishCount, fisheryCount);
                 l.Targets.shrink_to_fit();
             });
}

// Reads the top-level array `name` with `read(reader, entryJson, record)`.
template <class R, class F>
void ReadArray(Reader& r, const json& root, const char* name, std::vector<R>& out, F&& read) {
    // Cleared before the checks, so a second load replaces the records, and a missing or malformed
    // array leaves the list empty for Require to see.
    out.clear();
    auto it = root.find(name);
    if (it == root.end()) {
        r.Problem(name, "is missing");
        return;
    }
    if (!it->is_array()) {
        r.Problem(name, "must be a list [...]");
        return;
    }
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        R rec;
        const json& e = (*it)[i];
        if (r.Begin(e, std::string(name) + "[" + std::to_string(i) + "]")) {
            read(r, e, rec);
            r.End(e);
        }
        // A broken entry still takes its place so the ids after it keep their meaning.
        out.push_back(std::move(rec));
    }
}

template <class R>
void Require(Reader& r, std::vector<R>& v, const char* name, const char* why) {
    // A list with one broken entry is not empty, since ReadArray kept a default record for it, so
    // no placeholder is added. A missing array gets two messages, one from ReadArray and one from
    // here.
    if (!v.empty()) return;
    r.Problem(name, std::string("is empty: ") + why + " is required; a placeholder is used");
    R rec;
    rec.Name = "placeholder";
    v.push_back(rec);
}

}  // namespace

// Reads the whole file into memory and passes it on as text. An empty file opens well and is then
// reported as invalid JSON by LoadCatalogueText.
bool GameManager::LoadCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // LoadCatalogueText clears catalogueProblems_ and reports its own lines, so it has to run
        // first. The cause is then put at the front, and only that line is still to be reported.
        LoadCatalogueText("{}", path);  // placeholders, so the game still runs
        catalogueProblems_.insert(catalogueProblems_.begin(),
                                  path + ": cannot be read (missing or no permission); the game runs on placeholders");
        Report(catalogueProblems_.front());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadCatalogueText(ss.str(), path);
}

// Reads in order of dependence: permit prices give the fishery count, fish give the fish count,
// and baits, groundbaits and quests are checked against them. True means no problem at all; after
// false the records are filled in all the same.
bool GameManager::LoadCatalogueText(std::string_view text, std::string_view fileName) {
    catalogueProblems_.clear();
    Reader r(fileName, catalogueProblems_);
    // With exceptions off, broken text gives a discarded value instead of a throw. Putting an
    // empty object in its place lets the rest run as usual, with every array missing.
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        r.Problem("whole file", "is not valid JSON; the game runs on placeholders");
        root = json::object();
    } else if (!root.is_object()) {
        r.Problem("whole file", "must be an object {\"game_fish\": [...], ...}; the game runs on placeholders");
        root = json::object();
    }

    // The top level has no frame on the reader's stack, so End cannot find misspelt names here. A
    // new top-level array must be added to this set as well, or a correct file is reported and the
    // load returns false.
    std::set<std::string> known{"CoinsIcon", "whell_fortune_prefab", "gameSounds", "game_fish", "game_rods",
                                "game_reels", "game_lines", "game_hooks", "game_floats", "game_baits", "game_boats",
                                "game_sonars", "game_groundbaits", "game_nets", "game_catapult", "game_quest",
                                "LicencesPrize"};
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!known.count(it.key())) r.Problem(it.key(), "is not a catalogue array (misspelt?)");

    if (auto it = root.find("CoinsIcon"); it != root.end() && it->is_string()) CoinsIcon = it->get<std::string>();
    if (auto it = root.find("whell_fortune_prefab"); it != root.end() && it->is_string())
        whell_fortune_prefab = it->get<std::string>();
    if (auto it = root.find("gameSounds"); it != root.end()) {
        if (it->is_array() && it->size() == 3 && (*it)[0].is_string() && (*it)[1].is_string() && (*it)[2].is_string())
            gameSounds = {(*it)[0].get<std::string>(), (*it)[1].get<std::string>(), (*it)[2].get<std::string>()};
        else r.Problem("gameSounds", "must be three clip names (coins added, boat hits shore, coins subtracted)");
    }

    // Permit prices first: quest locations are checked against them.
    LicencesPrize.clear();
    if (auto it = root.find("LicencesPrize"); it == root.end()) {
        r.Problem("LicencesPrize", "is missing");
    } else if (!it->is_array()) {
        r.Problem("LicencesPrize", "must be a list of coin prices");
    } else {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            // The type is tested first because get on a text would throw. Unlike Field, this
            // refuses 5.0, since only values stored as integers pass. The limit keeps the cast to
            // int from overflowing.
            if (p.is_number_integer() && p.get<long long>() >= 0 && p.get<long long>() <= INT32_MAX) {
                LicencesPrize.push_back(static_cast<int>(p.get<long long>()));
            } else {
                r.Problem("LicencesPrize[" + std::to_string(i) + "]", "must be a whole number of coins, 0 or more; 0 is used");
                // The 0 holds the place, because a price's position is its fishery id and the
                // later ones would otherwise shift down.
                LicencesPrize.push_back(0);
            }
        }
    }
    // A missing or malformed LicencesPrize is empty at this point and gets a second message here.
    // Padding brings the list up to kFisheryCount; a longer one is kept whole, so its extra ids
    // still count as valid for quest locations.
    if (LicencesPrize.size() < static_cast<size_t>(PlayerData::kFisheryCount)) {
        r.Problem("LicencesPrize", "has " + std::to_string(LicencesPrize.size()) + " prices; the profile keeps " +
                                       std::to_string(PlayerData::kFisheryCount) +
                                       " fishery permits, so the missing ones are free");
        LicencesPrize.resize(PlayerData::kFisheryCount, 0);
    } else if (LicencesPrize.size() > static_cast<size_t>(PlayerData::kFisheryCount)) {
        r.Problem("LicencesPrize", "has " + std::to_string(LicencesPrize.size()) + " prices; the profile keeps only " +
                                       std::to_string(PlayerData::kFisheryCount) +
                                       " fishery permits, so the extra fisheries can never be unlocked");
    }

    ReadArray(r, root, "game_fish", game_fish, [](Reader& rd, const json& j, GameFish& x) { Read(rd, j, x); });
    Require(r, game_fish, "game_fish", "at least one species");
    // Counted after Require, so it is at least 1 and the messages show a real range. With only the
    // placeholder, 0 is the one valid id.
    const int fishCount = static_cast<int>(game_fish.size());
    const int fisheryCount = static_cast<int>(LicencesPrize.size());

    auto plain = [](Reader& rd, const json& j, auto& x) { Read(rd, j, x); };
    auto withFish = [fishCount](Reader& rd, const json& j, auto& x) { Read(rd, j, x, fishCount); };
    ReadArray(r, root, "game_rods", game_rods, plain);
    ReadArray(r, root, "game_reels", game_reels, plain);
    ReadArray(r, root, "game_lines", game_lines, plain);
    ReadArray(r, root, "game_hooks", game_hooks, plain);
    ReadArray(r, root, "game_floats", game_floats, plain);
    ReadArray(r, root, "game_baits", game_baits, withFish);
    ReadArray(r, root, "game_boats", game_boats, plain);
    ReadArray(r, root, "game_sonars", game_sonars, plain);
    ReadArray(r, root, "game_groundbaits", game_groundbaits, withFish);
    ReadArray(r, root, "game_nets", game_nets, plain);
    ReadArray(r, root, "game_catapult", game_catapult, plain);
    ReadArray(r, root, "game_quest", game_quest, [fishCount, fisheryCount](Reader& rd, const json& j, GameQuest& x) {
        Read(rd, j, x, fishCount, fisheryCount);
    });

    // Boats, sonars, groundbaits, catapults and quests may be empty and get no placeholder. A
    // placeholder has not passed through Read, so apart from its name it holds the record's
    // defaults.
    Require(r, game_rods, "game_rods", "the starter rod (index 0)");
    Require(r, game_reels, "game_reels", "the starter reel (index 0)");
    Require(r, game_lines, "game_lines", "the starter line (index 0)");
    Require(r, game_hooks, "game_hooks", "the starter hook (index 0)");
    Require(r, game_floats, "game_floats", "the starter float (index 0)");
    Require(r, game_baits, "game_baits", "the starter bait (index 0)");
    Require(r, game_nets, "game_nets", "the default keepnet (index 0)");

    // Reported in the order found, after everything is read. The lines also stay in
    // catalogueProblems_, where LoadCatalogue adds its own.
    for (auto& line : catalogueProblems_) Report(line);
    return catalogueProblems_.empty();
}

}  // namespace rw
