/*
 * Runs the timed sequences and delayed calls of behaviours once the clock that each wait counts on
 * reaches its due time. A sequence takes its first step inside start, is filed with the wait it
 * yielded, and from then on moves only when resume_due finds it due. Steps and called methods can
 * come back in to start, stop or cancel others. So while a pass runs, entries are marked and not
 * erased, and new sequences sit in a second list until the pass ends.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/clock.h"
#include "platform/log.h"
#include "platform/object.h"

namespace sw {

namespace {
// Accumulated frame times carry float noise; a wait that is due within it counts as due.
constexpr double kDueTolerance = 1e-6;
}  // namespace

void Scheduler::start(Behaviour& owner, Sequence sequence) {
  if (!sequence.valid()) return;
  Running r{Ref<Behaviour>(owner), &owner, std::move(sequence)};
  r.service = owner.runs_under_cover();
  if (!step(r)) return;
  // The first step may have deactivated or destroyed its own object.
  if (!owner.game_object().active_in_hierarchy() || owner.game_object().destroy_pending()) return;
  // During a pass the entry goes to started_: growing running_ could move the element whose step
  // is executing right now.
  schedule(r);
  (resuming_ ? started_ : running_).push_back(std::move(r));
}

bool Scheduler::step(Running& r) {
  bool alive = r.sequence.resume();
  // A failure is logged here and ends this sequence alone; the pass goes on with the others.
  if (auto e = r.sequence.exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      log_.error(std::string("A timed sequence of ") + std::string(r.owner_ptr->type_name()) + " failed: " + ex.what());
    } catch (...) {
      log_.error(std::string("A timed sequence of ") + std::string(r.owner_ptr->type_name()) + " failed");
    }
    return false;
  }
  return alive;
}

double Scheduler::scaled_now(bool service) const { return service ? clock_.service_time() : clock_.time(); }
double Scheduler::real_now(bool service) const {
  return service ? clock_.service_unscaled_time() : clock_.unscaled_time();
}

void Scheduler::schedule(Running& r) {
  const Wait& w = r.sequence.wait();
  r.real = w.clock == Wait::Clock::Real;
  r.next_frame = w.clock == Wait::Clock::NextFrame || w.clock == Wait::Clock::None;
  // A wait of 0.5 s scheduled at 10.0 is due at 10.5. Next-frame waits get a due time too, but
  // is_due does not read it.
  r.due = (r.real ? real_now(r.service) : scaled_now(r.service)) + w.seconds;
  frame_of_resume_ = static_cast<uint64_t>(clock_.frame());
  r.due_frame = frame_of_resume_;
}

bool Scheduler::is_due(const Running& r) const {
  // Under a cover a next-frame wait of the game waits too: no frame of the game runs.
  if (clock_.covered() && !r.service) return false;
  // Strictly later: a step taken in frame 7 resumes in frame 8 at the earliest, not twice in one
  // frame.
  if (r.next_frame) return static_cast<uint64_t>(clock_.frame()) > r.due_frame;
  double now = r.real ? real_now(r.service) : scaled_now(r.service);
  return now + kDueTolerance >= r.due;
}

void Scheduler::invoke(Behaviour& owner, std::string method, double delay) {
  const bool service = owner.runs_under_cover();
  delayed_.push_back({Ref<Behaviour>(owner), &owner, std::move(method), scaled_now(service) + delay, service});
}

void Scheduler::cancel_invokes(const Behaviour& owner) {
  for (auto& d : delayed_)
    if (d.owner_ptr == &owner) d.cancelled = true;
}

// Delayed calls are left alone here, so those of a deactivated object can still fire;
// cancel_invokes ends them.
void Scheduler::stop(const Behaviour& owner) {
  for (auto& r : running_)
    if (r.owner_ptr == &owner) r.stopped = true;
  for (auto& r : started_)
    if (r.owner_ptr == &owner) r.stopped = true;
  // Outside resume_due no sequence is executing, so the frames can go now.
  if (!resuming_) std::erase_if(running_, [](const Running& r) { return r.stopped; });
}

void Scheduler::stop_owners(const std::unordered_set<const Behaviour*>& owners) {
  if (owners.empty()) return;
  for (auto& d : delayed_)
    if (owners.contains(d.owner_ptr)) d.cancelled = true;
  for (auto* list : {&running_, &started_})
    for (auto& r : *list)
      if (owners.contains(r.owner_ptr)) r.stopped = true;
  if (!resuming_) std::erase_if(running_, [](const Running& r) { return r.stopped; });
}

size_t Scheduler::sequence_count() const {
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.stopped; }));
}

void Scheduler::resume_due() {
  resuming_ = true;
  // Delayed calls first; a call may add more, which wait for their own time.
  size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    const Delayed& d = delayed_[i];
    if (d.cancelled || (clock_.covered() && !d.service) || scaled_now(d.service) + kDueTolerance < d.due) continue;
    // Marked before the call so it cannot fire twice. Owner and method are copied out because the
    // called method may invoke again and move the entries of delayed_, which would leave d
    // dangling.
    delayed_[i].cancelled = true;
    Behaviour* owner = delayed_[i].owner.get();
    std::string method = delayed_[i].method;
    if (!owner || owner->game_object().destroy_pending()) continue;
    if (const MethodInfo* m = owner->type().method(method)) {
      if (m->call)
        m->call(*owner);
      else if (m->sequence)
        owner->start_sequence(m->sequence(*owner));
    } else {
      log_.warning(std::string(owner->type_name()) + " has no method " + method + " to call");
    }
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });

  for (size_t i = 0; i < running_.size(); ++i) {
    Running& r = running_[i];
    if (r.stopped) continue;
    // A dead owner has to be caught before step, which reads the owner's type name when a sequence
    // fails.
    if (!r.owner.alive()) {
      r.stopped = true;
      continue;
    }
    if (r.owner->game_object().destroy_pending() || !is_due(r)) continue;
    if (step(r))
      schedule(r);
    else
      r.stopped = true;
  }
  resuming_ = false;
  std::erase_if(running_, [](const Running& r) { return r.stopped; });
  // Joined after the walk, so a sequence started during the pass waits for a later one even if it
  // is already due.
  for (auto& r : started_)
    if (!r.stopped) running_.push_back(std::move(r));
  started_.clear();
}

}  // namespace sw
