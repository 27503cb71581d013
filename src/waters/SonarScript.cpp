#include "waters/SonarScript.h"

#include "fishing/FishingScript.h"
#include "platform/World.h"
#include "waters/ActiveEqupment.h"

namespace rw {

void SonarScript::HideSonar() {
    blockSonarCurrsor = true;
    if (ActiveEqupment* tackle = world().FindObjectOfType<ActiveEqupment>())
        if (tackle->sonarHand) tackle->sonarHand->SetActive(false);
    if (FishingScript* angler = world().FindObjectOfType<FishingScript>()) angler->isBlockThrow = false;
}

}  // namespace rw
