/*
 * Answers the calls of an ad SDK from memory, playing out delays, failures and closings on a
 * clock. A call with something to report queues a job: a due time, an optional state change and an
 * optional callback. update() takes the jobs that have come due, makes their state changes in
 * order under mutex_, then lets the callbacks run without that lock, on the worker thread or on
 * its own. Posted actions and the worker's queue have locks of their own. Queued jobs wait until
 * update() is called.
 */
#include "sdk/ads_sandbox.h"

#include <algorithm>
#include <exception>

#include "platform/background_task.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace sw {

namespace {

const AdError kNotInitialized{6, AdsSandbox::kNetwork, "The ad inspector needs an initialized SDK"};

// Without threads (a browser page) callbacks come on the main thread, as with thread=main.
SandboxOptions on_threads_available(SandboxOptions options) {
  if (!kThreadsAvailable) options.worker_thread = false;
  return options;
}

}  // namespace

AdsSandbox::AdsSandbox(const Time& clock, Log& log, SandboxOptions options, std::unique_ptr<Random> draws)
    : clock_(clock), log_(log), options_(on_threads_available(options)), random_(std::move(draws)) {
  // Started in the body, when all the members the loop uses have been built.
  if (options_.worker_thread) worker_ = std::thread([this] { worker_loop(); });
}

AdsSandbox::~AdsSandbox() {
  {
    std::lock_guard lock(work_mutex_);
    // Set under the lock, so the worker cannot miss it between testing its condition and falling
    // asleep. A callback under way is finished before the join returns; those still queued are
    // dropped.
    stopping_ = true;
  }
  work_ready_.notify_all();
  if (worker_.joinable()) worker_.join();
}

double AdsSandbox::now() const { return clock_.device_time(); }

// jobs_ is guarded by mutex_, so the caller must hold it. `next_order_` keeps jobs with the same
// due time in the order they were queued.
void AdsSandbox::schedule(double delay, std::function<bool()> apply, std::function<void()> deliver, bool on_main) {
  jobs_.push_back({now() + delay, next_order_++, std::move(apply), std::move(deliver), on_main});
}

// Sure outcomes take no random number, so a chance of 0 or 1 leaves the sequence of later draws as
// it was.
bool AdsSandbox::draw(double chance) {
  if (chance >= 1) return true;
  if (chance <= 0) return false;
  return random_->value() < chance;
}

// Micro-units of US dollars, like a real network's estimate for one impression.
AdValue AdsSandbox::draw_paid() { return {"USD", static_cast<int64_t>(random_->range(1000, 50000))}; }

uint64_t AdsSandbox::put_on_screen(OnScreenAd item) {
  // The id the caller filled in is overwritten here.
  item.id = next_item_++;
  on_screen_.push_back(std::move(item));
  return on_screen_.back().id;
}

// The result tells whether the ad was still up, which lets a second attempt to close it come to
// nothing.
bool AdsSandbox::take_off_screen(uint64_t id) {
  closers_.erase(id);
  return std::erase_if(on_screen_, [id](const OnScreenAd& a) { return a.id == id; }) > 0;
}

void AdsSandbox::move_on_screen(uint64_t id, AdPosition position) {
  for (OnScreenAd& shown : on_screen_)
    if (shown.id == id) shown.position = position;
}

void AdsSandbox::record(SandboxRequest request) { requests_.push_back(std::move(request)); }

void AdsSandbox::warn_released(const char* what) {
  log_.warning(std::string("Ads sandbox: a released ") + what + " was used.");
}

// Puts a full-screen ad up at once and queues its opened callback. The ad can then end in two
// ways, by its closer or by the timer, and both use the same close_apply. The caller holds mutex_.
uint64_t AdsSandbox::present(AdFormat format, const std::string& unit, const char* network,
                             std::function<void()> opened, std::function<void()> closing, std::function<void()> closed,
                             bool on_main) {
  uint64_t id = put_on_screen({0, network, format, unit, true, {}, {}, now()});
  if (opened) schedule(0, nullptr, std::move(opened), on_main);
  auto close_apply = [this, id, closing = std::move(closing)] {
    // Whichever close runs first removes the ad; a later one returns false here, so neither
    // `closing` nor `closed` runs twice. `closing` is called with mutex_ held, before `closed` is
    // handed on.
    if (!take_off_screen(id)) return false;
    if (closing) closing();
    return true;
  };
  // The closer copies `closed`, so it has to be made before the next line moves it away.
  closers_[id] = [this, close_apply, closed, on_main] { schedule(0, close_apply, closed, on_main); };
  if (options_.closes_by_itself) schedule(options_.dismiss, close_apply, std::move(closed), on_main);
  return id;
}

