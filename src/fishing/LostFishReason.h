#pragma once
// Why the fish was lost, in one line on the fishing screen: what broke,
// the figures behind it and what to do differently, in the player's
// language. Shown for a few seconds under the notice box.
//
// The tension bar tells it when the line parts under a fish or on a snag,
// the angler when the line is cut with a fish on.

#include <string>

#include "platform/Component.h"

namespace rw {

class Text;

class LostFishReason : public Component {
public:
    Text* label = nullptr;      // the line shown (authored)
    GameObject* panel = nullptr;  // what is shown and hidden: the line's backing, or the line itself when unset
    float showSeconds = 7.0f;   // s a reason stays up
    std::string lastReason;     // the last line told, kept after it went

    // The line parted under a fish of `weightText` after `secondsAtTop` at
    // full tension with the drag at `drag` (0..1).
    void LineBroke(const std::string& weightText, float secondsAtTop, float drag);
    // The line parted on a snag after `secondsAtTop` at full tension.
    void SnagBroke(float secondsAtTop);
    // The player cut the line with a fish of `weightText` on.
    void LineCut(const std::string& weightText);

    // Shows `text` at once (already in the player's language).
    void Tell(const std::string& text);

    void Start() override;
    void Update() override;

    // `pattern` with "{0}", "{1}", "{2}" replaced by the given words.
    static std::string Fill(std::string pattern, const std::string& a, const std::string& b = {}, const std::string& c = {});

private:
    static std::string Say(const char* key, const char* english);
    GameObject* Shown() const;
    float left_ = 0.0f;
};

}  // namespace rw
