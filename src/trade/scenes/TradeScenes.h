#pragma once
// The shop ("EquipmentAndShop") and the fish market ("Fishmarket"), built
// in code: a 3D stage under a camera and a light, and the interface over
// it. Register adds the two scenes, their list-button templates and every
// tackle item's shop model.

namespace rw {

class World;
class GameManager;

namespace TradeScenes {
inline constexpr const char* kShopScene = "EquipmentAndShop";
inline constexpr const char* kMarketScene = "Fishmarket";

void Register(World& world, const GameManager& catalogue);
// The scenes themselves (the kept objects must exist).
void BuildShop(World& world);
void BuildMarket(World& world);
}  // namespace TradeScenes

}  // namespace rw
