#pragma once
// The player's name as other players see it in rankings and standings:
// asked for on the first start (a player may skip it and keep the default
// "Angler") and changed in the settings. A chosen name is trimmed and must
// be 3 to 20 printable characters without control characters or direction
// marks (the server's own rule), and without the characters the game's
// lists are written with (* ; < > " \), which the server client would not
// send. It is stored in the profile ("NAME", "NAME_CHOSEN" = 1) and sent:
// through the server client when there is one (uploaded at once, or with
// the registration when the player has none yet), else with the next
// registration.

#include <string>
#include <string_view>

namespace rw {

class World;

namespace PlayerName {

inline constexpr const char* kAskedKey = "NAME_ASKED";  // 1: the first-start question was answered or skipped
inline constexpr int kMinChars = 3;
inline constexpr int kMaxChars = 20;

// The name as stored ("Angler" until one is chosen).
std::string Current(World& world);
// The cleaned name when `typed` is acceptable, else empty.
std::string Clean(std::string_view typed);
// Stores and sends `typed` as the player's name; false (nothing changed)
// when it is refused or the profile does not take it.
bool Choose(World& world, std::string_view typed);
// Whether the first start still has to ask, and marking it asked.
bool ShouldAsk(World& world);
void MarkAsked(World& world);

}  // namespace PlayerName
}  // namespace rw
