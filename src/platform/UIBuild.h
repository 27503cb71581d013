#pragma once
// Small builders for interface elements made in code: an element placed by
// one anchor point, a picture on it, a label, a button with a caption. The
// screens and templates all lay out their interfaces through these, so an
// element is always made the same way (pivot in its middle, anchors at one
// point) whichever screen makes it.

#include <string>

#include "platform/Math.h"
#include "platform/Text.h"

namespace rw {

class Button;
class Image;
class InputField;
class RectTransform;
class Transform;
class World;

namespace ui {

// A new element under `parent` (null: top level), its pivot in its middle,
// both anchors at `anchor` (0..1 of the parent), `pos` from that point and
// `size` in canvas units.
RectTransform& Element(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size);
// An element centred in its parent, for templates placed later.
RectTransform& Element(World& w, std::string name, Transform* parent, Vec2 size);

// An Image on the element, tinted `c`, showing the named sprite (null: a
// plain tinted rectangle).
Image& AddImage(RectTransform& rt, Color c, const char* sprite = nullptr);

// A text element that lets touches through to what lies below.
Text& Label(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter);

// A button on a `back` picture with `text` centred on it; its caption is a
// child named `name` + "Text" that shrinks (to 2/3 of `fontSize`) rather
// than spill off the button.
Button& TextButton(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, Color back, int fontSize);

// Puts the picture `icon` (a square of the button's height less a margin)
// at the left end of a TextButton and moves its caption into the room
// right of it, so the two never cover each other.
void AddButtonIcon(World& w, Button& button, const char* icon);

// A one-line text field on a track-coloured box: its text (child "Text")
// and a greyed hint shown while empty (child "Placeholder").
InputField& TextField(World& w, std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
                      const std::string& hint);

// An element filling its parent whatever the parent's size (anchors at the
// corners), with a plain picture of colour `c`.
RectTransform& Cover(World& w, std::string name, Transform* parent, Color c);
// A modal window: `name` is a dimmed backdrop over the whole screen that
// holds every touch off what lies below (an overlay, see UIOverlay.h);
// its child `name` + "Panel" is the opaque window of `size` at `pos` from
// the middle. Returns the panel; showing or hiding the backdrop object
// shows or hides both.
RectTransform& Modal(World& w, std::string name, Transform* parent, Vec2 size, Vec2 pos = {0, 0});

}  // namespace ui
}  // namespace rw
