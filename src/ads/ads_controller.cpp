/*
 * Runs the ads service: a startup sequence brings up the SDK, the second network and analytics,
 * and each ad format has its own operations. Work goes out through the SDK on the main thread;
 * answers come back on SDK threads and are posted through relay_, so only main-thread code changes
 * the ad slots. A slot is a shared pointer that is null when nothing is held, and the show methods
 * branch on that. relay_ is filled in awake, before any handler copies it. Status lines go to the
 * log, and Event members tell listeners the outcome.
 */
#include "ads/ads_controller.h"

#include <utility>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/scene.h"

namespace sw {

Ref<AdsController> AdsController::_instance;

namespace {

// A failure's line: the fixed text, then the SDK's error message.
auto with_message(std::string text) {
  // The text is moved into the lambda because the handler outlives this call. Only the error's
  // message is appended, so the caller's text must end with its own separator, as in "failed to
  // load with error: ".
  return [text = std::move(text)](const AdError& error) { return text + error.message; };
}

// The paid-event line: "{sentence} (currency: {code}, value: {micros}", without a closing parenthesis.
auto paid(std::string sentence) {
  return [sentence = std::move(sentence)](const AdValue& value) {
    return sentence + " (currency: " + value.currency_code + ", value: " + std::to_string(value.value);
  };
}

}  // namespace

// Without an SDK there is no executor, so fn is dropped. The lambda copies the service reference
// rather than the relay's address, since the relay may be a temporary copy. The reference is
// resolved when the task runs, not when it is posted, so a service destroyed in between makes the
// task do nothing.
void AdsRelay::post(std::function<void(AdsController&)> fn) const {
  if (!sdk) return;
  sdk->post_to_main_thread([service = service, fn = std::move(fn)] {
    if (AdsController* a = service.get()) fn(*a);
  });
}

// Names are registered exactly as the members are spelled, so renaming a member does not rename
// its string. The held ads and the expiry time are left out and stay runtime state.
void AdsController::describe(TypeBuilder<AdsController>& t) {
  t.field("isShowingAppOpenAd", &AdsController::isShowingAppOpenAd)
      .field("OnAdLoadedEvent", &AdsController::OnAdLoadedEvent)
      .field("OnAdFailedToLoadEvent", &AdsController::OnAdFailedToLoadEvent)
      .field("OnAdOpeningEvent", &AdsController::OnAdOpeningEvent)
      .field("OnAdFailedToShowEvent", &AdsController::OnAdFailedToShowEvent)
      .field("OnUserEarnedRewardEvent", &AdsController::OnUserEarnedRewardEvent)
      .field("OnAdClosedEvent", &AdsController::OnAdClosedEvent)
      .field("OnAdClosedEventInter", &AdsController::OnAdClosedEventInter)
      .field("topLefbigbanner", &AdsController::topLefbigbanner)
      .field("topRightbigbanner", &AdsController::topRightbigbanner)
      .field("bottomRightbigbanner", &AdsController::bottomRightbigbanner)
      .field("bottomLeftbigbanner", &AdsController::bottomLeftbigbanner)
      .field("intertitial_Id", &AdsController::intertitial_Id)
      .field("rewarded_Id", &AdsController::rewarded_Id)
      .field("banner_Id", &AdsController::banner_Id)
      .field("isTesting", &AdsController::isTesting)
      .field("openAd_Id", &AdsController::openAd_Id)
      .field("fallbackAds", &AdsController::fallbackAds)
      .field("testDeviceIds", &AdsController::testDeviceIds)
      .field("requestKeyword", &AdsController::requestKeyword)
      .method("RequestBannerAd", &AdsController::RequestBannerAd)
      .method("RequestBannerAdLeft", &AdsController::RequestBannerAdLeft)
      .method("ShowBannerAd", &AdsController::ShowBannerAd)
      .method("HideBannerAd", &AdsController::HideBannerAd)
      .method("DestroyBannerAd", &AdsController::DestroyBannerAd)
      .method("RequestBigBannerAd", &AdsController::RequestBigBannerAd)
      .method("ShowBigBannerAd", &AdsController::ShowBigBannerAd)
      .method("HideBigBannerAd", &AdsController::HideBigBannerAd)
      .method("DestroyBigBannerAd", &AdsController::DestroyBigBannerAd)
      .method("RequestAndLoadInterstitialAd", &AdsController::RequestAndLoadInterstitialAd)
      .method("RequestInterAd", &AdsController::RequestInterAd)
      .method("ShowInterstitialAd", &AdsController::ShowInterstitialAd)
      .method("ShowFallbackAd", &AdsController::ShowFallbackAd)
      .method("DestroyInterstitialAd", &AdsController::DestroyInterstitialAd)
      .method("RequestAndLoadRewardedAd", &AdsController::RequestAndLoadRewardedAd)
      .method("ShowRewardedAd", &AdsController::ShowRewardedAd)
      .method("RequestAndLoadRewardedInterstitialAd", &AdsController::RequestAndLoadRewardedInterstitialAd)
      .method("ShowRewardedInterstitialAd", &AdsController::ShowRewardedInterstitialAd)
      .method("RequestAndLoadAppOpenAd", &AdsController::RequestAndLoadAppOpenAd)
      .method("ShowAppOpenAd", &AdsController::ShowAppOpenAd)
      .method("OpenAdInspector", &AdsController::OpenAdInspector);
}

// Every handler given to the SDK copies this relay, so it must exist before start launches the
// sequence. The SDK pointer is captured once here, while sdk() looks it up afresh on each call.
void AdsController::awake() { relay_ = AdsRelay{&log(), services().ads, Ref<AdsController>(this)}; }

void AdsController::start() { start_sequence(StartUp()); }

void AdsController::on_destroy() {
  // The ads this service holds go with it; nothing else may use them.
  for (auto* banner : {&bannerView, &bigbannerView})
    if (*banner) std::exchange(*banner, nullptr)->destroy();
  // The slot is emptied before destroy() runs, so anything that looks at it during the call finds
  // null rather than an ad being torn down.
  if (interstitialAd) std::exchange(interstitialAd, nullptr)->destroy();
  if (appOpenAd) std::exchange(appOpenAd, nullptr)->destroy();
  // A copy removed by StartUp as a duplicate never subscribed, so its id is still 0 and the SDK is
  // not called for it.
  if (app_state_listener_ != 0 && sdk()) sdk()->unsubscribe_app_state(app_state_listener_);
  app_state_listener_ = 0;
}

AdsSdk* AdsController::sdk() const { return services().ads; }

Sequence AdsController::StartUp() {
  // The first copy becomes the service and survives scene loads. A later scene's copy hands over
  // its banner corner, destroys its own object and leaves before touching the SDK, so
  // initialization and the app-state subscription happen once per service. The handover must come
  // first, while the copy's flags are still there to read.
  if (!_instance) {
    _instance = Ref<AdsController>(this);
    scenes().keep_across_loads(game_object());
  } else if (_instance.get() != this) {
    _instance->take_big_banner_corner(*this);
    scenes().destroy(game_object());
    co_return;
  }
  // Every later step waits for this pause, so the slots are still empty during the first 0.3
  // seconds unless another caller requests an ad.
  co_await seconds(0.3);

  log().info("Start call");
  if (AdsSdk* ads = sdk()) {
    ads->set_pause_app_on_background(true);
    std::vector<std::string> deviceIds = testDeviceIds;
    // The configuration is set before initialize(), so the first requests, which are sent from the
    // completion handler, already run under it.
    ads->set_request_configuration(RequestConfigurationBuilder()
                                       .set_tag_for_child_directed_treatment(ChildDirectedTreatment::Unspecified)
                                       .set_test_device_ids(deviceIds)
                                       .build());
    // Both callbacks capture a copy of the relay instead of this, because they may fire on an SDK
    // thread after the service is gone.
    ads->initialize([relay = relay_](const InitializationStatus& s) { HandleInitCompleteAction(relay, s); });
    app_state_listener_ = ads->subscribe_app_state([relay = relay_](AppState s) { app_state_changed(relay, s); });
  } else {
    log().warning("No ads SDK is installed; ads are off.");
  }
  // This runs with or without the main SDK, so the second network can still serve ads when the
  // first is absent. The lookup replaces whatever fallbackAds held, and it may come back null.
  fallbackAds = game_object().get_component<FallbackAdsManager>();
  if (fallbackAds) fallbackAds->initialize();
  co_await seconds(2.0);

  // Reached about 2.3 seconds after start: 0.3 before the SDK step plus 2.0 here.
  AnalyticsInitialization();
}

void AdsController::HandleInitCompleteAction(const AdsRelay& relay, const InitializationStatus&) {
  relay.log->info("Initialization complete.");
  // The requests replace slots, so they are posted to the main thread together, while the log line
  // above is written directly. Neither rewarded format is requested here; those load only when
  // asked for.
  relay.post([](AdsController& a) {
    a.RequestBannerAd();
    a.RequestAndLoadInterstitialAd();
    a.RequestBigBannerAd();
    a.RequestAndLoadAppOpenAd();
  });
}

void AdsController::AnalyticsInitialization() {
  Analytics* analytics = services().analytics;
  if (!analytics) return;
  // Taken now so the continuation holds plain pointers and never reaches through this, which may
  // be gone by the time the check finishes.
  Log* out = &log();
  // The continuation runs on the analytics SDK's thread: it touches only the SDK and the log.
  analytics->check_and_fix_dependencies([analytics, out](DependencyStatus status) {
    if (status == DependencyStatus::Available)
      analytics->default_app();
    else
      out->error("Could not resolve all analytics dependencies: " + std::string(dependency_status_name(status)));
  });
}

AdRequest AdsController::CreateAdRequest() const {
  AdRequestBuilder builder;
  // An empty keyword is not added, so the request then goes out without any targeting keyword.
  if (!requestKeyword.empty()) builder.add_keyword(requestKeyword);
  return builder.build();
}

void AdsController::PrintStatus(const std::string& message) { log().info(message); }

// The type_identity_t wrapper keeps the line out of template deduction: Args come from the event
// alone, and a literal or a lambda then converts to EventLine. The handler captures member
// pointers, not this, and applies them to whichever service the relay resolves.
template <class... Args>
void AdsController::subscribe(AdEvent<Args...>& event, std::type_identity_t<EventLine<Args...>> line,
                              Event AdsController::*hook, void (AdsController::*then)()) {
  event.subscribe(
      relay_.posting<Args...>([line = std::move(line.make), hook, then](AdsController& a, const Args&... args) {
        // The arguments are copies made on the SDK's thread, so the line can be built here after
        // the SDK's own objects have gone. The hook runs before then, so listeners are told before
        // a slot is emptied or a new ad requested.
        a.PrintStatus(line(args...));
        if (hook) (a.*hook).invoke();
        if (then) (a.*then)();
      }));
}

// Dereferences sdk() in testing mode, so callers must have checked it first; they all return early
// when it is null.
std::string AdsController::unit_for(AdFormat format, const std::string& setting) const {
  return isTesting ? sdk()->test_unit(format) : setting;
}

void AdsController::OpenAdInspector() {
  PrintStatus("Open ad Inspector.");
  AdsSdk* ads = sdk();
  if (!ads) return;
  ads->open_ad_inspector(
      relay_.posting<std::optional<AdError>>([](AdsController& a, const std::optional<AdError>& error) {
        // An empty optional is the success case.
        if (error)
          a.PrintStatus("ad Inspector failed to open with error: " + error->to_string());
        else
          a.PrintStatus("Ad Inspector opened successfully.");
      }));
}

// Banners.

void AdsController::RequestBannerAd() {
  PrintStatus("Requesting Banner ad.");
  request_banner(bannerView, AdSize::banner(), AdPosition::Top);
}

void AdsController::RequestBannerAdLeft() {
  PrintStatus("Requesting Banner ad.");
  // Uses the same slot as RequestBannerAd, so the two replace each other: asking for the left
  // banner destroys the one at the top.
  request_banner(bannerView, AdSize::banner(), AdPosition::TopLeft);
}

void AdsController::RequestBigBannerAd() {
  PrintStatus("Requesting Banner ad.");
  std::optional<AdPosition> corner = big_banner_corner();
  if (!corner) log().warning("No corner is set for the big banner; it goes top-left.");
  request_banner(bigbannerView, AdSize::medium_rectangle(), corner.value_or(AdPosition::TopLeft));
}

// With several flags set, the first in this order wins: bottom-left and top-right together give
// BottomLeft.
std::optional<AdPosition> AdsController::big_banner_corner() const {
  if (topLefbigbanner) return AdPosition::TopLeft;
  if (bottomLeftbigbanner) return AdPosition::BottomLeft;
  if (topRightbigbanner) return AdPosition::TopRight;
  if (bottomRightbigbanner) return AdPosition::BottomRight;
  return std::nullopt;
}

// The corner is a setting of each scene: the menu and the ride keep their banner clear of their
// own controls, whichever of them started the app. A scene that sets none keeps the last one.
void AdsController::take_big_banner_corner(const AdsController& scene_copy) {
  const std::optional<AdPosition> corner = scene_copy.big_banner_corner();
  if (!corner) return;
  // All four flags are copied, not just the winning one. If the service had top-left and the new
  // scene sets only bottom-right, a leftover top-left flag would still win at the next request.
  topLefbigbanner = scene_copy.topLefbigbanner;
  topRightbigbanner = scene_copy.topRightbigbanner;
  bottomRightbigbanner = scene_copy.bottomRightbigbanner;
  bottomLeftbigbanner = scene_copy.bottomLeftbigbanner;
  // Moves a banner already held; otherwise the copied flags take effect when one is requested.
  if (bigbannerView) bigbannerView->set_position(*corner);
}

// The slot is passed by reference so both placements share this code. The old banner is destroyed
// before its pointer is overwritten, and handlers are attached before load() so that a quick
// result is not missed.
void AdsController::request_banner(std::shared_ptr<BannerView>& slot, AdSize size, AdPosition position) {
  AdsSdk* ads = sdk();
  if (!ads) return;
  std::string unit = unit_for(AdFormat::Banner, banner_Id);
  if (slot) slot->destroy();
  slot = ads->create_banner(unit, size, position);
  subscribe_banner(*slot);
  slot->load(CreateAdRequest());
}

// Both placements write the same lines.
void AdsController::subscribe_banner(BannerView& banner) {
  subscribe(banner.on_loaded, "Banner ad loaded.", &AdsController::OnAdLoadedEvent);
  subscribe(banner.on_load_failed, with_message("Banner ad failed to load with error: "),
            &AdsController::OnAdFailedToLoadEvent);
  subscribe(banner.on_opening, "Banner ad opening.", &AdsController::OnAdOpeningEvent);
  subscribe(banner.on_closed, "Banner ad closed.", &AdsController::OnAdClosedEvent);
  // No hook is passed, so a paid event only writes its line.
  subscribe(banner.on_paid, paid("Banner ad received a paid event."));
}

// An empty slot leads to a request instead of a show. After DestroyBannerAd, this therefore
// creates a new banner at the top, even if the earlier one was top-left.
void AdsController::ShowBannerAd() {
  if (bannerView)
    bannerView->show();
  else
    RequestBannerAd();
}

void AdsController::HideBannerAd() {
  if (bannerView) bannerView->hide();
}

// A released placement leaves its slot empty, so it is never touched again.
void AdsController::DestroyBannerAd() {
  if (bannerView) std::exchange(bannerView, nullptr)->destroy();
}

void AdsController::ShowBigBannerAd() {
  if (bigbannerView)
    bigbannerView->show();
  else
    RequestBigBannerAd();
}

void AdsController::HideBigBannerAd() {
  log().info("Hide banner..........");
  if (bigbannerView) bigbannerView->hide();
}

void AdsController::DestroyBigBannerAd() {
  if (bigbannerView) std::exchange(bigbannerView, nullptr)->destroy();
}

// Interstitials and the second network.

void AdsController::RequestAndLoadInterstitialAd() {
  PrintStatus("Requesting Interstitial ad.");
  AdsSdk* ads = sdk();
  if (!ads) return;
  std::string unit = unit_for(AdFormat::Interstitial, intertitial_Id);
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd = ads->create_interstitial(unit);
  InterstitialAd& ad = *interstitialAd;
  subscribe(ad.on_loaded, "Interstitial ad loaded.", &AdsController::OnAdLoadedEvent);
  subscribe(ad.on_load_failed, with_message("Interstitial ad failed to load with error: "),
            &AdsController::OnAdFailedToLoadEvent);
  subscribe(ad.on_opening, "Interstitial ad opening.", &AdsController::OnAdOpeningEvent);
  // Closing an interstitial fires its own event, not OnAdClosedEvent, so listeners can tell it
  // from a closed banner or rewarded ad.
  subscribe(ad.on_closed, "Interstitial ad closed.", &AdsController::OnAdClosedEventInter);
  subscribe(ad.on_impression, "Interstitial ad recorded an impression.");
  subscribe(ad.on_failed_to_show, "Interstitial ad failed to show.");
  subscribe(ad.on_paid, paid("Interstitial ad received a paid event."));
  ad.load(CreateAdRequest());
}

// Three outcomes: a loaded ad is shown and nothing is requested; otherwise the second network gets
// a turn, and a new interstitial is requested for a later call. That request replaces the held ad.
void AdsController::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->is_loaded()) {
    log().info("showing Interstitial ad");
    interstitialAd->show();
    return;
  }
  fallback_step();
  RequestAndLoadInterstitialAd();
}

