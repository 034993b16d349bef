// The sandbox's five ad formats. One implementation loads, shows and releases them all; a format
// names its own events and, for a banner, puts itself on screen.
#include <type_traits>

#include "sdk/ads_sandbox.h"

namespace sw {

namespace {

const AdError kNoFill{3, AdsSandbox::kNetwork, "No fill"};
const AdError kBadUnit{1, AdsSandbox::kNetwork, "Invalid ad unit"};
const AdError kNotReady{4, AdsSandbox::kNetwork, "The ad is not ready to be shown"};
const AdError kAlreadyShown{5, AdsSandbox::kNetwork, "The ad has already been shown"};
const Reward kReward{"coins", 10};

enum class AdState { New, Loading, Loaded, Failed, Showing, Used };

// An event of the format T, given by its interface's member (deduced from the ad, not from it).
template <class T, class... Args>
using EventOf = std::type_identity_t<AdEvent<Args...> T::*>;

}  // namespace

// Every ad's state is guarded by its sandbox's mutex. An ad outliving its sandbox does nothing.
class AdsSandbox::Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

 protected:
  // The ad's sandbox, locked for as long as this lives.
  struct Locked {
    std::shared_ptr<AdsSandbox> sandbox;
    std::unique_lock<std::mutex> lock;  // declared last, so it is let go before the sandbox
    explicit operator bool() const { return sandbox != nullptr; }
    AdsSandbox& operator*() const { return *sandbox; }
  };

  Ad(std::weak_ptr<AdsSandbox> sandbox, AdFormat format, std::string unit, const char* noun, AdState state,
     AdSize size = {}, AdPosition position = AdPosition::Top)
      : unit_(std::move(unit)),
        size_(size),
        position_(position),
        sandbox_(std::move(sandbox)),
        format_(format),
        noun_(noun),
        state_(state) {}

  // Empty when the sandbox is gone, and (with a warning) once the ad is released.
  Locked locked() const {
    Locked l{sandbox_.lock(), {}};
    if (!l) return l;
    l.lock = std::unique_lock(l.sandbox->mutex_);
    if (!released_) return l;
    l.sandbox->warn_released(noun_);
    return {};
  }

  template <class T>
  std::shared_ptr<T> shared() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // Starts a load whose result comes after the latency. A result counts only while its load is
  // the ad's latest and the ad is not released; any other is dropped unreported.
  template <class T>
  void start_load(AdsSandbox& sb, const AdRequest& request, std::shared_ptr<T> self) {
    sb.record({kNetwork, format_, unit_, request.keywords, std::nullopt, size_, position_, sb.now()});
    uint64_t generation = ++generation_;
    state_ = AdState::Loading;
    changed(sb);
    std::optional<AdError> error = sb.draw_load_error(unit_);
    sb.schedule(
        sb.options_.latency,
        [core = shared_from_this(), s = &sb, generation, filled = !error] {
          if (core->released_ || generation != core->generation_) return false;
          core->state_ = filled ? AdState::Loaded : AdState::Failed;
          core->changed(*s);
          return true;
        },
        [self, error] {
          if (error)
            self->on_load_failed.fire(*error);
          else
            self->on_loaded.fire();
        });
  }

  // A loaded ad goes full screen: `opened`, its impression and (when paid) its paid event at once;
  // when it closes, `reward` (if any), then `closed`. Any other ad is refused through `failed`.
  template <class T>
  void start_show(AdsSandbox& sb, std::shared_ptr<T> self, EventOf<T> opened, EventOf<T> closed,
                  EventOf<T, AdError> failed, std::function<void()> reward = {}) {
    if (state_ != AdState::Loaded) {
      AdError error = state_ == AdState::Used || state_ == AdState::Showing ? kAlreadyShown : kNotReady;
      sb.schedule(0, nullptr, [self, failed, error] { ((*self).*failed).fire(error); });
      return;
    }
    state_ = AdState::Showing;
    bool paid = sb.options_.paid;
    AdValue value = paid ? sb.draw_paid() : AdValue{};
    sb.present(
        format_, unit_, kNetwork,
        [self, opened, paid, value] {
          ((*self).*opened).fire();
          self->on_impression.fire();
          if (paid) self->on_paid.fire(value);
        },
        [core = shared_from_this()] { core->state_ = AdState::Used; },
        [self, closed, reward = std::move(reward)] {
          if (reward) reward();
          ((*self).*closed).fire();
        });
  }

