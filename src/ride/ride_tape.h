// A ride's frames as they go by: recorded from the player while the ride is live, or taken from a
// recording while one is played back. The controller asks it for each frame's tilt and events at
// the point where it feeds them to the ride's rules, so a replay steers by the very same numbers;
// the frames' lengths come back through the engine's clock (RideBook::play_frames_of).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/time.h"
#include "ride/rules/recording.h"

namespace sw {

class RideTape {
 public:
  // From this frame on (the ride scene's first), the player's frames are recorded.
  void record(const RideCourse& course, const Time& time);
  // From this frame on, the recording's frames are given back.
  void play(std::shared_ptr<const Recording> recording, const Time& time);
  bool recording() const { return mode_ == Mode::Recording; }
  bool playing() const { return mode_ == Mode::Playing; }

  // This frame's tilt and events: the player's (also when nothing records them) or the
  // recording's. The same all through a frame.
  const RecordedFrame& now(const Time& time, const Input& input);
  // An event the player made in this frame, acted on by the caller (recorded, never played).
  void note(uint8_t event, const Time& time, const Input& input);
  // Where the rider is at a fixed step of the ride (every kTrackStep-th is kept).
  void track(int64_t fixed_step, Vec3 position);
  // The go signal came at this fixed step: a ghost of the ride sets off from there.
  void go(int32_t fixed_step) {
    if (mode_ == Mode::Recording) made_.go_step = fixed_step;
  }

  // The ride as recorded so far.
  const Recording& made() const { return made_; }
  // The ride recorded up to this frame, with these figures; the recording goes on.
  std::shared_ptr<const Recording> ride_so_far(const RideResult& result) const;
  const Recording* played() const { return played_.get(); }
  // Frames since the ride's first.
  int32_t frame_index(const Time& time) const { return static_cast<int32_t>(time.frame() - first_frame_); }

 private:
  enum class Mode : uint8_t { Live, Recording, Playing };
  Mode mode_ = Mode::Live;
  int64_t first_frame_ = 0;  // the engine's number of the ride's first frame
  int64_t now_frame_ = -1;   // the frame `now_` is of
  RecordedFrame now_;
  Recording made_;                           // while recording
  std::optional<TrackPoint> end_at_;         // the latest step's place, when it is not kept yet
  std::shared_ptr<const Recording> played_;  // while playing
};

}  // namespace sw
