/*
 * Translates a cue into calls on the ads service, made one after another. The switch has no
 * default, so a number that matches no cue falls through to the end without a call.
 */
#include "ride/ride_ad_cues.h"

#include "ads/ads_controller.h"

namespace sw {

void perform(RideAdCue cue, AdsController& ads) {
  switch (cue) {
    case RideAdCue::InterstitialAndHideBigBanner:
      ads.ShowInterstitialAd();
      ads.HideBigBannerAd();
      return;
    case RideAdCue::ShowBanners:
      ads.ShowBigBannerAd();
      ads.ShowBannerAd();
      return;
    case RideAdCue::HideBanners:
      ads.HideBigBannerAd();
      ads.HideBannerAd();
      return;
    case RideAdCue::Interstitial:
      ads.ShowInterstitialAd();
      return;
    case RideAdCue::HideBanner:
      ads.HideBannerAd();
      return;
    case RideAdCue::Nothing:
      return;
  }
}

}  // namespace sw
