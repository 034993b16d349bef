#include "ride/ride_book.h"

#include "ride/rules/link_text.h"

namespace sw {

namespace {
constexpr std::string_view kLinkKey = "ride=";
// A link's text of a ride at the largest: the base64 of the largest recording, with room.
constexpr size_t kMaxLinkText = (kMaxRecordingBytes + 64) * 4 / 3 + 8;

bool refuse_for(RecordingProblem problem, Log& log) { return RideBook::refuse(problem_text(problem), log); }
}  // namespace

bool RideBook::refuse(std::string_view why, Log& log) {
  offered.reset();
  refusal = "This ride cannot be opened: " + std::string(why) + ".";
  log.warning(refusal);
  return false;
}

bool RideBook::hand_in(std::string_view bytes, Log& log) {
  RecordingRead read = decode_recording(bytes);
  if (!read) return refuse_for(read.problem, log);
  refusal.clear();
  offered = std::make_shared<const Recording>(std::move(read.recording));
  return true;
}

bool RideBook::hand_in_link(std::string_view text, Log& log) {
  // The value after "ride=" wherever the address puts it: its fragment or its query.
  if (auto at = text.rfind(kLinkKey); at != std::string_view::npos) text = text.substr(at + kLinkKey.size());
  if (auto end = text.find_first_of("&#"); end != std::string_view::npos) text = text.substr(0, end);
  if (text.size() > kMaxLinkText) return refuse_for(RecordingProblem::TooBig, log);
  // A link cut after a lone digit: that digit holds no whole byte.
  if (text.size() % 4 == 1) text.remove_suffix(1);
  std::optional<std::string> bytes = from_link_text(text);
  if (!bytes) return refuse_for(RecordingProblem::NotARide, log);
  return hand_in(*bytes, log);
}

std::string RideBook::link_for(const Recording& ride, std::string_view site) {
  const std::string bytes = encode_recording(ride);
  if (bytes.empty()) return {};
  std::string link(site);
  if (auto hash = link.find('#'); hash != std::string::npos) link.resize(hash);
  return link + "#" + std::string(kLinkKey) + to_link_text(bytes);
}

void RideBook::play_frames_of(const Recording& ride, Time& time) {
  time.play_frames([frames = ride.frames, next = size_t{0}]() mutable -> std::optional<int32_t> {
    if (next >= frames.size()) return std::nullopt;
    const RecordedFrame& f = frames[next++];
    return (f.events & kCovered) ? -1 : f.ticks;
  });
}

}  // namespace sw
