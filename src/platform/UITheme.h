#pragma once
// The interface's look in one place: the colours every screen builds from
// (the builders of UIBuild.h use them for modal windows). Colours are chosen so white text on any
// button or panel colour here reads at 4.5:1 or better (the interface
// check in UIAudit.h measures it on the drawn screens).

#include "platform/Math.h"

namespace rw::ui::theme {

// Surfaces (opaque: nothing behind shows through a panel).
inline constexpr Color kPanel{0.07f, 0.10f, 0.14f, 1.0f};       // windows, bars, side columns
inline constexpr Color kRow{0.14f, 0.19f, 0.26f, 1.0f};         // list rows and tiles on a panel
inline constexpr Color kRowOwn{0.58f, 0.40f, 0.08f, 1.0f};      // the player's own row, a chosen tile
inline constexpr Color kTrack{0.20f, 0.26f, 0.33f, 1.0f};       // slider tracks, empty bars
inline constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.62f};      // dims what lies behind a modal window
// Buttons (white captions).
inline constexpr Color kGo{0.16f, 0.45f, 0.26f, 1.0f};          // start, keep, buy: the way forward
inline constexpr Color kAction{0.16f, 0.36f, 0.60f, 1.0f};      // ordinary actions
inline constexpr Color kPrize{0.58f, 0.40f, 0.08f, 1.0f};       // tournaments, gifts, prices
inline constexpr Color kStop{0.62f, 0.18f, 0.16f, 1.0f};        // close, quit, cut
inline constexpr Color kQuiet{0.30f, 0.34f, 0.40f, 1.0f};       // settings, back
inline constexpr Color kChosen{0.95f, 0.80f, 0.35f, 1.0f};      // a pressed menu button (dark caption)
// Text.
inline constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kTextDark{0.06f, 0.08f, 0.10f, 1.0f};    // on kChosen and other light fills
inline constexpr Color kTextMuted{0.76f, 0.81f, 0.87f, 1.0f};   // captions of figures, hints
inline constexpr Color kTextGold{1.0f, 0.82f, 0.35f, 1.0f};     // amounts of coins, prizes
inline constexpr Color kTextWarn{1.0f, 0.62f, 0.30f, 1.0f};     // warnings on a panel
inline constexpr Color kAccent{0.30f, 0.68f, 0.95f, 1.0f};      // slider fills, progress

}  // namespace rw::ui::theme
