#include <gtest/gtest.h>

#include <string>

#include "ride/rules/byte_coder.h"
#include "ride/rules/link_text.h"
#include "ride/rules/recording_codec.h"

namespace sw::test {
namespace {

// A ride of every kind of frame the format packs differently: long steady stretches (runs past
// the longest), small and large tilt steps, a change of frame length, events, a frame of no time.
Recording sample_ride() {
  Recording r;
  r.course = {{0xDEADBEEFu, 1, 2, 0x80000000u}, 3, true, 20000};
  r.result = {MissionKind::RedFlags, 6, RideEnd::Failed, 2417, 51230, 4, -12, 2900};
  int16_t tilt = 0;
  for (int i = 0; i < 3000; ++i) {
    RecordedFrame f{20, tilt, 0};
    if (i % 400 < 100) tilt = static_cast<int16_t>(tilt + (i % 7) - 3);  // a hand on a phone
    if (i == 1000) f.tilt = 256;                                         // a jump of the whole range
    if (i == 1001) f.tilt = -256;
    if (i == 1500) f.events = kBackKey;
    if (i == 1650) f.events = kResumeControl | kJump;
    if (i > 2000) f.ticks = 10;  // a faster screen
    if (i == 2500) f.ticks = 0;
    if (i == 2600) f.ticks = 4 * 1200;  // a stall
    r.frames.push_back(f);
  }
  for (int i = 0; i < 500; ++i) r.track.push_back({(i * 37) % 2400 - 1200, -i * 160, i * 2100});
  return r;
}

TEST(Recording, ComesBackAsItWasAndSmall) {
  const Recording r = sample_ride();
  const std::string bytes = encode_recording(r);
  RecordingRead back = decode_recording(bytes);
  ASSERT_TRUE(back) << problem_text(back.problem);
  EXPECT_EQ(back.recording, r);
  // 50 s of frames and track in well under a kilobyte a minute: a link stays short.
  EXPECT_LT(bytes.size(), 1200u);
  // Through a link's text as well.
  auto text = to_link_text(bytes);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_EQ(from_link_text(text), bytes);
}

TEST(Recording, EmptyRideAndLongestKeptRide) {
  Recording empty;
  empty.course.draws = {1, 0, 0, 0};
  EXPECT_EQ(decode_recording(encode_recording(empty)).recording, empty);
  // Frames that each change every field spell out each one: past the limit the ride is not kept.
  Recording busy = empty;
  for (int i = 0; i < 20000; ++i)
    busy.frames.push_back({i % 2 ? 30 : 40, static_cast<int16_t>(i % 2 ? 250 : -250), kJump});
  EXPECT_TRUE(encode_recording(busy).empty());
}

TEST(Recording, BadBytesAreRefusedWithTheirReason) {
  const std::string good = encode_recording(sample_ride());
  auto with_byte = [&good](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  auto flipped = [&good](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x10);
    return s;
  };
  // A header that claims more than the limit, with nothing behind it.
  std::string oversized = good.substr(0, 4) + std::string("\x81\x80\x04\x10\0\0\0\0", 8);
  struct Case {
    const char* what;
    std::string bytes;
    RecordingProblem problem;
  };
  const Case cases[] = {
      {"empty", "", RecordingProblem::Empty},
      {"cut in the magic", good.substr(0, 2), RecordingProblem::Cut},
      {"cut in the header", good.substr(0, 6), RecordingProblem::Cut},
      {"cut in the middle", good.substr(0, good.size() / 2), RecordingProblem::Cut},
      {"cut by one byte", good.substr(0, good.size() - 1), RecordingProblem::Cut},
      {"a flipped bit in the ride", flipped(good.size() / 2), RecordingProblem::Damaged},
      {"a flipped bit in the checksum", flipped(9), RecordingProblem::Damaged},
      {"a byte too many", good + "x", RecordingProblem::Damaged},
      {"a newer version", with_byte(3, 2), RecordingProblem::Newer},
      {"version 0", with_byte(3, 0), RecordingProblem::NotARide},
      {"oversized", oversized, RecordingProblem::TooBig},
      {"too many bytes to be one", std::string("SWR\x01", 4) + std::string(70000, 'x'), RecordingProblem::TooBig},
      {"a picture", "\x89PNG\r\n\x1a\n", RecordingProblem::NotARide},
      {"made up after a good header", good.substr(0, 11) + std::string(good.size() - 11, '\x55'),
       RecordingProblem::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingRead r = decode_recording(c.bytes);
    EXPECT_EQ(r.problem, c.problem) << problem_text(r.problem);
    EXPECT_FALSE(problem_text(c.problem).empty());
  }
}

// A checksum that fits bytes no game wrote: the fields themselves are checked.
TEST(Recording, ForgedRidesWithAGoodChecksumAreNotRides) {
  auto forged = [](Recording r) { return decode_recording(encode_recording(r)).problem; };
  Recording r = sample_ride();
  r.course.draws = {};
  EXPECT_EQ(forged(r), RecordingProblem::NotARide);
  r = sample_ride();
  r.course.level = 0;
  EXPECT_EQ(forged(r), RecordingProblem::NotARide);
  r = sample_ride();
  r.result.mission = static_cast<MissionKind>(7);
  EXPECT_EQ(forged(r), RecordingProblem::NotARide);
  r = sample_ride();
  r.frames[10].tilt = 5000;
  EXPECT_EQ(forged(r), RecordingProblem::NotARide);
}

TEST(Recording, LinkTextRefusesWhatBase64UrlHasNot) {
  for (const char* bad : {"abc=", "a+b/", "ab cd", "a", "abcde"}) EXPECT_FALSE(from_link_text(bad)) << bad;
  EXPECT_EQ(from_link_text(""), std::string());
  EXPECT_EQ(to_link_text(std::string("\xff\x00\x10", 3)), "_wAQ");
}

TEST(Recording, TheCoderGivesBackAnyBytes) {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(i < 2500 ? x >> 24 : i % 3));
  }
  const std::string packed = compress_bytes(bytes);
  EXPECT_EQ(expand_bytes(packed, bytes.size()), bytes);
  EXPECT_FALSE(expand_bytes(packed.substr(0, packed.size() - 1), bytes.size()));
}

}  // namespace
}  // namespace sw::test