  // The ad reports nothing more: no result, and none of the given events. One on screen stays
  // until it is dismissed.
  template <class... Events>
  void release(AdsSandbox& sb, Events&... events) {
    released_ = true;
    changed(sb);
    (events.clear(), ...);
  }

  bool loaded() const { return state_ == AdState::Loaded; }
  bool released() const { return released_; }
  // After every change of the load state and after the release.
  virtual void changed(AdsSandbox&) {}

  const std::string unit_;
  const AdSize size_;    // banners
  AdPosition position_;  // banners; a banner can be moved

 private:
  std::weak_ptr<AdsSandbox> sandbox_;
  const AdFormat format_;
  const char* const noun_;   // the format, as warnings name it
  uint64_t generation_ = 0;  // the load whose result counts
  AdState state_;
  bool released_ = false;
};

class AdsSandbox::Banner final : public BannerView, public Ad {
 public:
  Banner(std::weak_ptr<AdsSandbox> sandbox, std::string unit, AdSize size, AdPosition position)
      : Ad(std::move(sandbox), AdFormat::Banner, std::move(unit), "banner", AdState::New, size, position) {}

  void load(const AdRequest& request) override {
    if (auto sb = locked()) {
      paid_reported_ = false;
      start_load(*sb, request, shared<Banner>());
    }
  }
  void show() override { set_hidden(false); }
  void hide() override { set_hidden(true); }
  void set_position(AdPosition position) override {
    if (auto sb = locked()) {
      position_ = position;
      if (item_ != 0) (*sb).move_on_screen(item_, position);
    }
  }
  void destroy() override {
    if (auto sb = locked()) release(*sb, on_loaded, on_load_failed, on_opening, on_closed, on_paid);
  }

 private:
  void set_hidden(bool hidden) {
    if (auto sb = locked()) {
      hidden_ = hidden;
      changed(*sb);
    }
  }
  // On screen while loaded, not hidden and not released; a fresh ad's first showing is paid.
  void changed(AdsSandbox& sb) override {
    bool visible = loaded() && !hidden_ && !released();
    if (visible && item_ == 0) {
      item_ = sb.put_on_screen({0, kNetwork, AdFormat::Banner, unit_, false, size_, position_, sb.now()});
      if (sb.options_.paid && !paid_reported_) {
        paid_reported_ = true;
        AdValue value = sb.draw_paid();
        sb.schedule(0, nullptr, [self = shared<Banner>(), value] { self->on_paid.fire(value); });
      }
    } else if (!visible && item_ != 0) {
      sb.take_off_screen(item_);
      item_ = 0;
    }
  }

  bool hidden_ = false;
  bool paid_reported_ = false;  // the loaded ad has reported its paid event
  uint64_t item_ = 0;           // on-screen item, 0 when not shown
};

class AdsSandbox::Interstitial final : public InterstitialAd, public Ad {
 public:
  Interstitial(std::weak_ptr<AdsSandbox> sandbox, std::string unit)
      : Ad(std::move(sandbox), AdFormat::Interstitial, std::move(unit), "interstitial", AdState::New) {}

  void load(const AdRequest& request) override {
    if (auto sb = locked()) start_load(*sb, request, shared<Interstitial>());
  }
  bool is_loaded() const override {
    auto sb = locked();
    return sb && loaded();
  }
  void show() override {
    if (auto sb = locked())
      start_show(*sb, shared<Interstitial>(), &Interstitial::on_opening, &Interstitial::on_closed,
                 &Interstitial::on_failed_to_show);
  }
  void destroy() override {
    if (auto sb = locked())
      release(*sb, on_loaded, on_load_failed, on_opening, on_closed, on_impression, on_failed_to_show, on_paid);
  }
};

class AdsSandbox::Rewarded final : public RewardedAd, public Ad {
 public:
  Rewarded(std::weak_ptr<AdsSandbox> sandbox, std::string unit)
      : Ad(std::move(sandbox), AdFormat::Rewarded, std::move(unit), "rewarded ad", AdState::New) {}

