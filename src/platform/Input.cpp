/*
 * Collects what the host reports between two BeginFrame calls and answers queries about it. Held
 * keys, the held state and the position last across frames; edges, scroll and typed text belong to
 * one frame. Key names go through Normal both when stored and when queried, so "Escape" and
 * "escape" are one key.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cctype>

namespace rw {

std::string Input::Normal(std::string_view name) {
    std::string s(name);
    // tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Input::BeginFrame() {
    began_ = ended_ = false;
    edges_.clear();
    down_.clear();
    up_.clear();
    scroll_ = {};
    typed_.clear();
    frameStartPosition_ = position_;
}

// A piece that would pass 4096 bytes is dropped whole, so no character is split.
void Input::AddText(std::string_view utf8) {
    // A frame's typing is a few characters; a flood from a broken source is cut.
    if (typed_.size() + utf8.size() <= 4096) typed_.append(utf8);
}

void Input::SetPointer(Vec2 position, bool held) {
    position_ = position;
    if (held == held_) return;
    held_ = held;
    if (held) {
        began_ = true;
        pressPosition_ = position;
    } else {
        ended_ = true;
    }
    edges_.push_back({held, position});
}

void Input::PressKey(std::string_view name) {
    std::string k = Normal(name);
    // A key already held is ignored, so a repeat from the keyboard isn't a new press.
    if (k.empty() || keys_.count(k)) return;
    keys_.insert(k);
    down_.insert(std::move(k));
}

void Input::ReleaseKey(std::string_view name) {
    std::string k = Normal(name);
    auto it = keys_.find(k);
    if (it == keys_.end()) return;
    keys_.erase(it);
    up_.insert(std::move(k));
}

void Input::AddScroll(Vec2 delta) { scroll_ += delta; }

void Input::SetScreenSize(int width, int height) {
    // A minimised window reports 0; keep a usable size so layouts never divide by it.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Input::ReleaseAll() {
    for (auto& k : keys_) up_.insert(k);
    keys_.clear();
    // Goes through SetPointer so that a held pointer also leaves a release edge.
    SetPointer(position_, false);
}

bool Input::GetKey(std::string_view name) const { return keys_.count(Normal(name)) > 0; }
bool Input::GetKeyDown(std::string_view name) const { return down_.count(Normal(name)) > 0; }
bool Input::GetKeyUp(std::string_view name) const { return up_.count(Normal(name)) > 0; }

}  // namespace rw
