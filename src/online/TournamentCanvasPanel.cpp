/*
 * Clears the live top list, row by row.
 */
#include "online/TournamentCanvasPanel.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace rw {

void TournamentCanvasPanel::TruncateTopList() {
    if (!TopListContainer) return;
    // Copied first, so destroying rows cannot change the list being walked.
    const std::vector<Transform*> rows = TopListContainer->transform().children();
    for (Transform* child : rows) world().Destroy(child->gameObject());
}

}  // namespace rw