void AdsController::ShowFallbackAd() {
  fallback_step();
  RequestAndLoadInterstitialAd();
}

// Without a second network on the object there is nothing to show or load.
void AdsController::fallback_step() {
  if (!fallbackAds) return;
  // Shows or loads, never both: if nothing is ready, this call only starts a load and a later call
  // can show the result.
  if (fallbackAds->non_rewarded_loaded()) {
    fallbackAds->show_non_rewarded();
    PrintStatus("Interstitial ad is not ready yet.");
  } else {
    fallbackAds->load_non_rewarded();
  }
}

// Returns at once; the request itself goes out two seconds later.
void AdsController::RequestInterAd() { start_sequence(TimerToAdLoad()); }

Sequence AdsController::TimerToAdLoad() {
  co_await seconds(2.0);
  RequestAndLoadInterstitialAd();
}

// A released interstitial leaves its slot empty, so it is never touched again.
void AdsController::DestroyInterstitialAd() {
  log().info("Destroy Intertitial....");
  if (interstitialAd) std::exchange(interstitialAd, nullptr)->destroy();
}

// Rewarded formats.

void AdsController::RequestAndLoadRewardedAd() {
  PrintStatus("Requesting Rewarded ad.");
  AdsSdk* ads = sdk();
  if (!ads) return;
  std::string unit = unit_for(AdFormat::Rewarded, rewarded_Id);
  rewardedAd = ads->create_rewarded(unit);
  RewardedAd& ad = *rewardedAd;
  subscribe(ad.on_loaded, "Reward ad loaded.", &AdsController::OnAdLoadedEvent);
  subscribe(ad.on_load_failed, "Reward ad failed to load.", &AdsController::OnAdFailedToLoadEvent);
  subscribe(ad.on_opening, "Reward ad opening.", &AdsController::OnAdOpeningEvent);
  subscribe(ad.on_failed_to_show, with_message("Reward ad failed to show with error: "),
            &AdsController::OnAdFailedToShowEvent);
  subscribe(ad.on_closed, "Reward ad closed.", &AdsController::OnAdClosedEvent);
  // The hook takes no arguments, so the amount appears only in the status line; listeners learn
  // that a reward was earned, not how much.
  subscribe(
      ad.on_earned_reward,
      [](const Reward& reward) { return "User earned Reward ad reward: " + shortest_number_text(reward.amount); },
      &AdsController::OnUserEarnedRewardEvent);
  subscribe(ad.on_impression, "Reward ad recorded an impression.");
  subscribe(ad.on_paid, paid("Rewarded ad received a paid event."));
  ad.load(CreateAdRequest());
}

