/*
 * Follows the soak's rides from outside, one look before each frame, and turns what it sees into
 * run records and a list of problems: stalls, numbers that are not finite, and outcome events that
 * do not match the outcome. A controller other than the current one marks a new run and closes the
 * one before it. A run's events are the counter's totals at its close less those noted at its
 * start. The last run has no successor to close it, so finish must be called at the end.
 */
#include "soak/run_watch.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/finite_check.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "platform/physics.h"
#include "soak/live_heap.h"

namespace sw::soak {

namespace {

constexpr double kLongestRun = 1800;  // unscaled seconds; even level 10's 20 Km take under 10 minutes
constexpr double kLongestPause = 20;  // the autopilot resumes within a few seconds
constexpr double kLongestMenu = 60;   // menu and loading screens before a ride starts
constexpr int kFullCheckEvery = 30;   // frames between walks over every field of every object
constexpr size_t kMaxProblems = 20;

std::string seconds_text(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", t);
  return buf;
}

}  // namespace

void RunWatch::problem(std::string text) {
  // Reports beyond the limit are dropped, which keeps a fault repeated over a long soak from
  // filling the list.
  if (problems_.size() < kMaxProblems) problems_.push_back(std::move(text));
}

// A run that has ended but whose scene is still up is not in runs_ yet, so it is added here.
int RunWatch::ended_runs() const { return static_cast<int>(runs_.size()) + (have_run_ && run_.ended >= 0 ? 1 : 0); }

void RunWatch::before_frame() {
  ++frame_;
  double now = engine_.clock().unscaled_time();
  if (!player_ || !player_->active_in_hierarchy()) player_ = Ref<GameObject>(engine_.world().find("Player"));
  GameObject* player = player_.get();
  controller* c = player ? player->get_component<controller>() : nullptr;

  if (c && current_.get() != c) {
    // This must come before the totals below are overwritten, because closing subtracts the old
    // ones.
    if (have_run_) close_current(false);
    current_ = Ref<controller>(*c);
    have_run_ = true;
    run_ = Run{};
    run_.level = controller::level;
    run_.started = now;
    run_.heap_at_start = live_heap_bytes();
    completed_before_ = events_.completed();
    failed_before_ = events_.failed();
    last_riding_dis_ = c->dis;
    paused_since_ = -1;
  }

  if (!c) {
    if (now - no_ride_since_ > kLongestMenu) {
      problem("no ride started for " + seconds_text(now - no_ride_since_) + " (scene \"" +
              engine_.world().active_name() + "\")");
      // Restarting the wait makes a lasting stall report once per limit instead of once per frame;
      // the run and pause limits below do the same.
      no_ride_since_ = now;
    }
  } else {
    no_ride_since_ = now;
    if (run_.ended < 0) {
      if (c->isgo) {
        // A completion stores the distance of the frame before it shows.
        run_.ended = now;
        run_.completed = c->ywyl;
        run_.distance = c->ywyl ? last_riding_dis_ : c->dis;
        last_end_ = now;
      } else {
        run_.vr = c->mood;  // set by the ride's start, a frame after it appears
        last_riding_dis_ = c->dis;
        if (now - run_.started > kLongestRun) {
          problem("a run at level " + std::to_string(run_.level) + " has had no outcome for " +
                  seconds_text(now - run_.started));
          run_.started = now;
        }
      }
    } else if (!c->ywyl && engine_.clock().time_scale() == 0) {
      // A failure stores the distance where the stopped clock left the rider (physics settles
      // the frame after the contact); a completion it overturned stored its own before.
      if (run_.completed) run_.overturned = true;
      // last_riding_dis_ stands still once the run has ended. A run completed at 2.01 and then
      // failed at 2.05 records 2.05, and one failed at 1.99 keeps 2.01. Without a completion the
      // huge negative value gives way to dis.
      run_.distance = std::fmax(run_.completed ? last_riding_dis_ : -1e9f, c->dis);
    }
    if (c->isgp && !c->isgo) {
      if (paused_since_ < 0) paused_since_ = now;
      if (now - paused_since_ > kLongestPause) {
        problem("the ride has stayed paused for " + seconds_text(now - paused_since_));
        paused_since_ = now;
      }
    } else {
      paused_since_ = -1;
    }
  }
  // The walk over every object is costly, so the frames between look only at the rider's position
  // and velocity.
  check_numbers(frame_ % kFullCheckEvery == 0);
}

void RunWatch::check_numbers(bool everything) {
  if (!problems_.empty()) return;  // one report is enough; the rest would repeat it
  std::optional<std::string> bad;
  if (everything) {
    bad = find_non_finite(engine_);
  } else if (GameObject* player = player_.get()) {
    Vec3 p = player->transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) bad = "Player: position";
    if (auto* rb = player->get_component<Rigidbody>()) {
      Vec3 v = rb->velocity();
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) bad = "Player: Rigidbody velocity";
    }
  }
  if (bad) problem("a number is not finite at " + *bad + " (frame " + std::to_string(frame_) + ")");
}

void RunWatch::close_current(bool at_finish) {
  run_.completed_events = events_.completed() - completed_before_;
  run_.failed_events = events_.failed() - failed_before_;
  current_.reset();
  if (!have_run_) return;
  have_run_ = false;
  // Only ended runs are stored, so a run left without an outcome passes its number on to the next.
  std::string which = "run " + std::to_string(runs_.size() + 1) + " (level " + std::to_string(run_.level) +
                      (run_.vr ? ", VR" : ", Simple") + ")";
  int sent = run_.completed_events + run_.failed_events;
  if (run_.ended < 0) {
    // At the end of the soak a ride may still be under way, and only events it has already sent
    // are wrong. At any other time a new ride has replaced this one before it had an outcome.
    if (!at_finish)
      problem(which + " was left without an outcome");
    else if (sent != 0)
      problem(which + " sent " + std::to_string(sent) + " outcome events before it ended");
    run_ = Run{};
    return;
  }
  // An overturned completion counts as a failure: it should have sent no "LevelCompleted" and one
  // "LevelFailed", so one of each is reported.
  bool completed_now = run_.completed && !run_.overturned;
  int wanted_completed = completed_now ? 1 : 0, wanted_failed = completed_now ? 0 : 1;
  if (run_.completed_events != wanted_completed || run_.failed_events != wanted_failed)
    problem(which +
            (completed_now     ? " completed"
             : run_.overturned ? " was completed, then failed,"
                               : " failed") +
            " and sent " + std::to_string(run_.completed_events) + " \"LevelCompleted\" and " +
            std::to_string(run_.failed_events) + " \"LevelFailed\" events");
  runs_.push_back(run_);
  run_ = Run{};
}

void RunWatch::finish() { close_current(true); }

}  // namespace sw::soak
