/*
 * Every late update looks for an active direct child of the list, and touches the notice only when
 * its own flag is wrong.
 */
#include "platform/EmptyListNotice.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace rw {

void EmptyListNotice::LateUpdate() {
    if (!list || !notice) return;
    bool any = false;
    const Transform& t = list->transform();
    for (int i = 0; i < t.childCount() && !any; ++i) any = t.GetChild(i)->gameObject().activeSelf();
    if (notice->activeSelf() == any) notice->SetActive(!any);
}

}  // namespace rw
