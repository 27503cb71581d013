#pragma once
// A lasting strip at the top of every screen while the profile is not
// being saved: the player learns at once that progress will be lost, and
// why, in the store's own words with the fix. It asks the store to write
// again every `retrySeconds` of real time (a pause does not stop it) and
// goes away by itself once a retry gets through.
//
// It lives on its own interface root ("SaveNoticeCanvas", drawn above the
// scene's "Canvas"), kept across scene loads, and takes no touches.

#include <string>

#include "platform/Component.h"

namespace rw {

class GameObject;
class Text;
class World;

class SaveNotice : public Component {
public:
    static constexpr const char* kTextKey = "UI_PROGRESS_NOT_SAVED";

    float retrySeconds = 5.0f;     // s of real time between attempts to write again
    GameObject* panel = nullptr;   // the strip, shown only while saving fails
    Text* text = nullptr;          // headline and the store's reason

    // Builds the notice on a kept root of its own; once per world.
    static SaveNotice& Create(World& w);

    void Update() override;
    bool shown() const;
    // The store's reason while shown; empty otherwise.
    const std::string& reason() const { return reason_; }

private:
    void Show(const std::string& why);
    std::string reason_;
    float sinceRetry_ = 0.0f;
};

}  // namespace rw