void AdsSandbox::close(uint64_t id) {
  // Only queues the closing: the ad stays on screen until update() applies the job. Ids without a
  // closer are ignored.
  std::lock_guard lock(mutex_);
  auto it = closers_.find(id);
  if (it == closers_.end()) return;
  auto closer = it->second;
  closer();
}

// AdsSdk

void AdsSandbox::set_request_configuration(const RequestConfiguration& config) {
  std::lock_guard lock(mutex_);
  config_ = config;
}

void AdsSandbox::initialize(std::function<void(const InitializationStatus&)> on_complete) {
  std::lock_guard lock(mutex_);
  // initialized_ changes when the job is applied, just before the callback is handed on, so until
  // the latency has passed the SDK still counts as not initialized.
  schedule(
      options_.latency,
      [this] {
        initialized_ = true;
        return true;
      },
      [on_complete = std::move(on_complete)] {
        if (on_complete) on_complete(InitializationStatus{{{kNetwork, true}}});
      });
}

void AdsSandbox::set_pause_app_on_background(bool pause) {
  std::lock_guard lock(mutex_);
  pause_on_background_ = pause;
}

int AdsSandbox::subscribe_app_state(std::function<void(AppState)> handler) {
  std::lock_guard lock(mutex_);
  int id = next_app_state_handler_++;
  app_state_handlers_[id] = std::move(handler);
  return id;
}

void AdsSandbox::unsubscribe_app_state(int id) {
  std::lock_guard lock(mutex_);
  app_state_handlers_.erase(id);
}

void AdsSandbox::set_app_state(AppState state) {
  std::lock_guard lock(mutex_);
  schedule(0, nullptr, [this, state] {
    std::vector<std::function<void(AppState)>> handlers;
    {
      // The handlers are copied under the lock and called without it, so one may subscribe or
      // unsubscribe while it runs. One removed during this round still gets this state.
      std::lock_guard inner(mutex_);
      for (auto& [id, h] : app_state_handlers_) handlers.push_back(h);
    }
    for (auto& h : handlers) h(state);
  });
}

void AdsSandbox::post_to_main_thread(std::function<void()> action) {
  // A lock of its own, so posting never waits for work done under mutex_.
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(action));
}

void AdsSandbox::open_ad_inspector(std::function<void(std::optional<AdError>)> on_done) {
  std::lock_guard lock(mutex_);
  std::optional<AdError> error;
  // Judged at the time of the call: an initialization that completes during the latency does not
  // change the answer.
  if (!initialized_) error = kNotInitialized;
  schedule(options_.latency, nullptr, [on_done = std::move(on_done), error] {
    if (on_done) on_done(error);
  });
}

std::string AdsSandbox::test_unit(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner:
      return "sandbox-test/banner";
    case AdFormat::Interstitial:
      return "sandbox-test/interstitial";
    case AdFormat::Rewarded:
      return "sandbox-test/rewarded";
    case AdFormat::RewardedInterstitial:
      return "sandbox-test/rewarded-interstitial";
    case AdFormat::AppOpen:
      return "sandbox-test/app-open";
  }
  return "sandbox-test/unknown";
}

// FallbackNetwork

void AdsSandbox::initialize(std::string_view game_id, bool /*test_mode*/, std::function<void(std::string)> on_done) {
  std::lock_guard lock(mutex_);
  bool valid = !game_id.empty();
  schedule(
      options_.latency,
      [this, valid] {
        if (valid) fallback_initialized_ = true;
        return true;
      },
      [on_done = std::move(on_done), valid] {
        if (on_done) on_done(valid ? "" : "Invalid game id");
      },
      true);
}

