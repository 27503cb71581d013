#pragma once
// The panel at the end of a quest run: back to the map, or the next target
// (the same one again after a time-out). On success it hides the next
// button when the location has nothing left to play.

#include <vector>

#include "platform/Component.h"

namespace rw {

class Text;

class QuestPanelDone : public Component {
public:
    bool SuccessDoneType = true;         // false on the time-out panel
    int country_id = 0;                  // set when made
    int location_id = 0;
    GameObject* NextTargetButton = nullptr;
    Text* messageText = nullptr;         // the panel's headline (optional)
    Text* levelText = nullptr;           // "Level 4": where the success has brought the player (optional); hidden on a time-out
    Text* permitText = nullptr;          // "Permit granted: ..." (optional); hidden when none was
    std::vector<int> permitsGranted;     // fisheries (location ids) whose permits this target earned

    void BackToMapButton();
    void NextQuestButton();

    // What completing a target of (country, location) earns besides the
    // level: with every target of the location reached, the map reward
    // becomes due (kept in the profile until paid) and fishing permits
    // are granted: the country's second fishery after its first location,
    // the next country's first fishery after the whole country. Returns
    // whether the location is complete; `granted` gets the permits that are
    // new to the player. Call inside the run's write.
    static bool GrantLocationRewards(int country_id, int location_id, std::vector<int>* granted = nullptr);

    void Start() override;
};

}  // namespace rw
