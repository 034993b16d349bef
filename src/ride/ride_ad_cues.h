// The ride's ad cues: the small numbers its sequences (and scenes) hand to controller::ShowAds,
// each a fixed list of ads-service operations. The menu's cues are numbered differently.
#pragma once

#include <cstdint>

namespace sw {

class AdsController;

enum class RideAdCue : int32_t {
  InterstitialAndHideBigBanner = 0,  // restart; resume from the pause
  ShowBanners = 1,                   // pause; mission failed in Simple mode
  HideBanners = 2,
  Interstitial = 3,  // mission complete in Simple mode; back to the menu
  Nothing = 4,
  HideBanner = 5,
};

// Calls the cue's operations of the ads service, in order. Cue 4, and a number that names no
// cue, asks for nothing.
void perform(RideAdCue cue, AdsController& ads);

}  // namespace sw
