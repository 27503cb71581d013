#pragma once
// Pictures for the catalogue's "Icon" names, drawn by code: each item and
// fish is modelled as its category's MeshBuilder model (the fish with the
// same look as the hooked fish, floats with their tip colours, lines as
// spools of their colour...) and rendered on the CPU. Registered with the
// renderer once at start, so every screen that names an icon shows it and
// scene loads cost nothing.

#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Picture.h"

namespace rw {
class GameManager;
}

namespace rw::desktop {

class DesktopHost;
class GlRenderer;

struct IconModel {
    std::string icon;  // the name screens ask for
    MeshPtr mesh;
    Vec3 view{-0.6f, -0.45f, 0.65f};  // direction the picture looks along
};

// One model per distinct icon name of the catalogue (records without an
// icon name are skipped; the first record wins a shared name), plus the
// coin of the prize wheel.
std::vector<IconModel> CatalogueIconModels(const GameManager& catalogue);

// Renders the models, `size` px square, spread over up to `threads` threads
// (0: the machine's cores, at most 4).
std::map<std::string, PicturePtr> RenderIcons(const std::vector<IconModel>& models, int size = 128, int threads = 0);

// Loads the catalogue the game uses and registers its icons with the
// renderer in the host's set-up. Logs and carries on when the catalogue
// cannot be read (screens then show their plain shapes).
void InstallCatalogueIcons(DesktopHost& host);

}  // namespace rw::desktop
