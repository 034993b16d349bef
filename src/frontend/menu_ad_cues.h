// The menu's ad cues: the numbers its steps hand to `menu::ShowAds` and what each asks of the
// ads service. The ride has cues of its own, where the same numbers mean other operations.
#pragma once

#include <cstdint>

namespace sw {

class AdsController;

enum class MenuAdCue : int32_t {
  Interstitial = 0,   // one second into the loading, before the ride
  ShowBanners = 1,    // back from the exit confirmation
  HideBanners = 2,    // the exit confirmation; loading into VR mode
  HideBigBanner = 3,  // loading into Simple mode: the small banner stays
  FallbackAd = 6,     // the second network's full-screen ad, at the exit confirmation
};

// Calls the cue's operations of the ads service, in order. A number that names no cue (4, 5,
// negative, above 6) asks for nothing.
void perform(MenuAdCue cue, AdsController& ads);

}  // namespace sw