  void load(const AdRequest& request) override {
    if (auto sb = locked()) start_load(*sb, request, shared<Rewarded>());
  }
  void show() override {
    auto sb = locked();
    if (!sb) return;
    auto self = shared<Rewarded>();
    start_show(*sb, self, &Rewarded::on_opening, &Rewarded::on_closed, &Rewarded::on_failed_to_show,
               [self] { self->on_earned_reward.fire(kReward); });
  }
};

// Made only by a successful load.
class AdsSandbox::RewardedInterstitial final : public RewardedInterstitialAd, public Ad {
 public:
  RewardedInterstitial(std::weak_ptr<AdsSandbox> sandbox, std::string unit)
      : Ad(std::move(sandbox), AdFormat::RewardedInterstitial, std::move(unit), "rewarded interstitial",
           AdState::Loaded) {}

  void show(std::function<void(const Reward&)> on_reward) override {
    if (auto sb = locked())
      start_show(*sb, shared<RewardedInterstitial>(), &RewardedInterstitial::on_presented,
                 &RewardedInterstitial::on_dismissed, &RewardedInterstitial::on_failed_to_present,
                 [on_reward = std::move(on_reward)] {
                   if (on_reward) on_reward(kReward);
                 });
  }
};

// Made only by a successful load.
class AdsSandbox::AppOpen final : public AppOpenAd, public Ad {
 public:
  AppOpen(std::weak_ptr<AdsSandbox> sandbox, std::string unit)
      : Ad(std::move(sandbox), AdFormat::AppOpen, std::move(unit), "app-open ad", AdState::Loaded) {}

  void show() override {
    if (auto sb = locked())
      start_show(*sb, shared<AppOpen>(), &AppOpen::on_presented, &AppOpen::on_dismissed,
                 &AppOpen::on_failed_to_present);
  }
  void destroy() override {
    if (auto sb = locked()) release(*sb, on_dismissed, on_failed_to_present, on_presented, on_impression, on_paid);
  }
};

std::optional<AdError> AdsSandbox::draw_load_error(const std::string& unit) {
  if (unit.empty()) return kBadUnit;
  if (!draw(options_.fill)) return kNoFill;
  return std::nullopt;
}

template <class Made, class Callback>
void AdsSandbox::load_made(AdFormat format, std::string_view unit, const AdRequest& request,
                           std::optional<ScreenOrientation> orientation, Callback on_done) {
  std::lock_guard lock(mutex_);
  std::string u(unit);
  record({kNetwork, format, u, request.keywords, orientation, {}, {}, now()});
  std::optional<AdError> error = draw_load_error(u);
  auto ad = error ? nullptr : std::make_shared<Made>(weak_from_this(), u);
  schedule(options_.latency, nullptr, [on_done = std::move(on_done), ad, error] {
    if (on_done) on_done(ad, error);
  });
}

std::shared_ptr<BannerView> AdsSandbox::create_banner(std::string_view unit, AdSize size, AdPosition position) {
  return std::make_shared<Banner>(weak_from_this(), std::string(unit), size, position);
}

std::shared_ptr<InterstitialAd> AdsSandbox::create_interstitial(std::string_view unit) {
  return std::make_shared<Interstitial>(weak_from_this(), std::string(unit));
}

std::shared_ptr<RewardedAd> AdsSandbox::create_rewarded(std::string_view unit) {
  return std::make_shared<Rewarded>(weak_from_this(), std::string(unit));
}

void AdsSandbox::load_rewarded_interstitial(std::string_view unit, const AdRequest& request,
                                            RewardedInterstitialLoadCallback on_done) {
  load_made<RewardedInterstitial>(AdFormat::RewardedInterstitial, unit, request, std::nullopt, std::move(on_done));
}

void AdsSandbox::load_app_open(std::string_view unit, ScreenOrientation orientation, const AdRequest& request,
                               AppOpenLoadCallback on_done) {
  load_made<AppOpen>(AdFormat::AppOpen, unit, request, orientation, std::move(on_done));
}

}  // namespace sw
