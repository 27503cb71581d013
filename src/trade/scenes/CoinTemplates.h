#pragma once
// The coin screens' templates and builders: the coin counter, its flying
// label, the add-coins offer with its sponsor card, the rate panel and the
// daily gift wheel ("WheelFortune", the catalogue's whell_fortune_prefab).

#include <string>

#include "platform/Math.h"

namespace rw {

class World;
class Transform;
class GameObject;
class CoinsPanel;
class SoundBank;

namespace templates {
inline constexpr const char* kFlyCoin = "FlyCoin";
inline constexpr const char* kAddCoinPanel = "AddCoinPanel";
inline constexpr const char* kRateApp = "RateApp";
inline constexpr const char* kGiftWheel = "WheelFortune";
}  // namespace templates

// Registers the templates above.
void RegisterCoinTemplates(World& world);

// The coin counter ("Panel Coin": a coin, the balance and a "+" that opens
// the add-coins offer) under `parent`, placed by one anchor.
CoinsPanel& BuildCoinsPanel(World& world, Transform* parent, Vec2 anchor, Vec2 pos, const SoundBank* sounds = nullptr);

// Opens the gift wheel under the scene's "Canvas" when the day's gift is
// waiting and no wheel is open; returns it (null otherwise).
GameObject* OpenGiftWheelIfPending(World& world);
// Opens the wheel whatever is waiting (a wheel with no gift waiting shows
// the time to the next one); null without a "Canvas" or when one is open.
GameObject* OpenGiftWheel(World& world);

}  // namespace rw
