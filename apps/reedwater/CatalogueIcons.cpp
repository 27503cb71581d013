/*
 * Builds a small mesh for each catalogue item and fish, renders the meshes to pictures on the CPU,
 * and hands the pictures to the renderer by icon name. CatalogueIconModels walks the catalogue and
 * fills a list of models, RenderIcons shares that list out among threads, and
 * InstallCatalogueIcons chains the two in a set-up step of the host. The shape and colours come
 * mainly from words found in the icon, model or material names, so renaming a catalogue entry can
 * change its picture. The mesh helpers build new meshes and leave the ones passed in unchanged.
 */
#include "reedwater/CatalogueIcons.h"

#include "platform/InterfacePictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "core/GameManager.h"
#include "platform/Mat4.h"
#include "platform/MeshBuilder.h"
#include "platform/World.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/GlRenderer.h"
#include "waters/scenes/ModelTemplates.h"

namespace rw::desktop {
namespace {

using namespace MeshBuilder;

// A case-sensitive substring test. Callers that chain it must ask for the more specific word
// first, because "bloodworm" also contains "worm".
bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A small varied set of one piece (maggots, sweetcorn, boilies...).
MeshPtr Several(const MeshPtr& one, int count, float spacing) {
    // The copies are merged into one new mesh, so the icon still has a single mesh to render.
    auto m = std::make_shared<Mesh>();
    static const Vec3 at[] = {{0, 0, 0}, {1, 0.1f, 0.6f}, {-0.8f, 0.05f, 0.9f}, {0.3f, 0.6f, -0.8f}};
    static const float turn[] = {0, 70, -40, 120};
    // The offset and turn tables hold four entries, hence the cap at four copies. Offsets scale
    // with spacing: at 0.012 the second copy sits at (0.012, 0.0012, 0.0072), turned by 70 degrees
    // and tilted by 20.
    for (int i = 0; i < std::min(count, 4); ++i)
        m->Append(*one, Mat4::TRS(at[i] * spacing, Quat::Euler(0, turn[i], 20.0f * static_cast<float>(i)), Vec3::One()));
    m->RecalculateBounds();
    return m;
}

// Stretches a piece along its own axes by appending it to a fresh mesh; the bait shapes use it to
// turn spheres into grains, grubs and shells.
MeshPtr Scaled(const MeshPtr& one, Vec3 scale) {
    auto m = std::make_shared<Mesh>();
    m->Append(*one, Mat4::TRS({}, Quat::Identity(), scale));
    m->RecalculateBounds();
    return m;
}

MeshPtr Worm(Color c, float thickness) {
    std::vector<Vec3> pts;
    // Seventeen points run along x from -0.06 to 0.06 while z follows a sine. The angle goes from
    // 0 to 9 radians, about 1.4 waves, which gives the body its wriggle.
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        pts.push_back({(t - 0.5f) * 0.12f, 0, std::sin(t * 9.0f) * 0.018f});
    }
    return Tube(pts, thickness, 6, c);
}

// Long, thin rods do not read at icon size: a shortened, thicker one,
// lying across the picture.
MeshPtr RodPicture(Color blank) {
    auto m = std::make_shared<Mesh>();
    const Quat lie = Quat::Euler(0, 0, 32);
    // The length runs along x, so scaling only y and z by 2.2 thickens the handle without making
    // it longer.
    m->Append(*RodHandle(0.45f), Mat4::TRS({}, lie, {1, 2.2f, 2.2f}));
    // Each section starts where the last one ended, in place and in radius: x goes 0.42, 0.87,
    // 1.32 and the starting radius 0.03, 0.021, 0.0147, so the blank tapers without steps.
    float x = 0.42f, r = 0.03f;
    for (int i = 0; i < 3; ++i) {
        const float len = 0.45f, r1 = r * 0.7f;
        // The offset is turned by the same tilt as the section itself; without that the sections
        // would be tilted but strung out along the horizontal.
        m->Append(*RodSection(len, r, r1, blank, true), Mat4::TRS(lie * Vec3{x, 0, 0}, lie, Vec3::One()));
        x += len;
        r = r1;
    }
    m->RecalculateBounds();
    return m;
}

// The first match wins, so "braid_yellow" has to come before "braid". A material with none of
// these words gets the pale blue at the end.
Color LineColour(const std::string& material) {
    if (Has(material, "braid_yellow")) return {0.95f, 0.85f, 0.2f, 1};
    if (Has(material, "braid")) return {0.2f, 0.55f, 0.25f, 1};
    if (Has(material, "fluoro")) return {0.95f, 0.55f, 0.7f, 1};
    if (Has(material, "green")) return {0.35f, 0.7f, 0.4f, 1};
    if (Has(material, "brown")) return {0.55f, 0.4f, 0.25f, 1};
    return {0.65f, 0.85f, 0.95f, 1};
}

// Chooses the model from words in the icon name, with lures and natural baits in separate chains.
// Every path returns a mesh: an unknown lure becomes a plain wobbler and an unknown bait a ball of
// paste.
MeshPtr BaitPicture(const GameManager::GameItemBaits& b) {
    const std::string& n = b.Icon;
    if (b.isSpinningMethod) {
        if (Has(n, "spinner")) return Spinner(0.08f);
        // Must stay ahead of the "spoon" test, which would also match this name and lose the
        // smaller size and copper colour.
        if (Has(n, "trout_spoon")) return Spoon(0.06f, {0.85f, 0.5f, 0.3f, 1});
        if (Has(n, "spoon")) return Spoon(0.075f);
        if (Has(n, "shad")) return Wobbler(0.08f, {0.85f, 0.88f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1});
        if (Has(n, "twister")) return Wobbler(0.07f, {0.75f, 0.95f, 0.2f, 1}, {0.9f, 1.0f, 0.5f, 1});
        if (Has(n, "jerk")) return Wobbler(0.1f, {0.15f, 0.2f, 0.25f, 1}, {0.9f, 0.9f, 0.85f, 1});
        if (Has(n, "popper")) return Wobbler(0.06f, {0.95f, 0.3f, 0.15f, 1}, {0.98f, 0.95f, 0.9f, 1});
        return Wobbler(0.09f);
    }
    if (Has(n, "bread")) return Box({0.06f, 0.02f, 0.06f}, {0.96f, 0.92f, 0.80f, 1});
    // The two named worms come before the general "worm" test, since both names contain that word.
    if (Has(n, "bloodworm")) return Several(Worm({0.75f, 0.1f, 0.1f, 1}, 0.003f), 3, 0.02f);
    if (Has(n, "lobworm")) return Worm({0.55f, 0.3f, 0.3f, 1}, 0.008f);
    if (Has(n, "worm")) return Worm({0.8f, 0.45f, 0.45f, 1}, 0.006f);
    if (Has(n, "maggot")) return Several(Scaled(Sphere(0.006f, 5, 8, {0.95f, 0.92f, 0.8f, 1}), {1, 1, 2.2f}), 4, 0.012f);
    if (Has(n, "caster")) return Several(Scaled(Sphere(0.006f, 5, 8, {0.7f, 0.4f, 0.2f, 1}), {1, 1, 2.0f}), 4, 0.012f);
    if (Has(n, "caddis")) return Several(Scaled(Sphere(0.006f, 5, 8, {0.5f, 0.45f, 0.3f, 1}), {1, 1, 2.6f}), 3, 0.014f);
    if (Has(n, "corn")) return Several(Sphere(0.007f, 6, 8, {0.98f, 0.85f, 0.15f, 1}), 4, 0.012f);
    if (Has(n, "barley")) return Several(Scaled(Sphere(0.005f, 5, 8, {0.92f, 0.88f, 0.72f, 1}), {1, 0.8f, 1.6f}), 4, 0.01f);
    if (Has(n, "hemp")) return Several(Sphere(0.004f, 6, 10, {0.62f, 0.55f, 0.40f, 1}), 4, 0.007f);
    if (Has(n, "boilie")) return Several(Sphere(0.012f, 8, 12, Has(n, "strawberry") ? Color{0.9f, 0.2f, 0.3f, 1} : Color{0.55f, 0.4f, 0.25f, 1}), 2, 0.02f);
    if (Has(n, "pellet")) return Several(Cylinder(0.006f, 0.01f, 8, {0.45f, 0.3f, 0.2f, 1}), 4, 0.012f);
    if (Has(n, "clover")) return GrassTuft(0.05f, 7);
    if (Has(n, "mussel")) return Scaled(Sphere(0.02f, 6, 10, {0.15f, 0.18f, 0.3f, 1}), {1.6f, 0.5f, 1});
    if (Has(n, "squid")) return Cone(0.01f, 0.05f, 10, {0.95f, 0.85f, 0.85f, 1});
    // Both names share one fish model, with just the back and side colours replaced in the default
    // look.
    if (Has(n, "deadbait") || Has(n, "minnow")) {
        FishLook l;
        l.back = {0.3f, 0.38f, 0.36f, 1};
        l.side = {0.82f, 0.84f, 0.82f, 1};
        return Fish(l);
    }
    Color c{0.85f, 0.75f, 0.55f, 1};  // pastes and doughs
    // Only the colour changes here; the shape stays the same ball. A name with none of these words
    // keeps the colour set above.
    if (Has(n, "honey")) c = {0.9f, 0.7f, 0.25f, 1};
    else if (Has(n, "semolina")) c = {0.95f, 0.9f, 0.7f, 1};
    else if (Has(n, "cheese")) c = {0.98f, 0.85f, 0.35f, 1};
    else if (Has(n, "trout")) c = {0.95f, 0.5f, 0.3f, 1};
    return Sphere(0.015f, 8, 12, c);
}

// Tip colours as the floats on the water wear them.
const Color kFloatTips[] = {{1, 0.25f, 0.1f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}, {1, 0.4f, 0.7f, 1}};

}  // namespace

