// The local stand-in for the mobile ads SDK and the second ad network. Loads complete after the
// latency with success or "No fill"; results and ad events arrive on a worker thread (or the main
// thread) once their time has come on the device's clock, which runs on while an ad covers the
// game. Shown ads are kept as on-screen items, which its overlay draws (sdk/sandbox_overlay.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/fallback_ads.h"
#include "platform/math.h"
#include "platform/random.h"
#include "sdk/sandbox_options.h"

namespace sw {

class Time;
class Log;
class Screen;

// An ad drawn over everything.
struct OnScreenAd {
  uint64_t id = 0;      // for close()
  std::string network;  // "sandbox" or "fallback"
  AdFormat format = AdFormat::Banner;
  std::string unit;                       // ad unit, or the second network's placement
  bool full_screen = false;               // with a close control; banners are not
  AdSize size;                            // banners, in density-independent points
  AdPosition position = AdPosition::Top;  // banners
  double since = 0;                       // device seconds when it came on screen
};

// One load the sandbox was asked for, in the order asked.
struct SandboxRequest {
  std::string network;  // "sandbox" or "fallback"
  AdFormat format = AdFormat::Banner;
  std::string unit;
  std::vector<std::string> keywords;
  std::optional<ScreenOrientation> orientation;  // app-open loads
  AdSize size;                                   // banners
  AdPosition position = AdPosition::Top;         // banners
  double time = 0;                               // device seconds
};

class AdsSandbox : public AdsSdk, public FallbackNetwork, public std::enable_shared_from_this<AdsSandbox> {
 public:
  static constexpr const char* kNetwork = "sandbox";
  static constexpr const char* kFallbackNetwork = "fallback";

  // `draws`: fill and paid draws, a stream of the sandbox's own.
  AdsSandbox(const Time& clock, Log& log, SandboxOptions options, std::unique_ptr<Random> draws);
  ~AdsSandbox() override;
  AdsSandbox(const AdsSandbox&) = delete;
  AdsSandbox& operator=(const AdsSandbox&) = delete;

  // AdsSdk
  void set_request_configuration(const RequestConfiguration& config) override;
  void initialize(std::function<void(const InitializationStatus&)> on_complete) override;
  void set_pause_app_on_background(bool pause) override;
  int subscribe_app_state(std::function<void(AppState)> handler) override;
  void unsubscribe_app_state(int id) override;
  void post_to_main_thread(std::function<void()> action) override;
  void open_ad_inspector(std::function<void(std::optional<AdError>)> on_done) override;
  std::string test_unit(AdFormat format) const override;
  std::shared_ptr<BannerView> create_banner(std::string_view unit, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit) override;
  std::shared_ptr<RewardedAd> create_rewarded(std::string_view unit) override;
  void load_rewarded_interstitial(std::string_view unit, const AdRequest& request,
                                  RewardedInterstitialLoadCallback on_done) override;
  void load_app_open(std::string_view unit, ScreenOrientation orientation, const AdRequest& request,
                     AppOpenLoadCallback on_done) override;

  // FallbackNetwork
  void initialize(std::string_view game_id, bool test_mode, std::function<void(std::string)> on_done) override;
  void load(std::string_view placement, std::function<void(std::string)> on_done) override;
  void show(std::string_view placement, std::function<void(std::string)> on_done) override;

  // Host side, main thread.
  // Once per frame, before the game's updates: waits for the last frame's deliveries, runs the
  // posted actions, then hands the results and events that are due to the worker thread.
  void update();
  // The app went to the background or came back; raised on the callback thread.
  void set_app_state(AppState state);
  // The close control of a full-screen ad.
  void close(uint64_t id);

