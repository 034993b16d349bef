// The ads service on the persistent "AdsManager" object: brings up the ads SDK, the second
// network and analytics, and offers one set of operations per ad format.
#pragma once

#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/event.h"
#include "platform/fallback_ads.h"
#include "platform/object.h"

namespace sw {

class Log;
class AdsController;

// What the SDK's threads may hold of the service: the log, the executor and a reference that
// tells whether the service still exists. Reactions reach the service only through post().
struct AdsRelay {
  Log* log = nullptr;
  AdsSdk* sdk = nullptr;
  Ref<AdsController> service;
  // Runs fn on the main thread at the executor's next update, if the service still exists.
  void post(std::function<void(AdsController&)> fn) const;
  // A handler for an SDK event that posts fn with the event's arguments.
  template <class... Args, class Fn>
  std::function<void(const Args&...)> posting(Fn fn) const {
    return [relay = *this, fn = std::move(fn)](const Args&... args) {
      relay.post([fn, args...](AdsController& a) { fn(a, args...); });
    };
  }
};

class AdsController : public Behaviour {
 public:
  static constexpr const char* type_name = "AdsController";
  static void describe(TypeBuilder<AdsController>& t);
  using LocalTime = std::chrono::system_clock::time_point;

  const std::chrono::hours APPOPEN_TIMEOUT{4};
  LocalTime appOpenExpireTime{};
  std::shared_ptr<AppOpenAd> appOpenAd;
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<BannerView> bigbannerView;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardedAd> rewardedAd;
  std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;
  bool isShowingAppOpenAd = false;

  Event OnAdLoadedEvent;
  Event OnAdFailedToLoadEvent;
  Event OnAdOpeningEvent;
  Event OnAdFailedToShowEvent;
  Event OnUserEarnedRewardEvent;
  Event OnAdClosedEvent;
  Event OnAdClosedEventInter;

  bool topLefbigbanner = false;
  bool topRightbigbanner = false;
  bool bottomRightbigbanner = false;
  bool bottomLeftbigbanner = false;
  std::string intertitial_Id;
  std::string rewarded_Id;
  std::string banner_Id;
  bool isTesting = false;
  static Ref<AdsController> _instance;  // the one live ads service
  std::string openAd_Id;
  Ref<FallbackAdsManager> fallbackAds;

  std::vector<std::string> testDeviceIds;  // devices that get test ads
  std::string requestKeyword;              // targeting keyword of every request

  void awake() override;
  void start() override;
  void on_destroy() override;
  // It shows the full-screen ads and hears them close: it cannot stand still under one.
  bool runs_under_cover() const override { return true; }

  // Banners.
  void RequestBannerAd();
  void RequestBannerAdLeft();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  void RequestBigBannerAd();
  void ShowBigBannerAd();
  void HideBigBannerAd();
  void DestroyBigBannerAd();
  // Interstitials and the second network.
  void RequestAndLoadInterstitialAd();
  void RequestInterAd();
  void ShowInterstitialAd();
  void ShowFallbackAd();
  void DestroyInterstitialAd();
  // Rewarded formats.
  void RequestAndLoadRewardedAd();
  void ShowRewardedAd();
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  // App-open ads.
  bool IsAppOpenAdAvailable() const;
  void OnAppStateChanged(AppState state);
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();

  void OpenAdInspector();

  // The device's local clock; tests move it.
  void set_local_clock(std::function<LocalTime()> now) { local_now_ = std::move(now); }

 private:
  Sequence StartUp();
  Sequence TimerToAdLoad();
  void PrintStatus(const std::string& message);
  AdRequest CreateAdRequest() const;
  // Both run on the SDK's thread and touch only what the relay holds.
  static void HandleInitCompleteAction(const AdsRelay& relay, const InitializationStatus& initstatus);
  static void app_state_changed(const AdsRelay& relay, AppState state);
  void AnalyticsInitialization();
  void OnAppOpenAdLoad(std::shared_ptr<AppOpenAd> ad, const std::optional<LoadAdError>& error);

  // The status line an ad event writes: fixed, or made from the event's arguments.
  template <class... Args>
  struct EventLine {
    EventLine(const char* fixed) : make([text = std::string(fixed)](const Args&...) { return text; }) {}
    template <std::invocable<const Args&...> Make>
    EventLine(Make m) : make(std::move(m)) {}
    std::function<std::string(const Args&...)> make;
  };
  // Subscribes the service to an event of an ad it holds. The event's reaction runs on the main
  // thread: its line, then `hook` fired (if any), then `then` (if any).
  template <class... Args>
  void subscribe(AdEvent<Args...>& event, std::type_identity_t<EventLine<Args...>> line,
                 Event AdsController::*hook = nullptr, void (AdsController::*then)() = nullptr);

  std::string unit_for(AdFormat format, const std::string& setting) const;
  void request_banner(std::shared_ptr<BannerView>& slot, AdSize size, AdPosition position);
  void subscribe_banner(BannerView& banner);
  // The corner the flags choose, in the order top-left, bottom-left, top-right, bottom-right;
  // none when no flag is set.
  std::optional<AdPosition> big_banner_corner() const;
  // A later scene's copy of the service chooses the big banner's corner for its scene: its flags
  // are taken and a held big banner moves there; a copy that sets no corner changes nothing.
  void take_big_banner_corner(const AdsController& scene_copy);
  void fallback_step();
  void forget_rewarded_interstitial();
  // The shown app-open ad is gone: released, and the next one requested.
  void app_open_ended();
  AdsSdk* sdk() const;

  AdsRelay relay_;              // set on awake
  int app_state_listener_ = 0;  // subscription to the SDK's app-state notifier, 0 when none
  std::function<LocalTime()> local_now_ = [] { return std::chrono::system_clock::now(); };
};

}  // namespace sw
