/*
 * Each frame first undoes what an earlier one began, lifting the key or ending the absence, and
 * only then may start a new interruption, all on unscaled time so that a paused ride does not hold
 * it up.
 */
#include "soak/interruptions.h"

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/engine.h"
#include "platform/input.h"

namespace sw::soak {

Interruptions::Interruptions(Engine& engine, double every, uint64_t seed)
    : engine_(engine), every_(every), draws_(seed) {}

// The gaps average every_ seconds; before_frame returns early unless that is positive, which keeps
// the division valid.
void Interruptions::schedule(double now) { next_ = now + std::exponential_distribution<double>(1 / every_)(draws_); }

void Interruptions::before_frame() {
  if (every_ <= 0) return;
  double now = engine_.clock().unscaled_time();
  if (release_back_) {
    engine_.input().release_key(Key::Escape);
    release_back_ = false;
  }
  if (back_at_ >= 0) {
    // Nothing else happens while away; an interruption that fell due meanwhile starts in the frame
    // of the return.
    if (now < back_at_) return;
    engine_.app().set_foreground(true);
    back_at_ = -1;
  }
  if (next_ < 0) schedule(now);
  if (now < next_) return;
  schedule(now);
  // Two draws in three press the key.
  if (draws_() % 3 != 0) {
    engine_.input().press_key(Key::Escape);
    release_back_ = true;
    ++back_presses_;
  } else {
    engine_.app().set_foreground(false);
    back_at_ = now + std::uniform_real_distribution<double>(0.5, 4)(draws_);
    ++absences_;
  }
}

}  // namespace sw::soak
