/*
 * Edits one line of UTF-8 text from the frame's input. A click or ActivateInputField starts the
 * edit, Update applies typed text and keys while the field is focused, and EndEdit is where the
 * edit is closed and reported. Text enters through Utf8Printable, so the stored text holds whole,
 * printable code points, and Show writes it to the child objects.
 */
#include "platform/InputField.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace rw {

namespace {

// Decodes one code point at `i`; 0 bytes when the sequence is broken.
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length. For C3 A9 the length is 2, the lead leaves 3, and
    // the next byte makes it 3 * 64 + 41 = 233.
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    return len;
}

bool Printable(uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;        // controls
    if (cp == 0x200E || cp == 0x200F || cp == 0x061C) return false;   // direction marks
    if (cp >= 0x202A && cp <= 0x202E) return false;                   // embeddings and overrides
    if (cp >= 0x2066 && cp <= 0x2069) return false;                   // isolates
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;                   // halves of pairs
    return cp <= 0x10FFFF;
}

}  // namespace

int Utf8Length(std::string_view s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

std::string Utf8DropLast(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) --end;
    // The loop stops just after the lead byte, and one more step removes that byte too. Empty text
    // stays empty.
    return std::string(s.substr(0, end > 0 ? end - 1 : 0));
}

std::string Utf8Printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const size_t len = Decode(s, i, cp);
        if (len == 0) {
            ++i;  // a broken byte is dropped, the rest still read
            continue;
        }
        if (Printable(cp)) out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    text_ = Utf8Printable(value);
    while (characterLimit > 0 && Utf8Length(text_) > characterLimit) text_ = Utf8DropLast(text_);
    Show();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    // Saved before any typing, because EndEdit(false) restores this copy.
    before_ = text_;
    blink_ = 0.0f;
    if (Input* in = world().services().input) in->SetTextInputWanted(true);
    Show();
}

void InputField::DeactivateInputField() { EndEdit(true); }

void InputField::EndEdit(bool keep) {
    if (!focused_) return;
    // Cleared before the listeners run, so one that calls DeactivateInputField returns at once and
    // the end isn't reported twice.
    focused_ = false;
    if (Input* in = world().services().input) in->SetTextInputWanted(false);
    if (!keep && text_ != before_) {
        text_ = before_;
        // An undone edit is a change too: listeners hear the restored text here, before onEndEdit.
        onValueChanged.Invoke(text_);
    }
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Type(std::string_view utf8) {
    const std::string add = Utf8Printable(utf8);
    if (add.empty()) return;
    std::string next = text_;
    for (size_t i = 0; i < add.size();) {
        uint32_t cp = 0;
        // The text was just filtered, so the sequence decodes and the index moves on at each pass.
        const size_t len = Decode(add, i, cp);
        // Takes what still fits: with a limit of 5, "abcd" and a typed "xyz" give "abcdx".
        if (characterLimit > 0 && Utf8Length(next) >= characterLimit) break;
        next.append(add.substr(i, len));
        i += len;
    }
    if (next == text_) return;
    text_ = next;
    onValueChanged.Invoke(text_);
}

void InputField::Update() {
    Selectable::Update();
    Input* in = world().services().input;
    if (!focused_ || !in) return;
    // A press that did not land on the field ends the edit.
    if (in->pointerBegan() && !pressed_) {
        EndEdit(true);
        return;
    }
    // Checked before the typed text, so characters arriving in the same frame as Escape are not
    // added.
    if (in->GetKeyDown("escape")) {
        EndEdit(false);
        return;
    }
    if (!in->typedText().empty()) Type(in->typedText());
    // Runs after typing, so it can remove a character typed in this same frame. One press removes
    // one code point.
    if (in->GetKeyDown("backspace") && !text_.empty()) {
        text_ = Utf8DropLast(text_);
        onValueChanged.Invoke(text_);
    }
    // Comes last among the keys, so text typed in the same frame as Return is part of the reported
    // result.
    if (in->GetKeyDown("return")) {
        EndEdit(true);
        return;
    }
    // Unscaled time keeps the caret blinking when game time is slowed or stopped.
    blink_ += world().time().unscaledDeltaTime;
    Show();
}

void InputField::OnHide() {
    if (destroyed()) {
        // Going away with its scene or the world: the listeners' owners may
        // already be gone, so the edit just stops without telling them.
        if (focused_) {
            focused_ = false;
            if (Input* in = world().services().input) in->SetTextInputWanted(false);
        }
    } else {
        EndEdit(true);
    }
    Selectable::OnHide();
}

void InputField::Show() {
    if (placeholder) placeholder->SetActive(text_.empty() && !focused_);
    if (!textComponent) return;
    textComponent->supportRichText = false;  // a typed "<b>" is a name, not markup
    // The caret shows for the first 0.6 of each second: at 1.2 the remainder is 0.2 and it shows,
    // at 1.7 it is 0.7 and a space takes its place.
    const bool caret = focused_ && std::fmod(blink_, 1.0f) < 0.6f;
    textComponent->text = text_ + (caret ? "|" : focused_ ? " " : "");
}

}  // namespace rw
