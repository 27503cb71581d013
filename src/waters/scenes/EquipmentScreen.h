#pragma once
// The equipment screen of a fishery, built onto its fishing screen: the
// side panels of category buttons, the item list along the bottom, the
// information panel with the draggable icon and the "Fit" button, the
// point in front of the camera where float and bait are shown, and the
// panel to leave a boat that has touched the shore.

namespace rw {

class World;
class FishingScript;
class ActiveEqupment;
class PlayerEquipment;
struct FishingScreen;

PlayerEquipment& BuildEquipmentScreen(World& world, FishingScreen& screen, FishingScript& angler, ActiveEqupment& tackle);

}  // namespace rw