std::vector<IconModel> CatalogueIconModels(const GameManager& cat) {
    std::vector<IconModel> out;
    std::set<std::string> seen;
    // The tests run in this order on purpose: a name is entered in the set only once it is known
    // to be non-empty and to have a mesh, so a rejected record does not block a later one with the
    // same name.
    auto add = [&](const std::string& icon, MeshPtr mesh, Vec3 view = {-0.6f, -0.45f, 0.65f}) {
        if (icon.empty() || !mesh || !seen.insert(icon).second) return;
        out.push_back({icon, std::move(mesh), view});
    };
    const Vec3 side{1.0f, -0.25f, -0.15f};  // fish and boats broadside
    // The look follows the model name where there is one and falls back to the icon name.
    for (const auto& f : cat.game_fish) add(f.Icon, Fish(FishLookFor(f.Model.empty() ? f.Icon : f.Model)), side);
    for (const auto& r : cat.game_rods) {
        const std::string& m = r.Model.empty() ? r.Icon : r.Model;
        const Color blank = Has(m, "spin") ? Color{0.55f, 0.12f, 0.10f, 1}
                            : Has(m, "carp") || Has(m, "catfish") ? Color{0.10f, 0.22f, 0.12f, 1}
                                                                  : Color{0.12f, 0.14f, 0.18f, 1};
        add(r.Icon, RodPicture(blank), {0.05f, -0.3f, 1.0f});
    }
    for (size_t i = 0; i < cat.game_reels.size(); ++i) {
        const auto& r = cat.game_reels[i];
        // Gives neighbouring reels different tints in a cycle of four: k is 0, 1/3, 2/3, 1, so the
        // fourth reel's body is (0.3, 0.22, 0.4). The index counts records, including those whose
        // icon is skipped, so reordering reels changes their tints.
        const float k = static_cast<float>(i % 4) / 3.0f;
        const Color body = Has(r.Icon, "multiplier") ? Color{0.55f, 0.15f, 0.12f, 1} : Color{0.2f + 0.1f * k, 0.22f, 0.25f + 0.15f * k, 1};
        add(r.Icon, Reel(0.08f, body), {-0.8f, -0.35f, 0.5f});
    }
    for (const auto& l : cat.game_lines) add(l.Icon, LineSpool(0.05f, LineColour(l.Material_line)));
    for (const auto& h : cat.game_hooks) add(h.Icon, Hook(0.025f), {1.0f, -0.2f, 0.1f});
    for (size_t i = 0; i < cat.game_floats.size(); ++i) {
        const auto& f = cat.game_floats[i];
        // The tip colour depends on the record's place in the list, modulo the four colours, and
        // not on its name.
        add(f.Icon, Float(Has(f.Icon, "pike") ? 0.30f : 0.18f, kFloatTips[i % 4]), {-0.5f, -0.2f, 0.85f});
    }
    for (const auto& b : cat.game_baits) add(b.Icon, BaitPicture(b), b.isSpinningMethod ? side : Vec3{-0.6f, -0.45f, 0.65f});
    for (const auto& b : cat.game_boats) {
        // The hull is copied into a new mesh so that a motor and a console can be added to it,
        // each, both or neither, as the icon name says.
        auto m = std::make_shared<Mesh>();
        m->Append(*BoatHull(), Mat4::Identity());
        if (Has(b.Icon, "motor")) m->Append(*Motor(0.5f), Mat4::TRS({0, 0.3f, -1.75f}, Quat::Identity(), Vec3::One()));
        if (Has(b.Icon, "console")) m->Append(*Box({0.6f, 0.7f, 0.5f}, {0.85f, 0.85f, 0.82f, 1}), Mat4::TRS({0, 0.35f, 0.2f}, Quat::Identity(), Vec3::One()));
        m->RecalculateBounds();
        add(b.Icon, m, {1.0f, -0.9f, 0.35f});
    }
    for (const auto& s : cat.game_sonars) add(s.Icon, Sonar(Has(s.Icon, "pro") ? 0.18f : 0.15f));
    for (const auto& g : cat.game_groundbaits) {
        const Color c = g.color_groundbait;
        add(g.Icon, Has(g.Icon, "pellet") ? Several(Cylinder(0.012f, 0.02f, 8, c), 4, 0.03f) : Several(GroundbaitBall(0.05f, c), 2, 0.08f));
    }
    for (const auto& n : cat.game_nets) add(n.Icon, Keepnet(0.25f, Has(n.Icon, "small") ? 1.0f : Has(n.Icon, "giant") ? 2.2f : 1.5f));
    for (const auto& c : cat.game_catapult) add(c.Icon, Catapult(0.2f), {-0.3f, -0.3f, 0.9f});
    add(cat.CoinsIcon, Cylinder(0.5f, 0.1f, 32, {0.95f, 0.75f, 0.2f, 1}), {-0.2f, -0.8f, 0.55f});
    return out;
}

