// Timed sequences and delayed calls of behaviours, resumed once per frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ref.h"
#include "platform/sequence.h"

namespace sw {

class Behaviour;
class ClockService;
class Log;

// While the app is covered only the owners that run under a cover go on (the ads service); the
// rest wait, their clocks held, and go on from the same instant afterwards.
class Scheduler {
 public:
  Scheduler(const ClockService& clock, Log& log) : clock_(clock), log_(log) {}

  // Runs the first step at once.
  void start(Behaviour& owner, Sequence sequence);
  void invoke(Behaviour& owner, std::string method, double delay);
  void cancel_invokes(const Behaviour& owner);
  // Ends every sequence of the owner (destroy, deactivation, scene unload).
  void stop(const Behaviour& owner);
  // Ends the sequences and cancels the delayed calls of every owner in the set, in one pass.
  void stop_owners(const std::unordered_set<const Behaviour*>& owners);
  // Resumes the due delayed calls, then the due sequences.
  void resume_due();
  size_t sequence_count() const;

 private:
  struct Running {
    Ref<Behaviour> owner;
    const Behaviour* owner_ptr;  // identity, also once the owner is gone
    Sequence sequence;
    double due = 0;  // on the clock of the current wait
    bool real = false;
    bool next_frame = false;
    uint64_t due_frame = 0;  // frame of the last step, for next-frame waits
    bool stopped = false;
    bool service = false;  // the owner runs under a cover, on the clocks that run on
  };
  struct Delayed {
    Ref<Behaviour> owner;
    const Behaviour* owner_ptr;
    std::string method;
    double due;
    bool service = false;
    bool cancelled = false;
  };
  bool step(Running& r);  // false when finished
  void schedule(Running& r);
  bool is_due(const Running& r) const;
  // The scaled and the real clock an owner's waits count.
  double scaled_now(bool service) const;
  double real_now(bool service) const;

  const ClockService& clock_;
  Log& log_;
  std::vector<Running> running_;
  std::vector<Running> started_;  // started during resume_due; joined afterwards
  std::vector<Delayed> delayed_;
  bool resuming_ = false;  // inside resume_due: new sequences wait in started_
  uint64_t frame_of_resume_ = 0;
};

}  // namespace sw
