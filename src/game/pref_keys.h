// The stored preferences' keys: every part of the game that reads or writes one names it here.
#pragma once

#include <string_view>

namespace sw::pref {

inline constexpr std::string_view mudu = "mudu";    // play mode: 0 Simple, 1 VR
inline constexpr std::string_view sound = "sound";  // non-zero: sound off
inline constexpr std::string_view best = "best";    // the longest ride, " Km"
// Non-zero: no shaking of the view on a hit and no sway of the menu's camera.
inline constexpr std::string_view reduce_motion = "reduce_motion";

}  // namespace sw::pref
