#pragma once
// The quest map scene, "QuestScene": the lit globe in space with the six
// quest countries' buttons down the left, the location pointers over the
// globe, the location panel on the right, the balance on top and the way
// back to the menu. Drags on the globe turn it; a tap on a quest country
// chooses it like its button.

#include <vector>

namespace rw {

class World;
struct FisheryDesc;

void RegisterQuestMapTemplates(World& world);
// `fisheries`: painted into the location panel's picture of each fishery.
void BuildQuestMapScene(World& world, const std::vector<FisheryDesc>& fisheries = {});

}  // namespace rw
