#include "ride/rules/recording_codec.h"

#include <array>
#include <optional>

#include "ride/rules/byte_coder.h"

namespace sw {

namespace {

constexpr std::string_view kMagic = "SWR";
constexpr size_t kHeaderBytes = 4;  // the magic and the version; the sizes and the checksum follow

// Bounds of what a ride can hold: past them the bytes were not made by the game.
constexpr int32_t kMaxLevel = 1000000;
constexpr int32_t kMaxDay = 1 << 22;                        // far past any date a clock shows
constexpr int32_t kMaxFrameTicks = kTicksPerSecond * 3600;  // a frame an hour long
constexpr size_t kMaxFrames = size_t{1} << 19;              // over an hour at 120 frames a second
constexpr size_t kMaxTrackPoints = size_t{1} << 16;
constexpr int32_t kMaxFigure = 1 << 30;
constexpr int32_t kMaxCoordinate = 1 << 28;  // a track's, in its units: far beyond any course

constexpr RecordedFrame kFirstBefore{kTicksPerSecond / 60, 0, 0};  // what a first frame changes from

uint32_t crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t zigzag(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
int32_t unzigzag(uint32_t v) { return static_cast<int32_t>((v >> 1) ^ (~(v & 1) + 1)); }

class Writer {
 public:
  void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void number(uint32_t v) {
    while (v >= 0x80) {
      byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    byte(static_cast<uint8_t>(v));
  }
  void signed_number(int32_t v) { number(zigzag(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads the bytes in order; any read past the end or out of its range marks the whole read bad.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == in_.size(); }
  size_t left() const { return in_.size() - at_; }
  std::string_view rest() const { return in_.substr(at_); }
  uint8_t byte() {
    if (at_ >= in_.size()) return fail();
    return static_cast<uint8_t>(in_[at_++]);
  }
  uint32_t number() {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = byte();
      if (!ok_) return 0;
      if (shift == 28 && b > 0x0F) return fail();
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail();
  }
  int32_t signed_number() { return unzigzag(number()); }
  // A number within [min, max].
  int32_t in_range(int32_t min, int32_t max) {
    int32_t v = signed_number();
    if (v < min || v > max) return fail();
    return v;
  }
  uint32_t below(uint32_t max) {
    uint32_t v = number();
    if (v > max) return fail();
    return v;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return v;
  }
  uint8_t fail() {
    ok_ = false;
    at_ = in_.size();
    return 0;
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Where a track's point i would be, going on as it went: the point before it moved on by its
// last step, held within the coordinates' limits.
TrackPoint predicted(const std::vector<TrackPoint>& track, size_t i) {
  if (i == 0) return {};
  const TrackPoint& a = track[i - 1];
  if (i == 1) return a;
  const TrackPoint& b = track[i - 2];
  auto on = [](int32_t last, int32_t before) {
    const int64_t v = 2 * int64_t{last} - before;
    return static_cast<int32_t>(v < -kMaxCoordinate ? -kMaxCoordinate : v > kMaxCoordinate ? kMaxCoordinate : v);
  };
  return {on(a.x, b.x), on(a.y, b.y), on(a.z, b.z)};
}

// The frames as three lists of changes, each change the frames it waited and what it was: the
// frames' lengths and the tilt change by steps (mostly seldom, and by one), the events are rare.
template <class Field>
void write_changes(Writer& w, const std::vector<RecordedFrame>& frames, Field field, bool as_step) {
  int32_t before = field(kFirstBefore);
  uint32_t waited = 0, count = 0;
  for (const RecordedFrame& f : frames) count += field(f) != (as_step ? before : 0) ? 1 : 0, before = field(f);
  w.number(count);
  before = field(kFirstBefore);
  for (const RecordedFrame& f : frames) {
    const int32_t now = field(f);
    if (now == (as_step ? before : 0)) {
      ++waited;
    } else {
      w.number(waited);
      w.signed_number(as_step ? now - before : now);
      waited = 0;
    }
    before = now;
  }
}

template <class Set>
bool read_changes(Reader& r, std::vector<RecordedFrame>& frames, Set set, int32_t first, bool as_step, int32_t min,
                  int32_t max) {
  const uint32_t count = r.below(static_cast<uint32_t>(frames.size()));
  size_t at = 0;
  int32_t now = first;
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint32_t waited = r.below(static_cast<uint32_t>(frames.size()));
    const int32_t change = r.in_range(-kMaxFrameTicks, kMaxFrameTicks);
    if (!r.ok() || waited >= frames.size() - at) return false;
    if (as_step)
      for (size_t k = at; k < at + waited; ++k) set(frames[k], now);
    at += waited;
    now = as_step ? now + change : change;
    if (now < min || now > max) return false;
    set(frames[at++], now);
  }
  if (as_step)
    for (size_t k = at; k < frames.size(); ++k) set(frames[k], now);
  return r.ok();
}

void write_frames(Writer& w, const std::vector<RecordedFrame>& frames) {
  w.number(static_cast<uint32_t>(frames.size()));
  write_changes(
      w, frames, [](const RecordedFrame& f) { return f.ticks; }, true);
  write_changes(
      w, frames, [](const RecordedFrame& f) { return int32_t{f.tilt}; }, true);
  write_changes(
      w, frames, [](const RecordedFrame& f) { return int32_t{f.events}; }, false);
}

bool read_frames(Reader& r, std::vector<RecordedFrame>& frames) {
  const uint32_t count = r.below(kMaxFrames);
  if (!r.ok()) return false;
  frames.assign(count, RecordedFrame{});
  return read_changes(
             r, frames, [](RecordedFrame& f, int32_t v) { f.ticks = v; }, kFirstBefore.ticks, true, 0,
             kMaxFrameTicks) &&
         read_changes(
             r, frames, [](RecordedFrame& f, int32_t v) { f.tilt = static_cast<int16_t>(v); }, kFirstBefore.tilt, true,
             -kMaxTiltSteps, kMaxTiltSteps) &&
         read_changes(
             r, frames, [](RecordedFrame& f, int32_t v) { f.events = static_cast<uint8_t>(v); }, 0, false, 1,
             kAllFrameEvents);
}

}  // namespace

std::string encode_recording(const Recording& rec) {
  Writer w;
  const RideCourse& c = rec.course;
  for (uint32_t d : c.draws) w.u32(d);
  w.number(static_cast<uint32_t>(c.level));
  w.byte(c.vr ? 1 : 0);
  w.number(static_cast<uint32_t>(c.day));
  const RideResult& res = rec.result;
  w.byte(static_cast<uint8_t>(res.mission));
  w.number(static_cast<uint32_t>(res.target));
  w.byte(static_cast<uint8_t>(res.end));
  w.signed_number(res.metres);
  w.number(static_cast<uint32_t>(res.ride_ms));
  w.number(static_cast<uint32_t>(res.flags));
  w.signed_number(res.health);
  w.signed_number(res.end_frame);
  w.signed_number(rec.go_step);
  write_frames(w, rec.frames);
  w.number(static_cast<uint32_t>(rec.track.size()));
  // Each point as its miss from where the two before it point: the rider moves smoothly.
  for (size_t i = 0; i < rec.track.size(); ++i) {
    const TrackPoint guess = predicted(rec.track, i);
    w.signed_number(rec.track[i].x - guess.x);
    w.signed_number(rec.track[i].y - guess.y);
    w.signed_number(rec.track[i].z - guess.z);
  }
  const std::string& tape = w.bytes();
  if (tape.size() > kMaxRecordingBytes) return {};
  Writer out;
  for (char m : kMagic) out.byte(static_cast<uint8_t>(m));
  out.byte(kRecordingVersion);
  const std::string packed = compress_bytes(tape);
  out.number(static_cast<uint32_t>(tape.size()));
  out.number(static_cast<uint32_t>(packed.size()));
  out.u32(crc32(tape));
  return out.bytes() + packed;
}

RecordingRead decode_recording(std::string_view bytes) {
  RecordingRead read;
  auto refuse = [&read](RecordingProblem p) {
    read.problem = p;
    read.recording = {};
    return read;
  };
  if (bytes.empty()) return refuse(RecordingProblem::Empty);
  // The magic as far as it goes: a file cut inside it is still a ride, cut.
  const std::string_view start = bytes.substr(0, kMagic.size());
  if (kMagic.substr(0, start.size()) != start) return refuse(RecordingProblem::NotARide);
  if (bytes.size() < kHeaderBytes) return refuse(RecordingProblem::Cut);
  const auto version = static_cast<uint8_t>(bytes[kMagic.size()]);
  if (version > kRecordingVersion) return refuse(RecordingProblem::Newer);
  if (version < 1) return refuse(RecordingProblem::NotARide);
  // Nothing that decodes to more than the limit is looked at any further.
  if (bytes.size() > kMaxRecordingBytes + 64) return refuse(RecordingProblem::TooBig);
  Reader head(bytes.substr(kHeaderBytes));
  const uint32_t size = head.number();
  const uint32_t packed = head.number();
  const uint32_t sum = head.u32();
  if (!head.ok()) return refuse(RecordingProblem::Cut);
  if (size > kMaxRecordingBytes) return refuse(RecordingProblem::TooBig);
  if (head.left() < packed) return refuse(RecordingProblem::Cut);
  if (head.left() > packed) return refuse(RecordingProblem::Damaged);
  std::optional<std::string> tape = expand_bytes(head.rest(), size);
  if (!tape || crc32(*tape) != sum) return refuse(RecordingProblem::Damaged);

  Reader r(*tape);
  Recording& rec = read.recording;
  for (uint32_t& d : rec.course.draws) d = r.u32();
  rec.course.level = static_cast<int32_t>(r.below(kMaxLevel));
  const uint8_t mode = r.byte();
  rec.course.vr = mode == 1;
  rec.course.day = static_cast<int32_t>(r.below(kMaxDay));
  const uint8_t mission = r.byte();
  rec.result.mission = static_cast<MissionKind>(mission);
  rec.result.target = static_cast<int32_t>(r.below(4 * kMaxLevel));
  const uint8_t end = r.byte();
  rec.result.end = static_cast<RideEnd>(end);
  rec.result.metres = r.in_range(-kMaxFigure, kMaxFigure);
  rec.result.ride_ms = static_cast<int32_t>(r.below(kMaxFigure));
  rec.result.flags = static_cast<int32_t>(r.below(kMaxFigure));
  rec.result.health = r.in_range(-kMaxFigure, kMaxFigure);
  rec.result.end_frame = r.in_range(-1, static_cast<int32_t>(kMaxFrames));
  rec.go_step = r.in_range(-1, static_cast<int32_t>(kMaxTrackPoints) * kTrackStep);
  // A generator of all zeros draws nothing else: no game starts one.
  if (!r.ok() || rec.course.draws == std::array<uint32_t, 4>{} || rec.course.level < 1 || mode > 1 || mission > 2 ||
      end > 2)
    return refuse(RecordingProblem::NotARide);
  if (!read_frames(r, rec.frames)) return refuse(RecordingProblem::NotARide);
  const uint32_t points = r.below(kMaxTrackPoints);
  if (!r.ok() || points > r.left()) return refuse(RecordingProblem::NotARide);
  rec.track.reserve(points);
  for (uint32_t i = 0; i < points && r.ok(); ++i) {
    TrackPoint at = predicted(rec.track, i);
    // Each coordinate stays within the limit, however a made-up track's misses add up.
    std::array<int32_t*, 3> axes{&at.x, &at.y, &at.z};
    for (int32_t* axis : axes) {
      const int64_t moved = int64_t{*axis} + r.in_range(-kMaxFigure, kMaxFigure);
      if (moved < -kMaxCoordinate || moved > kMaxCoordinate) return refuse(RecordingProblem::NotARide);
      *axis = static_cast<int32_t>(moved);
    }
    rec.track.push_back(at);
  }
  if (!r.ok() || !r.at_end()) return refuse(RecordingProblem::NotARide);
  return read;
}

std::string_view problem_text(RecordingProblem p) {
  switch (p) {
    case RecordingProblem::None:
      break;
    case RecordingProblem::Empty:
      return "it is empty";
    case RecordingProblem::NotARide:
      return "it is not a Slopewood ride";
    case RecordingProblem::Newer:
      return "it was made by a newer version of Slopewood";
    case RecordingProblem::TooBig:
      return "it is larger than 64 KB";
    case RecordingProblem::Cut:
      return "it is cut short";
    case RecordingProblem::Damaged:
      return "it is damaged";
  }
  return "";
}

}  // namespace sw