void AdsController::ShowRewardedAd() {
  if (rewardedAd)
    rewardedAd->show();
  else
    PrintStatus("Rewarded ad is not ready yet.");
}

void AdsController::RequestAndLoadRewardedInterstitialAd() {
  PrintStatus("Requesting Rewarded Interstitial ad.");
  AdsSdk* ads = sdk();
  if (!ads) return;
  using Ad = std::shared_ptr<RewardedInterstitialAd>;
  using Error = std::optional<LoadAdError>;
  // The ad object first exists in the result callback, so unlike the formats above its handlers
  // are attached after loading.
  ads->load_rewarded_interstitial(
      ads->test_unit(AdFormat::RewardedInterstitial), CreateAdRequest(),
      relay_.posting<Ad, Error>([](AdsController& a, const Ad& ad, const Error& error) {
        // A missing ad counts as a failure even without an error, and the line then ends with
        // empty text. The slot keeps what it had.
        if (error || !ad) {
          a.PrintStatus("Rewarded Interstitial ad load failed with error: " + (error ? error->to_string() : ""));
          return;
        }
        a.rewardedInterstitialAd = ad;
        a.PrintStatus("Rewarded Interstitial ad loaded.");
        a.subscribe(ad->on_presented, "Rewarded Interstitial ad presented.");
        a.subscribe(ad->on_dismissed, "Rewarded Interstitial ad dismissed.", nullptr,
                    &AdsController::forget_rewarded_interstitial);
        a.subscribe(ad->on_failed_to_present, with_message("Rewarded Interstitial ad failed to present with error: "),
                    nullptr, &AdsController::forget_rewarded_interstitial);
        a.subscribe(ad->on_paid, paid("Rewarded Interstitial ad received a paid event."));
        a.subscribe(ad->on_impression, "Rewarded Interstitial ad recorded an impression.");
      }));
}