void AdsSandbox::load(std::string_view placement, std::function<void(std::string)> on_done) {
  std::lock_guard lock(mutex_);
  std::string p(placement);
  // Recorded before the checks, so requests that fail are listed too.
  record({kFallbackNetwork, AdFormat::Interstitial, p, {}, std::nullopt, {}, {}, now()});
  // A load the network cannot start fails at once; a started one answers after the latency.
  std::string error;
  double delay = 0;
  if (!fallback_initialized_) {
    error = "Not initialized";
  } else if (p.empty()) {
    error = "Invalid placement";
  } else {
    delay = options_.latency;
    // Whether there is an ad is drawn now, but the placement only becomes loaded when the job is
    // applied; a show() before that is told it is not ready.
    if (!draw(options_.fallback_fill)) error = "No fill";
  }
  schedule(
      delay,
      [this, p, ok = error.empty()] {
        if (ok) fallback_loaded_[p] = true;
        return true;
      },
      [on_done = std::move(on_done), error] {
        if (on_done) on_done(error);
      },
      true);
}

void AdsSandbox::show(std::string_view placement, std::function<void(std::string)> on_done) {
  std::lock_guard lock(mutex_);
  std::string p(placement);
  if (!fallback_loaded_[p]) {
    schedule(
        0, nullptr,
        [on_done = std::move(on_done)] {
          if (on_done) on_done("Placement not ready");
        },
        true);
    return;
  }
  // One load serves one show: the flag is cleared before the ad goes up, and the placement must be
  // loaded again.
  fallback_loaded_[p] = false;
  // on_done is passed as the closed callback, so the caller hears back when the ad is gone, not
  // when it appears.
  present(
      AdFormat::Interstitial, p, kFallbackNetwork, nullptr, nullptr,
      [on_done = std::move(on_done)] {
        if (on_done) on_done("");
      },
      true);
}

// Frame and threads

void AdsSandbox::update() {
  // The worker's earlier callbacks finish first, so actions they posted are run in this same
  // update. A callback must therefore not wait for a later update itself.
  wait_for_worker();

  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(posted_mutex_);
    // Swapped out so that actions run without the lock; what they post in turn waits for the next
    // update.
    actions.swap(posted_);
  }
  for (auto& action : actions) {
    try {
      action();
    } catch (const std::exception& e) {
      log_.error(std::string("Ads sandbox: a posted action failed: ") + e.what());
    }
  }

  std::vector<std::function<void()>> worker_batch;
  std::vector<std::function<void()>> main_batch;
  {
    std::lock_guard lock(mutex_);
    // A little slack for rounding: a job queued at 0.1 with a delay of 0.2 is due at
    // 0.30000000000000004, which a clock at 0.3 would otherwise miss.
    double t = now() + 1e-9;
    std::vector<Job> due;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (it->due <= t) {
        // Due jobs leave jobs_ before any is applied, so an apply that queues another job does not
        // disturb this walk; the new job waits for the next update.
        due.push_back(std::move(*it));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
    std::sort(due.begin(), due.end(),
              [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& job : due) {
      // A state change that returns false cancels the job's callback as well.
      if (job.apply && !job.apply()) continue;
      if (!job.deliver) continue;
      if (job.on_main || !options_.worker_thread)
        main_batch.push_back(std::move(job.deliver));
      else
        worker_batch.push_back(std::move(job.deliver));
    }
  }
  // Both batches start after mutex_ is released, since callbacks may call the sandbox again. Each
  // keeps its order, but the worker's may run alongside the main ones.
  if (!worker_batch.empty()) run_on_worker(std::move(worker_batch));
  for (auto& d : main_batch) d();
}

void AdsSandbox::run_on_worker(std::vector<std::function<void()>> work) {
  {
    std::lock_guard lock(work_mutex_);
    for (auto& w : work) work_.push_back(std::move(w));
  }
  work_ready_.notify_one();
}

void AdsSandbox::wait_for_worker() {
  if (!worker_.joinable()) return;
  std::unique_lock lock(work_mutex_);
  // An empty queue is not enough: an item is taken off before it runs, and working_ covers that
  // time.
  work_done_.wait(lock, [this] { return stopping_ || (work_.empty() && !working_); });
}

void AdsSandbox::worker_loop() {
  std::unique_lock lock(work_mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (stopping_) break;
    auto item = std::move(work_.front());
    work_.pop_front();
    // Set under the same lock as the removal, so a waiter never sees an empty queue and an idle
    // worker while an item is about to run.
    working_ = true;
    // Unlocked while the callback runs, so that more work can be queued meanwhile.
    lock.unlock();
    try {
      item();
    } catch (const std::exception& e) {
      log_.error(std::string("Ads sandbox: a callback failed: ") + e.what());
    }
    lock.lock();
    working_ = false;
    if (work_.empty()) work_done_.notify_all();
  }
  working_ = false;
  // Wakes a waiter on the way out too, even when work is left in the queue.
  work_done_.notify_all();
}

// Queries

std::vector<OnScreenAd> AdsSandbox::on_screen() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, which the caller can walk through while ads come and go.
  return on_screen_;
}