// Workers claim models through a shared counter, so a slow model holds up just the thread drawing
// it. The result vector has its full size beforehand and each index is claimed once, so the
// threads write to separate slots and need no lock.
std::map<std::string, PicturePtr> RenderIcons(const std::vector<IconModel>& models, int size, int threads) {
    std::vector<PicturePtr> pics(models.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The post-increment hands out the old value and advances the counter in one atomic step;
        // a thread stops once its claim is past the end.
        for (size_t i = next++; i < models.size(); i = next++) {
            pics[i] = RenderIcon(*models[i].mesh, size, size, models[i].view);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so the automatic choice is held
    // between 1 and 4.
    unsigned n = threads > 0 ? static_cast<unsigned>(threads) : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    // There are no more threads than models: with 2 models and 8 cores, 4 becomes 2. An empty list
    // still gives 1, which is the calling thread.
    n = std::min<unsigned>(n, static_cast<unsigned>(std::max<size_t>(models.size(), 1)));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    // The pictures may be read only after every worker has been joined.
    for (auto& t : pool) t.join();
    std::map<std::string, PicturePtr> out;
    for (size_t i = 0; i < models.size(); ++i) out[models[i].icon] = pics[i];
    return out;
}

void InstallCatalogueIcons(DesktopHost& host) {
    // Nothing is loaded here; the work happens when the host runs its set-up steps.
    host.AddSetup([](DesktopRun& run) {
        // Flags, weather and button icons, drawn by code.
        for (auto& [name, pic] : ui::InterfacePictures()) run.renderer.RegisterSprite(name, pic);
        // A catalogue of its own, needed just while the pictures are made. The interface pictures
        // are registered before it is read, so they are there even if reading fails.
        GameManager catalogue(GameManager::DefaultCataloguePath());
        if (!catalogue.LoadCatalogue(catalogue.cataloguePath)) {
            run.world.log().Warning("icons: the catalogue " + catalogue.cataloguePath + " could not be read; items show plain shapes");
            return;
        }
        for (auto& [name, pic] : RenderIcons(CatalogueIconModels(catalogue))) run.renderer.RegisterSprite(name, pic);
    });
}

}  // namespace rw::desktop
