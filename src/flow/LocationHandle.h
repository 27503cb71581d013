#pragma once
// One free-fishing location of the main menu: the fishery's current
// weather as an icon, and its start button only while the player holds the
// fishery's fishing permit; without it a request with the recommended
// level and a button that buys the permit for its price.

#include <string>

#include "platform/Component.h"
#include "platform/Sprite.h"

namespace rw {

class Image;
class Text;

class LocationHandle : public Component {
public:
    int ID = -1;                              // fishery id; -1 becomes 1
    Image* weatherImage = nullptr;
    GameObject* startBtn = nullptr;
    GameObject* requestLicencePanel = nullptr;
    Text* requestLicenceText = nullptr;
    Text* prizeLicenceButtonText = nullptr;
    // The tile's picture of the fishery: clear while it is open to the
    // player, shaded over while its permit is offered on it.
    Image* picture = nullptr;
    Sprite openPicture, closedPicture;
    int currentWeatherID = -1;                // the weather type shown
    bool isLicenceRequest = true;             // check the permit when shown
    GameObject* loadingMaskPanel = nullptr;   // the menu's loading cover

    void FreeFishingButton(const std::string& name);
    void BuyLicence();
    void CheckIsLicence();
    void PutWeatherIcon();

    void Start() override;
    void OnShow() override;
    void FixedUpdate() override;
};

}  // namespace rw
