// What a real player does besides playing: presses the phone's back key now and then (pausing a
// ride, opening the menu's exit question) and leaves the app for a few seconds (which brings the
// app-open ad on return). The autopilot answers these screens as it answers any other.
#pragma once

#include <cstdint>
#include <random>

namespace sw {
class Engine;
}

namespace sw::soak {

class Interruptions {
 public:
  // About one every `every` seconds (0: never), drawn from their own generator.
  Interruptions(Engine& engine, double every, uint64_t seed);
  // Call before each frame.
  void before_frame();
  int back_presses() const { return back_presses_; }
  int absences() const { return absences_; }

 private:
  void schedule(double now);

  Engine& engine_;
  double every_;
  std::mt19937_64 draws_;
  double next_ = -1;           // unscaled time of the next interruption
  bool release_back_ = false;  // the back key is down: lift it this frame
  double back_at_ = -1;        // while away: when the player returns
  int back_presses_ = 0;
  int absences_ = 0;
};

}  // namespace sw::soak
