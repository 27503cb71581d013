/*
 * A notice asked for while another still shows waits in a single slot, where a later request
 * replaces it, until FixedUpdate finds the shown one gone.
 */
#include "flow/InfoBoxUI.h"

#include "platform/World.h"

namespace rw {

void InfoBoxUI::Create(int type_id) {
    const std::string& t = type_id == 0 ? FishOutPrefabInfo : LineBrokenPrefabInfo;
    current_info = t.empty() ? nullptr : world().Instantiate(t, transform().position(), transform().rotation(), &transform());
}

void InfoBoxUI::ShowInfoBox(int type_id) {
    if (type_id != 0 && type_id != 1) return;
    lastShown = type_id;
    // Notices remove themselves, so a pointer that is set proves nothing.
    if (current_info && world().IsAlive(current_info)) next_info = type_id;
    else Create(type_id);
}

void InfoBoxUI::FixedUpdate() {
    if (next_info < 0 || (current_info && world().IsAlive(current_info))) return;
    const int t = next_info;
    next_info = -1;
    Create(t);
}

}  // namespace rw
