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

constexpr int32_t cue_number(RideAdCue cue) { return static_cast<int32_t>(cue); }

// Runs the cue's operations in order; a number that is no cue does nothing.
void perform_ride_ad_cue(AdsController& ads, int32_t cue);

}  // namespace sw
