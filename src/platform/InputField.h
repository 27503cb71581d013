#pragma once
// A one-line text field. A click gives it the keyboard (the host then
// turns text input on: SDL text input on the desktop, the input script's
// "text" events headless); typed text is appended at the end, Backspace
// takes the last character back, Return ends the edit and reports it, and
// Escape or a click elsewhere ends it too (Escape keeps the text as it was
// before the edit). Control characters and the direction marks that can
// reorder what a reader sees are never taken in.
//
// Children it uses: `textComponent` shows the text with a caret while
// focused; `placeholder` shows while the text is empty and unfocused.

#include <string>
#include <string_view>

#include "platform/PointerEvents.h"
#include "platform/Selectable.h"
#include "platform/UIEvent.h"

namespace rw {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* textComponent = nullptr;
    GameObject* placeholder = nullptr;
    int characterLimit = 0;  // code points; 0: no limit
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;  // Return, Escape or a click elsewhere ended the edit

    const std::string& text() const { return text_; }
    // Sets the text (limited) without reporting it.
    void SetTextWithoutNotify(std::string_view value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData&) override;
    void Update() override;
    void OnHide() override;

private:
    void Show();
    void Type(std::string_view utf8);
    void EndEdit(bool keep);

    std::string text_;
    std::string before_;  // the text when the edit began (Escape returns to it)
    bool focused_ = false;
    int focusFrame_ = -1;
    float blink_ = 0.0f;
};

// UTF-8 helpers the field uses, for tests and other widgets: the number of
// code points, the text without its last code point, and the text with
// control characters and direction marks removed (bad bytes dropped too).
int Utf8Length(std::string_view s);
std::string Utf8DropLast(std::string_view s);
std::string Utf8Printable(std::string_view s);

}  // namespace rw