// Runs after dismissal or a failed presentation, so one loaded ad is offered once. Nothing is
// requested in its place; ShowRewardedInterstitialAd reports not ready until a new load succeeds.
void AdsController::forget_rewarded_interstitial() { rewardedInterstitialAd = nullptr; }

void AdsController::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    PrintStatus("Rewarded Interstitial ad is not ready yet.");
    return;
  }
  rewardedInterstitialAd->show(relay_.posting<Reward>([](AdsController& a, const Reward& reward) {
    a.PrintStatus("Rewarded Interstitial ad Rewarded : " + shortest_number_text(reward.amount));
  }));
}

// App-open ads.

bool AdsController::IsAppOpenAdAvailable() const {
  if (isShowingAppOpenAd || !appOpenAd) return false;
  return local_now_() < appOpenExpireTime;
}

void AdsController::OnAppStateChanged(AppState state) { app_state_changed(relay_, state); }

void AdsController::app_state_changed(const AdsRelay& relay, AppState state) {
  relay.log->info("App State is " + std::string(app_state_name(state)));
  // Only the state value travels to the main thread. Returning to the foreground tries to show an
  // ad; other states are just logged.
  relay.post([state](AdsController& a) {
    if (state == AppState::Foreground) a.ShowAppOpenAd();
  });
}

