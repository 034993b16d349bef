/*
 * Holds one entry per frame of a ride, numbered from the frame in which record or play was called.
 * now() builds or looks up the current entry and caches it, and note() adds events to it. track()
 * gathers positions apart from the frames, and ride_so_far() copies both into a separate
 * recording.
 */
#include "ride/ride_tape.h"

#include <algorithm>
#include <cmath>

namespace sw {

static_assert(kTicksPerSecond == Time::kTicksPerSecond, "recordings count frames in the clock's ticks");

namespace {
constexpr int32_t kFarthest = 1 << 28;  // track units: the most a recording holds

int32_t track_units(float v) {
  const float u = std::round(v * kTrackUnitsPerWorldUnit);
  // Comparisons with NaN are false, so the negated test catches it before the cast, which is
  // undefined for NaN or out-of-range values.
  if (!(u > -kFarthest)) return -kFarthest;  // NaN too
  return u < kFarthest ? static_cast<int32_t>(u) : kFarthest;
}
}  // namespace

void RideTape::record(const RideCourse& course, const Time& time) {
  mode_ = Mode::Recording;
  first_frame_ = time.frame();
  now_frame_ = -1;
  made_ = {};
  made_.course = course;
}

void RideTape::play(std::shared_ptr<const Recording> recording, const Time& time) {
  mode_ = Mode::Playing;
  first_frame_ = time.frame();
  now_frame_ = -1;
  played_ = std::move(recording);
}

const RecordedFrame& RideTape::now(const Time& time, const Input& input) {
  // Later calls in a frame get the cached entry, so it is recorded once.
  if (time.frame() == now_frame_) return now_;
  now_frame_ = time.frame();
  const int32_t index = frame_index(time);
  if (mode_ == Mode::Playing) {
    const auto& frames = played_->frames;
    // Past the recording's end the frame has its real length, no tilt and no events.
    now_ = index >= 0 && index < static_cast<int32_t>(frames.size()) ? frames[static_cast<size_t>(index)]
                                                                     : RecordedFrame{time.frame_ticks(), 0, 0};
    return now_;
  }
  // The frames a full-screen ad covered ran nothing of the game: they stood still.
  if (mode_ == Mode::Recording)
    while (static_cast<int32_t>(made_.frames.size()) < index) made_.frames.push_back({0, now_.tilt, kCovered});
  now_ = {time.frame_ticks(), tilt_steps(input.acceleration().x, now_.tilt), 0};
  if (input.key_up(Key::Escape)) now_.events |= kBackKey;
  if (input.button_down("Jump")) now_.events |= kJump;
  // With 5 entries and index 7, two covered ones were added above, so this lands at position 7.
  if (mode_ == Mode::Recording) made_.frames.push_back(now_);
  return now_;
}

void RideTape::note(uint8_t event, const Time& time, const Input& input) {
  if (mode_ == Mode::Playing) return;
  // Makes sure the last recorded entry is this frame's before the event goes into it and into the
  // cached copy.
  now(time, input);
  now_.events |= event;
  if (mode_ == Mode::Recording && !made_.frames.empty()) made_.frames.back().events |= event;
}

void RideTape::track(int64_t fixed_step, Vec3 position) {
  if (mode_ != Mode::Recording) return;
  const TrackPoint p{track_units(position.x), track_units(position.y), track_units(position.z)};
  if (fixed_step % kTrackStep == 0) {
    made_.track.push_back(p);
    end_at_.reset();
  } else {
    end_at_ = p;
  }
}

std::shared_ptr<const Recording> RideTape::ride_so_far(const RideResult& result) const {
  if (mode_ != Mode::Recording) return nullptr;
  // The end point goes into the copy only, since made_.track must keep its even spacing of
  // kTrackStep.
  auto ride = std::make_shared<Recording>(made_);
  // Where the ride stopped, so a ghost of it stops there too.
  if (end_at_) ride->track.push_back(*end_at_);
  ride->result = result;
  return ride;
}

}  // namespace sw
