#pragma once
// The tutorial scene: the first fishery's bank with the angler a few steps
// back from the water, a marker on the bank to walk to, the two spots on
// the water to cast to, an instruction panel per chapter, the skip button,
// the loading cover, the pointing hand and the tutorial controller.

namespace rw {

class World;
class SoundBank;
class TutorialManager;
struct FisheryDesc;

TutorialManager& BuildTutorialScene(World& world, const FisheryDesc& fishery, const SoundBank* sounds = nullptr);

}  // namespace rw