void AdsController::RequestAndLoadAppOpenAd() {
  PrintStatus("Requesting App Open ad.");
  AdsSdk* ads = sdk();
  if (!ads) return;
  std::string unit = unit_for(AdFormat::AppOpen, openAd_Id);
  using Ad = std::shared_ptr<AppOpenAd>;
  using Error = std::optional<LoadAdError>;
  ads->load_app_open(unit, ScreenOrientation::Portrait, CreateAdRequest(),
                     relay_.posting<Ad, Error>(
                         [](AdsController& a, const Ad& ad, const Error& error) { a.OnAppOpenAdLoad(ad, error); }));
}

void AdsController::OnAppOpenAdLoad(std::shared_ptr<AppOpenAd> ad, const std::optional<LoadAdError>& error) {
  if (error || !ad) {
    PrintStatus("App Open ad failed to load with error: " + (error ? error->to_string() : ""));
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  appOpenAd = std::move(ad);
  // The four hours count from the arrival of the ad, not from its request.
  appOpenExpireTime = local_now_() + APPOPEN_TIMEOUT;
}

void AdsController::ShowAppOpenAd() {
  if (!IsAppOpenAdAvailable()) return;
  AppOpenAd& ad = *appOpenAd;
  // Handlers are attached at show time. Both ways the ad can end lead to app_open_ended, which
  // clears the flag and the slot.
  subscribe(ad.on_dismissed, "App Open ad dismissed.", nullptr, &AdsController::app_open_ended);
  subscribe(ad.on_failed_to_present, with_message("App Open ad failed to present with error: "), nullptr,
            &AdsController::app_open_ended);
  subscribe(ad.on_presented, "App Open ad opened.");
  subscribe(ad.on_impression, "App Open ad recorded an impression.");
  subscribe(ad.on_paid, paid("App Open ad received a paid event."));
  // Set before show(), so a foreground event arriving while the ad is up fails the availability
  // test instead of showing it again.
  isShowingAppOpenAd = true;
  ad.show();
}

// The flag is cleared and the slot emptied before the next request, so the coming ad starts from a
// clean state. A failed presentation takes this path too and also leads to one new request.
void AdsController::app_open_ended() {
  isShowingAppOpenAd = false;
  if (appOpenAd) std::exchange(appOpenAd, nullptr)->destroy();
  RequestAndLoadAppOpenAd();
}

}  // namespace sw