  // What is on screen now, in the order it came.
  std::vector<OnScreenAd> on_screen() const;
  // Whether a full-screen ad is among it (asked every frame: copies nothing).
  bool full_screen_shown() const;
  std::vector<SandboxRequest> requests() const;
  RequestConfiguration request_configuration() const;
  bool pause_app_on_background() const;
  bool initialized() const;
  const SandboxOptions& options() const { return options_; }
  // The most of the screen's height a banner takes: a taller one is shown smaller in its shape.
  static constexpr float kMostOfHeight = 0.375f;
  // Pixel rectangle of a banner on a screen of that size; points are scaled by `scale`, and a
  // banner taller than kMostOfHeight of the screen, or wider than it, is shrunk in its shape.
  static Rect banner_rect(AdSize size, AdPosition position, int screen_width, int screen_height, float scale = 1);
  // Pixels per density-independent point at that dpi, as a phone's SDK reckons them; an unknown
  // dpi (0) counts as the baseline.
  static constexpr float kBaselineDpi = 160;
  static float density(float dpi);
  // Where a shown banner sits on that screen: its size in points at the screen's density, once
  // in each of the screen's views (each eye's part while a stereo camera draws), in their order.
  static std::vector<Rect> banner_rects(const OnScreenAd& ad, const Screen& screen);
  // Where the close control of a full-screen ad sits on a screen of that size (pixels, y down).
  static Rect close_rect(int screen_width, int screen_height);
  // Whether a full-screen ad shows its close control at that device time: a rewarded one only
  // once its reward is earned, `dismiss` seconds after it came up.
  bool close_shown(const OnScreenAd& ad, double now) const;
  // "Interstitial", "App open", ...
  static const char* format_name(AdFormat format);

 private:
  class Ad;  // what every format shares (sandbox_formats.cpp)
  class Banner;
  class Interstitial;
  class Rewarded;
  class RewardedInterstitial;
  class AppOpen;

  struct Job {
    double due = 0;
    uint64_t order = 0;
    std::function<bool()> apply;    // main thread, under the lock; false drops the delivery
    std::function<void()> deliver;  // the callbacks, outside the lock
    bool on_main = false;           // the second network calls back on the main thread
  };

  // All of these expect mutex_ to be held.
  double now() const;
  void schedule(double delay, std::function<bool()> apply, std::function<void()> deliver, bool on_main = false);
  bool draw(double chance);
  AdValue draw_paid();
  uint64_t put_on_screen(OnScreenAd item);
  bool take_off_screen(uint64_t id);
  void move_on_screen(uint64_t id, AdPosition position);
  void record(SandboxRequest request);
  void warn_released(const char* what);
  // Why a load of that unit fails, drawn now; none when it fills.
  std::optional<AdError> draw_load_error(const std::string& unit);
  // A load that makes its ad only when it fills (rewarded interstitial, app open): on_done gets
  // the ad or the error after the latency.
  template <class Made, class Callback>
  void load_made(AdFormat format, std::string_view unit, const AdRequest& request,
                 std::optional<ScreenOrientation> orientation, Callback on_done);
  // Puts a full-screen ad on screen: `opened` is delivered at once; when the close control is used
  // (or the dismiss time is up, for an ad that closes by itself) `closing` runs under the lock and
  // `closed` is delivered.
  uint64_t present(AdFormat format, const std::string& unit, const char* network, std::function<void()> opened,
                   std::function<void()> closing, std::function<void()> closed, bool on_main = false);

  void worker_loop();
  void run_on_worker(std::vector<std::function<void()>> work);
  void wait_for_worker();

  const Time& clock_;
  Log& log_;
  const SandboxOptions options_;

  mutable std::mutex mutex_;        // everything below except the worker's queue
  std::unique_ptr<Random> random_;  // fill and paid draws
  std::vector<Job> jobs_;
  uint64_t next_order_ = 0;
  std::vector<OnScreenAd> on_screen_;
  uint64_t next_item_ = 1;
  std::map<uint64_t, std::function<void()>> closers_;  // on-screen full-screen item to its close
  std::vector<SandboxRequest> requests_;
  RequestConfiguration config_;
  bool pause_on_background_ = false;
  bool initialized_ = false;
  std::map<int, std::function<void(AppState)>> app_state_handlers_;
  int next_app_state_handler_ = 1;
  bool fallback_initialized_ = false;
  std::map<std::string, bool> fallback_loaded_;  // placement to whether an ad is ready

  std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;  // the main-thread executor's queue

  std::mutex work_mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<std::function<void()>> work_;
  bool working_ = false;  // the worker is running an item
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace sw
