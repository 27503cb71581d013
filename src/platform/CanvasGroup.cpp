#include "platform/CanvasGroup.h"

#include "platform/GameObject.h"

namespace rw {

namespace {
// Walks `obj` and its parents, handing each enabled group to `fn` until a
// group ignores its parents or `fn` returns false.
template <class F>
void ForGroups(const GameObject& obj, F&& fn) {
    for (const GameObject* o = &obj; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g) || g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& obj) {
    float a = 1.0f;
    ForGroups(obj, [&](const CanvasGroup& g) { a *= mathf::Clamp01(g.alpha); return true; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& obj) {
    bool ok = true;
    ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; return ok; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& obj) {
    bool ok = true;
    ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; return ok; });
    return ok;
}

}  // namespace rw
