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

// Frame codes: a tilt step, a run of repeats, or a frame spelled out.
constexpr uint8_t kStepCodes = 0x80;  // 0x00..0x7F: the tilt moves by code - 64
constexpr int32_t kStepZero = 64;
constexpr uint8_t kRunCodes = 0xC0;  // 0x80..0xBF: the frame before, again, code - 0x7F times
constexpr int32_t kLongestRun = 64;
constexpr uint8_t kTicksFollow = 0x10;  // in a spelled-out frame (0xC0 | these | events)
constexpr uint8_t kTiltFollows = 0x20;
constexpr RecordedFrame kFirstBefore{kTicksPerSecond / 60, 0, 0};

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

void write_frames(Writer& w, const std::vector<RecordedFrame>& frames) {
  w.number(static_cast<uint32_t>(frames.size()));
  RecordedFrame before = kFirstBefore;
  int32_t run = 0;
  auto end_run = [&] {
    if (run > 0) w.byte(static_cast<uint8_t>(kStepCodes + run - 1));
    run = 0;
  };
  for (const RecordedFrame& f : frames) {
    const bool plain = f.events == 0 && f.ticks == before.ticks;
    const int32_t step = f.tilt - before.tilt;
    if (plain && step == 0) {
      if (++run == kLongestRun) end_run();
    } else {
      end_run();
      if (plain && step >= -kStepZero && step < kStepZero) {
        w.byte(static_cast<uint8_t>(step + kStepZero));
      } else {
        const bool ticks = f.ticks != before.ticks, tilt = f.tilt != before.tilt;
        w.byte(static_cast<uint8_t>(kRunCodes | (ticks ? kTicksFollow : 0) | (tilt ? kTiltFollows : 0) | f.events));
        if (ticks) w.number(static_cast<uint32_t>(f.ticks));
        if (tilt) w.signed_number(f.tilt);
      }
    }
    before = {f.ticks, f.tilt, 0};
  }
  end_run();
}

bool read_frames(Reader& r, std::vector<RecordedFrame>& frames) {
  const uint32_t count = r.below(kMaxFrames);
  // Each code stands for at most kLongestRun frames: a count the bytes cannot hold is made up.
  if (!r.ok() || count > r.left() * kLongestRun) return false;
  frames.reserve(count);
  RecordedFrame before = kFirstBefore;
  while (r.ok() && frames.size() < count) {
    const uint8_t code = r.byte();
    RecordedFrame f = before;
    if (code < kStepCodes) {
      f.tilt = static_cast<int16_t>(before.tilt + code - kStepZero);
      if (f.tilt < -kMaxTiltSteps || f.tilt > kMaxTiltSteps) return false;
      frames.push_back(f);
    } else if (code < kRunCodes) {
      const size_t n = code - kStepCodes + 1u;
      if (frames.size() + n > count) return false;
      frames.insert(frames.end(), n, f);
    } else {
      if (code & kTicksFollow) f.ticks = static_cast<int32_t>(r.below(kMaxFrameTicks));
      if (code & kTiltFollows) f.tilt = static_cast<int16_t>(r.in_range(-kMaxTiltSteps, kMaxTiltSteps));
      f.events = code & kAllFrameEvents;
      frames.push_back(f);
    }
    before = {frames.back().ticks, frames.back().tilt, 0};
  }
  return r.ok();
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
  write_frames(w, rec.frames);
  w.number(static_cast<uint32_t>(rec.track.size()));
  TrackPoint before;
  for (const TrackPoint& p : rec.track) {
    w.signed_number(p.x - before.x);
    w.signed_number(p.y - before.y);
    w.signed_number(p.z - before.z);
    before = p;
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
  // A generator of all zeros draws nothing else: no game starts one.
  if (!r.ok() || rec.course.draws == std::array<uint32_t, 4>{} || rec.course.level < 1 || mode > 1 || mission > 2 ||
      end > 2)
    return refuse(RecordingProblem::NotARide);
  if (!read_frames(r, rec.frames)) return refuse(RecordingProblem::NotARide);
  const uint32_t points = r.below(kMaxTrackPoints);
  if (!r.ok() || points > r.left()) return refuse(RecordingProblem::NotARide);
  rec.track.reserve(points);
  TrackPoint at;
  for (uint32_t i = 0; i < points && r.ok(); ++i) {
    // Each coordinate stays within the limit, however a made-up track's steps add up.
    std::array<int32_t*, 3> axes{&at.x, &at.y, &at.z};
    for (int32_t* axis : axes) {
      const int64_t moved = int64_t{*axis} + r.in_range(-kMaxFigure, kMaxFigure);
      if (moved < -kMaxFigure || moved > kMaxFigure) return refuse(RecordingProblem::NotARide);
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
