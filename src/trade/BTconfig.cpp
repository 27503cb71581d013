/*
 * Runs one button of a tackle list, passing its presses, highlight queries and sold-out notice to
 * a TackleListScreen that Screen looks up and keeps. Start fills in missing button and image
 * references, hooks the press and applies the first highlight. The amount is read from the label
 * itself: AddSubAmountTextButton rewrites it and Update watches it for "0".
 */
#include "trade/BTconfig.h"

#include <charconv>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "trade/TackleListScreen.h"

namespace rw {

namespace {

TackleListScreen* FindScreen(World& w) {
    for (auto& obj : w.objects()) {
        if (obj->destroyed() || !obj->activeInHierarchy()) continue;
        for (auto& c : obj->components())
            if (auto* s = dynamic_cast<TackleListScreen*>(c.get()); s && !c->destroyed()) return s;
    }
    return nullptr;
}

}  // namespace

TackleListScreen* BTconfig::Screen() {
    // Only a found screen is kept; after a miss the next call scans the scene again.
    if (!screen) screen = FindScreen(world());
    return screen;
}

void BTconfig::Start() {
    if (!button) button = gameObject().GetComponent<Button>();
    if (!image) image = gameObject().GetComponent<Image>();
    if (button) button->onClick.AddListener([this] { PressBT(); });
    ApplyHighlight();
}

void BTconfig::PressBT() {
    if (TackleListScreen* s = Screen()) s->ListButtonPressed(*this);
    else world().log().Warning("BTconfig: no tackle list screen in the scene for " + itemType + " " + std::to_string(itemId));
}

void BTconfig::AddSubAmountTextButton(int idButton, int value) {
    if (idButton != itemId || !text) return;
    int amount = 0;
    const std::string& t = text->text;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), amount);
    if (ec != std::errc() || end != t.data() + t.size()) return;  // "∞" or empty: nothing to count
    // Widened first so the sum cannot overflow int; 3 with a value of -5 gives -2, shown as 0.
    long long now = static_cast<long long>(amount) + value;
    if (now < 0) now = 0;
    text->text = std::to_string(now);
}

void BTconfig::DelayDetroy() {
    GameObject* self = &gameObject();
    world().Destroy(*self, 0.3f);
}

void BTconfig::SetSelected(bool on) {
    if (styled_ && on == selected_) return;
    // Taken before the first styling only; read later, it could be the selected colour, and
    // deselecting would not bring back the original.
    if (!styled_ && text) textNormal_ = text->color;
    styled_ = true;
    selected_ = on;
    if (text) text->color = on ? textSelected : textNormal_;
    if (!image) image = gameObject().GetComponent<Image>();
    if (!image) return;
    image->sprite = on ? imageBtSelected : imageBtNormal;
    image->color = on ? colorSelected : colorNormal;
}

void BTconfig::ApplyHighlight() {
    TackleListScreen* s = Screen();
    SetSelected(s && s->ListButtonSelected(*this));
}

void BTconfig::Update() {
    // A shop button whose last unit was sold leaves the list once.
    if (!shopButton || emptied_ || !text || text->text != "0") return;
    // Set before the notice, so updates during the 0.3 s before destruction do not report the
    // button again.
    emptied_ = true;
    if (TackleListScreen* s = Screen()) s->ListButtonEmptied(*this);
    DelayDetroy();
}

}  // namespace rw