bool AdsSandbox::full_screen_shown() const {
  std::lock_guard lock(mutex_);
  return std::any_of(on_screen_.begin(), on_screen_.end(), [](const OnScreenAd& ad) { return ad.full_screen; });
}

std::vector<SandboxRequest> AdsSandbox::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

RequestConfiguration AdsSandbox::request_configuration() const {
  std::lock_guard lock(mutex_);
  return config_;
}

bool AdsSandbox::pause_app_on_background() const {
  std::lock_guard lock(mutex_);
  return pause_on_background_;
}

bool AdsSandbox::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

// Top left: the game keeps its own corner controls (pause, sound) on the right, so a second tap
// on the close control cannot land on one of them.
Rect AdsSandbox::close_rect(int w, int h) {
  // On 1080 by 1920 the side is 86.4 with a margin of 21.6; on a screen 320 wide, 8% would be
  // 25.6, so the minimum of 40 holds.
  float side = std::max(40.0f, static_cast<float>(std::min(w, h)) * 0.08f);
  return {side * 0.25f, side * 0.25f, side, side};
}

bool AdsSandbox::close_shown(const OnScreenAd& ad, double now) const {
  if (!ad.full_screen) return false;
  bool rewarded = ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
  // Rewarded formats show the control only after options_.dismiss has passed since the ad came up;
  // other full-screen ads show it at once.
  return !rewarded || now - ad.since >= options_.dismiss;
}

const char* AdsSandbox::format_name(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case AdFormat::AppOpen:
      return "App open";
  }
  return "Ad";
}

// A screen that reports no dpi gets a scale of 1.
float AdsSandbox::density(float dpi) { return dpi > 0 ? dpi / kBaselineDpi : 1; }

std::vector<Rect> AdsSandbox::banner_rects(const OnScreenAd& ad, const Screen& screen) {
  std::vector<Rect> rects;
  for (const Rect& view : screen.views()) {
    Rect r = banner_rect(ad.size, ad.position, static_cast<int>(view.width), static_cast<int>(view.height),
                         density(screen.dpi()));
    // banner_rect places within a view that starts at 0, 0, so the view's own corner is added.
    rects.push_back({view.x + r.x, view.y + r.y, r.width, r.height});
  }
  return rects;
}

Rect AdsSandbox::banner_rect(AdSize size, AdPosition position, int screen_width, int screen_height, float scale) {
  float w = static_cast<float>(size.width) * scale;
  float h = static_cast<float>(size.height) * scale;
  float sw = static_cast<float>(screen_width);
  float sh = static_cast<float>(screen_height);
  // A screen that cannot hold the banner at its size (a phone held sideways has some 400 points
  // of height) gets it smaller in the same shape, as adaptive sizes do.
  const float fit = std::min({1.0f, kMostOfHeight * sh / std::max(h, 1.0f), sw / std::max(w, 1.0f)});
  w *= fit;
  h *= fit;
  // Centred at the top unless the position changes it; y grows downwards.
  float x = (sw - w) / 2;
  float y = 0;
  switch (position) {
    case AdPosition::Top:
      break;
    case AdPosition::Bottom:
      y = sh - h;
      break;
    case AdPosition::TopLeft:
      x = 0;
      break;
    case AdPosition::TopRight:
      x = sw - w;
      break;
    case AdPosition::BottomLeft:
      x = 0, y = sh - h;
      break;
    case AdPosition::BottomRight:
      x = sw - w, y = sh - h;
      break;
    case AdPosition::Center:
      y = (sh - h) / 2;
      break;
  }
  return {x, y, w, h};
}

}  // namespace sw
