/*
 * Assembles interface elements by creating an object, placing its rectangle and adding the
 * components that make it an image, label, button, text field or window. The larger builders are
 * composed of the smaller ones: Element places, AddImage and Label give it something to show, and
 * TextButton, TextField and Modal combine these with a Button or InputField. They return
 * references to components that belong to the created objects, so callers adjust the result in
 * place and do not free it.
 */
#include "platform/UIBuild.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/RectTransform.h"
#include "platform/UIOverlay.h"
#include "platform/UITheme.h"
#include "platform/World.h"

namespace rw::ui {

RectTransform& Element(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = CreateUIObject(w, std::move(name), parent);
    auto* rt = o.GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    // With both anchors at one point, the size delta is the element's full size and does not
    // follow the parent's.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return *rt;
}

RectTransform& Element(World& w, std::string name, Transform* parent, Vec2 size) {
    return Element(w, std::move(name), parent, {0.5f, 0.5f}, {0, 0}, size);
}

Image& AddImage(RectTransform& rt, Color c, const char* sprite) {
    auto& img = rt.gameObject().AddComponent<Image>();
    img.color = c;
    if (sprite) img.sprite = Sprite::Named(sprite);
    return img;
}

Text& Label(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
            TextAnchor align) {
    auto& t = Element(w, std::move(name), parent, anchor, pos, size).gameObject().AddComponent<Text>();
    t.fontSize = fontSize;
    t.alignment = align;
    // The raycast skips the label, so a tap on a button's caption lands on the button's own
    // picture.
    t.raycastTarget = false;
    return t;
}

Button& TextButton(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, Color back, int fontSize) {
    // The name is copied here, not moved, because the caption's name is built from it below.
    auto& rt = Element(w, name, parent, anchor, pos, size);
    AddImage(rt, back);
    auto& b = rt.gameObject().AddComponent<Button>();
    // A little room at both ends: a long caption shrinks before it touches the edges.
    const float pad = std::min(8.0f, size.x * 0.08f);
    // A button 200 wide leaves 8 at each end and a caption of 184; one 50 wide leaves 4 and 42.
    // The smallest font is two thirds of the normal one but not under 10, so 24 may shrink to 16,
    // and 12 only to 10.
    Text& caption = Label(w, name + "Text", &rt.transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 2 * pad, size.y}, fontSize);
    caption.text = text;
    // A longer wording (another language) shrinks rather than spilling off the button.
    caption.minFontSize = std::max(10, fontSize * 2 / 3);
    return b;
}

void AddButtonIcon(World& w, Button& button, const char* icon) {
    auto* rt = button.gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Vec2 size = rt->sizeDelta();
    // A button 40 high gets an icon of 26, whose centre lies 12 + 13 = 25 from the left edge.
    const float side = std::clamp(size.y - 14.0f, 8.0f, 36.0f), margin = 12.0f;
    auto& pic = Element(w, button.gameObject().name + "Icon", &rt->transform(), {0, 0.5f}, {margin + side / 2, 0}, {side, side});
    AddImage(pic, Color::White(), icon).raycastTarget = false;
    if (Text* caption = button.gameObject().GetComponentInChildren<Text>(true)) {
        auto* crt = caption->gameObject().GetComponent<RectTransform>();
        const float left = margin + side + 4.0f;
        // The caption keeps the middle of the room right of the icon.
        crt->SetSizeDelta({size.x - left - margin, size.y});
        // The position counts from the button's middle. At 200 x 40, left is 42 and the caption
        // 146 wide; moved by 15 it spans 42 to 188, leaving the margin of 12 at the right end.
        crt->SetAnchoredPosition({(left - margin) / 2, 0});
    }
}

InputField& TextField(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                      const std::string& hint) {
    auto& rt = Element(w, name, parent, anchor, pos, size);
    AddImage(rt, theme::kTrack);
    auto& field = rt.gameObject().AddComponent<InputField>();
    // Hint and typed text share this box, 8 in from each end, so both start at the same spot.
    const Vec2 inner{size.x - 16, size.y};
    Text& hintText = Label(w, "Placeholder", &rt.transform(), {0.5f, 0.5f}, {0, 0}, inner, fontSize, TextAnchor::MiddleLeft);
    hintText.text = hint;
    hintText.color = theme::kTextMuted;
    hintText.fontStyle = FontStyle::Italic;
    Text& text = Label(w, "Text", &rt.transform(), {0.5f, 0.5f}, {0, 0}, inner, fontSize, TextAnchor::MiddleLeft);
    text.wrap = false;
    field.textComponent = &text;
    field.placeholder = &hintText.gameObject();
    field.characterLimit = 32;
    return field;
}

RectTransform& Cover(World& w, std::string name, Transform* parent, Color c) {
    RectTransform& rt = Element(w, std::move(name), parent, {0, 0});
    // Replaces the single centre anchor that Element set, so the rectangle stretches with its
    // parent.
    rt.SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddImage(rt, c);
    return rt;
}

RectTransform& Modal(World& w, std::string name, Transform* parent, Vec2 size, Vec2 pos) {
    RectTransform& back = Cover(w, name, parent, theme::kBackdrop);
    back.gameObject().AddComponent<UIOverlay>();
    // A tap on the dimmed screen around the window closes it; a tap on the
    // window itself stays there (its own handler takes it).
    Button& away = back.gameObject().AddComponent<Button>();
    away.transition = Selectable::Transition::None;
    // The listener keeps a plain pointer, which holds because it is stored in a button on that
    // very object. Closing only deactivates the backdrop, and the panel with it as its child, so
    // the window can be shown again.
    GameObject* backObj = &back.gameObject();
    away.onClick.AddListener([backObj] { backObj->SetActive(false); });
    RectTransform& panel = Element(w, name + "Panel", &back.transform(), {0.5f, 0.5f}, pos, size);
    AddImage(panel, theme::kPanel);
    // This button has no listener; it exists to take the click, which would otherwise pass up to
    // the backdrop's button and close the window.
    panel.gameObject().AddComponent<Button>().transition = Selectable::Transition::None;
    return panel;
}

}  // namespace rw::ui
