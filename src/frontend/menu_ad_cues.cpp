#include "frontend/menu_ad_cues.h"

#include "ads/ads_controller.h"

namespace sw {

// No default case, so the compiler warns of a cue that has no operations here.
void perform(MenuAdCue cue, AdsController& ads) {
  switch (cue) {
    case MenuAdCue::Interstitial:
      ads.ShowInterstitialAd();
      return;
    case MenuAdCue::ShowBanners:
      ads.ShowBigBannerAd();
      ads.ShowBannerAd();
      return;
    case MenuAdCue::HideBanners:
      ads.HideBigBannerAd();
      ads.HideBannerAd();
      return;
    case MenuAdCue::HideBigBanner:
      ads.HideBigBannerAd();
      return;
    case MenuAdCue::FallbackAd:
      ads.ShowFallbackAd();
      return;
  }
}

}  // namespace sw
