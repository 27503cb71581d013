#pragma once
// A lasting strip at the top of every screen while the profile is not
// being saved: the player learns at once that progress will be lost, and
// why, in the store's own words with the fix. The whole reason shows for
// `fullSeconds`; then the strip shrinks to the top edge with the headline
// and the reason's first sentence, so it hides no button for the rest of
// the session. It asks the store to write again every `retrySeconds` of
// real time (a pause does not stop it) and goes away by itself once a
// retry gets through.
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
    float fullSeconds = 10.0f;     // s of real time the whole reason shows before the strip shrinks
    GameObject* panel = nullptr;   // the strip, shown only while saving fails
    Text* text = nullptr;          // headline and the store's reason

    // Builds the notice on a kept root of its own; once per world.
    static SaveNotice& Create(World& w);

    void Update() override;
    bool shown() const;
    bool compact() const { return compact_; }
    // The store's reason while shown; empty otherwise.
    const std::string& reason() const { return reason_; }

private:
    void Show(const std::string& why);
    void Layout(bool compact);
    std::string Headline() const;
    std::string reason_;
    float sinceRetry_ = 0.0f;
    float shownFor_ = 0.0f;
    bool compact_ = false;
};

}  // namespace rw
