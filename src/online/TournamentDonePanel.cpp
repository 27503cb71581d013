#include "online/TournamentDonePanel.h"

#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace rw {

void TournamentDonePanel::Start() {
    // A tap meant for the fishing screen must not skip the result at once.
    if (!TapToExitText) return;
    TapToExitText->SetActive(false);
    Schedule(tapToExitDelaySec, [this] {
        if (TapToExitText && world().IsAlive(TapToExitText)) TapToExitText->SetActive(true);
    }, "tap");
}

void TournamentDonePanel::ExitDoneTournament() {
    if (leaving_ || !TapToExitText || !world().IsAlive(TapToExitText) || !TapToExitText->activeInHierarchy()) return;
    leaving_ = true;
    world().scenes().LoadScene("MainScene");
}

}  // namespace rw
