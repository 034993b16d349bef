// The mobile ads SDK as the game sees it: initialisation, request configuration, the app-state
// notifier, the main-thread executor, the ad inspector and five ad formats with their events.
//
// Ad events and load callbacks may arrive on any thread. Whatever they change in the game must
// be handed to the main thread through post_to_main_thread().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

enum class AppState { Background, Foreground };
inline std::string_view app_state_name(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// An error passed to a failure event or callback.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  // The record's text form, as written by load-failure lines.
  std::string to_string() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
  }
};
using LoadAdError = AdError;

// A paid amount: a currency code and an integer value (micro-units of the currency).
struct AdValue {
  std::string currency_code;
  int64_t value = 0;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Size in density-independent points.
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize medium_rectangle() { return {300, 250}; }
  constexpr bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, Landscape };

enum class ChildDirectedTreatment { Unspecified, False, True };

struct RequestConfiguration {
  ChildDirectedTreatment child_directed = ChildDirectedTreatment::Unspecified;
  std::vector<std::string> test_device_ids;
};

class RequestConfigurationBuilder {
 public:
  RequestConfigurationBuilder& set_tag_for_child_directed_treatment(ChildDirectedTreatment tag) {
    config_.child_directed = tag;
    return *this;
  }
  RequestConfigurationBuilder& set_test_device_ids(std::vector<std::string> ids) {
    config_.test_device_ids = std::move(ids);
    return *this;
  }
  RequestConfiguration build() const { return config_; }

 private:
  RequestConfiguration config_;
};

struct AdRequest {
  std::vector<std::string> keywords;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& add_keyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

// Adapter name to whether it is ready.
struct InitializationStatus {
  std::map<std::string, bool> adapters;
};

// An SDK event: handlers subscribe on the main thread, the SDK fires them on any thread.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  // SDK side: calls every handler in subscription order.
  void fire(const Args&... args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (const auto& h : copy) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  AdEvent<> on_loaded;
  AdEvent<LoadAdError> on_load_failed;
  AdEvent<> on_opening;
  AdEvent<> on_closed;
  AdEvent<AdValue> on_paid;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Moves the placement to that position of the screen, shown or not.
  virtual void set_position(AdPosition position) = 0;
  // Releases the placement; the object must not be used afterwards.
  virtual void destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  AdEvent<> on_loaded;
  AdEvent<LoadAdError> on_load_failed;
  AdEvent<> on_opening;
  AdEvent<> on_closed;
  AdEvent<> on_impression;
  AdEvent<AdError> on_failed_to_show;
  AdEvent<AdValue> on_paid;
  virtual void load(const AdRequest& request) = 0;
  // True from a successful load until the ad is shown.
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
  // Releases the ad; the object must not be used afterwards.
  virtual void destroy() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  AdEvent<> on_loaded;
  AdEvent<LoadAdError> on_load_failed;
  AdEvent<> on_opening;
  AdEvent<AdError> on_failed_to_show;
  AdEvent<> on_closed;
  AdEvent<Reward> on_earned_reward;
  AdEvent<> on_impression;
  AdEvent<AdValue> on_paid;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
};

class RewardedInterstitialAd {
 public:
  virtual ~RewardedInterstitialAd() = default;
  AdEvent<> on_presented;
  AdEvent<> on_dismissed;
  AdEvent<AdError> on_failed_to_present;
  AdEvent<AdValue> on_paid;
  AdEvent<> on_impression;
  virtual void show(std::function<void(const Reward&)> on_reward) = 0;
};

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  AdEvent<> on_dismissed;
  AdEvent<AdError> on_failed_to_present;
  AdEvent<> on_presented;
  AdEvent<> on_impression;
  AdEvent<AdValue> on_paid;
  virtual void show() = 0;
  // Releases the ad; the object must not be used afterwards.
  virtual void destroy() = 0;
};

// Exactly one of ad and error is set.
using RewardedInterstitialLoadCallback =
    std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error)>;
using AppOpenLoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // Handed over before initialize().
  virtual void set_request_configuration(const RequestConfiguration& config) = 0;
  virtual void initialize(std::function<void(const InitializationStatus&)> on_complete) = 0;
  // Pauses the app while it is in the background (one phone platform only).
  virtual void set_pause_app_on_background(bool pause) = 0;

  // The app-state notifier; returns an id for unsubscribe_app_state.
  virtual int subscribe_app_state(std::function<void(AppState)> handler) = 0;
  virtual void unsubscribe_app_state(int id) = 0;

  // Runs the action on the main thread during the SDK's next per-frame update. Any thread.
  virtual void post_to_main_thread(std::function<void()> action) = 0;

  virtual void open_ad_inspector(std::function<void(std::optional<AdError>)> on_done) = 0;

  // The network's published test unit of a format.
  virtual std::string test_unit(AdFormat format) const = 0;

  virtual std::shared_ptr<BannerView> create_banner(std::string_view unit, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit) = 0;
  virtual std::shared_ptr<RewardedAd> create_rewarded(std::string_view unit) = 0;
  virtual void load_rewarded_interstitial(std::string_view unit, const AdRequest& request,
                                          RewardedInterstitialLoadCallback on_done) = 0;
  virtual void load_app_open(std::string_view unit, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenLoadCallback on_done) = 0;
};

}  // namespace sw
