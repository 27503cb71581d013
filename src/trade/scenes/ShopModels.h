#pragma once
// The shop stage's models: one template for every tackle record's
// ShopModel name, built from the game's low-poly shapes and sized to the
// stage (about a metre across, centred on its slot). Fish already have
// theirs (the hooked fish's look).

namespace rw {

class World;
class GameManager;

void RegisterShopModels(World& world, const GameManager& catalogue);

}  // namespace rw
