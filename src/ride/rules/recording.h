// A ride as it can be given back: the course it was ridden on and what the rider was steered by in
// each frame. The ride is the same function of these on every build, so replaying the frames
// gives the same distance, health, flags and outcome at the same frames. Beside them it keeps
// where the rider went (for a ghost, without running the ride again) and how it ended (for a
// menu, a link or a day's best, without running it at all).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ride/rules/mission_kind.h"

namespace sw {

// Frame times are whole ticks, so that a replay runs frames of exactly the recorded lengths.
inline constexpr int32_t kTicksPerSecond = 1200;
// The sideways tilt the ride steers by, in steps of 1/64 g (under a degree): as fine as a hand
// holds a phone, so the ride steers as the phone is held.
inline constexpr float kTiltStepsPerG = 64;
inline constexpr int32_t kMaxTiltSteps = 4 * 64;  // the accelerometer reads at most 4 g
// A tilt stays on its step until the phone has moved this many steps off it: a hand's tremor
// does not change the steps from frame to frame (and a recording of them stays small).
inline constexpr float kTiltHold = 0.75f;

// The step for a tilt of g, from the step it was on.
inline int16_t tilt_steps(float g, int16_t was = 0) {
  const float at = g * kTiltStepsPerG;
  float steps = std::fabs(at - static_cast<float>(was)) <= kTiltHold ? static_cast<float>(was) : std::round(at);
  if (!(steps >= -kMaxTiltSteps)) steps = -kMaxTiltSteps;  // NaN too
  if (steps > kMaxTiltSteps) steps = kMaxTiltSteps;
  return static_cast<int16_t>(steps);
}
inline float tilt_of_steps(int16_t steps) { return static_cast<float>(steps) / kTiltStepsPerG; }

// What the player did in a frame besides the tilt.
enum FrameEvent : uint8_t {
  kBackKey = 1 << 0,        // the back key pauses
  kPauseControl = 1 << 1,   // the pause button pauses
  kResumeControl = 1 << 2,  // the pause screen's resume
  kJump = 1 << 3,
  kCovered = 1 << 4,  // a full-screen ad covered the game, which stood still (a frame of no ticks)
};
inline constexpr uint8_t kAllFrameEvents = kBackKey | kPauseControl | kResumeControl | kJump | kCovered;

struct RecordedFrame {
  int32_t ticks = 0;   // real duration of the frame
  int16_t tilt = 0;    // tilt_steps() of the tilt the ride steered by
  uint8_t events = 0;  // FrameEvent bits
  bool operator==(const RecordedFrame&) const = default;
};

// Which course: everything the ride draws comes from the generator's state as it starts, the
// level and the mode.
struct RideCourse {
  std::array<uint32_t, 4> draws{};  // the shared generator's state as the ride starts
  int32_t level = 1;
  bool vr = false;
  int32_t day = 0;  // the day's course of that day (days since 1970-01-01, UTC); 0: not a day's course
  bool operator==(const RideCourse&) const = default;
};

enum class RideEnd : uint8_t { None, Completed, Failed };

// How the ride went, as its figures said when it ended.
struct RideResult {
  MissionKind mission = MissionKind::Distance;
  int32_t target = 0;  // the mission's target: flags, or " Km"
  RideEnd end = RideEnd::None;
  int32_t metres = 0;      // distance ridden in thousandths of a " Km"
  int32_t ride_ms = 0;     // from the go signal to the end
  int32_t flags = 0;       // flags of the mission's colour taken
  int32_t health = 100;    // percent, rounded
  int32_t end_frame = -1;  // the frame of the recording the ride ended in
  bool operator==(const RideResult&) const = default;
};

// Where the rider was, every kTrackStep fixed steps from the ride's first, in 1/16 units, each
// coordinate within +-2^28.
inline constexpr int32_t kTrackStep = 5;
inline constexpr float kTrackUnitsPerWorldUnit = 16;
struct TrackPoint {
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const TrackPoint&) const = default;
};

struct Recording {
  RideCourse course;
  RideResult result;
  int32_t go_step = -1;               // the physics step of the go signal; -1: the ride never got there
  std::vector<RecordedFrame> frames;  // from the ride scene's first frame
  std::vector<TrackPoint> track;
  bool operator==(const Recording&) const = default;
};

}  // namespace sw
