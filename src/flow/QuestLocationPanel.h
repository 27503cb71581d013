#pragma once
// The panel of a quest location on the map: picture, name, the targets
// with the current one marked and a start button while the player holds
// the fishery's permit; without it the permit's price, a buy button and
// where else the permit is earned.

#include <string>

#include "platform/Component.h"

namespace rw {

class Image;
class Text;

class QuestLocationPanel : public Component {
public:
    std::string TargetItemPrefab = "QuestTargetItem";
    GameObject* LoadingPanel = nullptr;
    Image* locationImgage = nullptr;
    Text* questName = nullptr;
    Text* LicencePriceButtonText = nullptr;
    GameObject* targetsContainer = nullptr;
    GameObject* lockedContainer = nullptr;
    GameObject* startButton = nullptr;
    Text* LockedInfotext = nullptr;
    Text* questDescription = nullptr;  // not filled
    std::string scene_name;
    int quest_country_id = -1;
    int quest_country_location_id = -1;
    int location_id = 0;               // fishery id

    void StartQuest();
    void BuyLicence();
    void RefreshLocation();
};

}  // namespace rw
