#pragma once
// The quest map scene, "QuestScene": the lit globe in space with the six
// quest countries' buttons down the left, the location pointers over the
// globe, the location panel on the right, the balance on top and the way
// back to the menu. Drags on the globe turn it; a tap on a quest country
// chooses it like its button.

namespace rw {

class World;

void RegisterQuestMapTemplates(World& world);
void BuildQuestMapScene(World& world);

}  // namespace rw
