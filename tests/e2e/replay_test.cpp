// A ride recorded and replayed by the game itself: a scripted ride in each mode (tilts both ways,
// a pause by the back key and a resume by its control, hits, a flag, the bear's blow) is written
// with --record, watched with --replay, and the replay has the same figures at the same frames,
// writes no best and no analytics. Recordings that are no good are refused with their one message
// on the log and on the menu, and leave the data folder as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ride/rules/link_text.h"
#include "ride/rules/recording_codec.h"
#include "support/e2e_files.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

using nlohmann::json;

constexpr int kMoments = 12;  // dumps at 2.5, 5, ... 30 s

struct Mode {
  const char* name;
  // Handed to the game as `--set mudu=`; 1 is the mode whose recording must come back with
  // `course.vr` set, and the replay's preferences are given the opposite value.
  int mudu;
  const char* resume_tap;  // where the resume control is seen: the VR layout draws it for each eye
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of `Mode`;
// without it a failing case would print the parameter as raw bytes.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// The two modes share every line but the resume tap, so a difference between them comes from the
// mode and not from the input. Escape at 9.2 and the tap at 10.0 leave 0.8 s of pause inside the
// recorded stretch.
std::string script(const Mode& m) {
  return std::string("0 tilt 0\n3.0 tilt 0.2\n4.0 tilt 0\n7.0 tilt -0.5\n9.1 tilt 0\n9.2 key Escape\n10.0 tap ") +
         m.resume_tap + "\n12.0 key Space\n21.0 tilt 0.5\n23.8 tilt 0\n";
}

// The rider and every number and flag of the run at a moment.
json ride_at(const json& dump) {
  // The frame and the clock's scale go in beside the controller's fields, so comparing two of
  // these objects checks the moment as well as the ride. A dump without a `Player` gives only
  // these two.
  json s = {{"frame", dump["frame"]}, {"time_scale", dump["time_scale"]}};
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "Player") continue;
    s["position"] = o["position"];
    // Fields that are neither number nor flag, such as references and texts, are left out; the
    // rest are stored flat under their own names.
    for (const auto& c : o["components"])
      if (c["type"] == "controller")
        for (const auto& [name, value] : c["fields"].items())
          if (value.is_number() || value.is_boolean()) s[name] = value;
  }
  return s;
}

// Keeps each matching line whole, with its frame and seconds, so equal lists mean the same events
// at the same times and in the same order.
std::vector<std::string> ride_lines(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("sukhi tehni") != std::string::npos || line.find("oneee") != std::string::npos ||
        line.find("twooo") != std::string::npos || line.find("watta") != std::string::npos)
      out.push_back(line);
  return out;
}

// The file name is the given name with the moment's number and no extension; the comparison builds
// the same names to read them back. With "live" and i = 1 the argument is "2.500000:" followed by
// the path of `live1`.
std::vector<std::string> dumps(const std::filesystem::path& dir, const std::string& name) {
  std::vector<std::string> args;
  for (int i = 1; i <= kMoments; ++i)
    args.insert(args.end(), {"--dump", std::to_string(i * 2.5) + ":" + (dir / (name + std::to_string(i))).string()});
  return args;
}

class Replay : public testing::TestWithParam<Mode> {};

// Two runs of the binary, one played from the script and one from the file the first wrote, each
// dumping at the same moments under its own prefix. The decoded recording supplies the end frame,
// which tells how far the two can be compared.
TEST_P(Replay, GivesTheSameRideAtTheSameFrames) {
  const Mode& m = GetParam();
  TempDir dir;
  dir.write("ride.txt", script(m));
  const auto d = dir.path();
  // The run lasts 31 s so that the last dump, at 30 s, is still taken. Ads call back on the main
  // thread in both runs, which keeps worker timing out of the log.
  std::vector<std::string> live = {"--headless",
                                   "--scene",
                                   "1",
                                   "--seed",
                                   "1",
                                   "--set",
                                   "mudu=" + std::to_string(m.mudu),
                                   "--seconds",
                                   "31",
                                   "--script",
                                   (d / "ride.txt").string(),
                                   "--log",
                                   (d / "live.log").string(),
                                   "--data-dir",
                                   (d / "live").string(),
                                   "--record",
                                   (d / "ride.swr").string(),
                                   "--ads",
                                   "thread=main"};
  auto l = dumps(d, "live");
  live.insert(live.end(), l.begin(), l.end());
  auto recorded = run_slopewood(live);
  ASSERT_EQ(recorded.exit_code, 0) << recorded.output;
  const RecordingRead rec = decode_recording(dir.read("ride.swr"));
  // Stops here on a bad file, since the checks below and the end frame used in the loop are read
  // from the decoded recording.
  ASSERT_TRUE(rec) << problem_text(rec.problem);
  // The script must bring the ride to a failure before the run stops; otherwise the recording
  // would not cover a complete ride.
  EXPECT_EQ(rec.recording.result.end, RideEnd::Failed);
  EXPECT_EQ(rec.recording.course.vr, m.mudu == 1);
  EXPECT_LT(dir.read("ride.swr").size(), 1024u) << "half a minute of riding in well under a kilobyte";

  // A fresh data folder whose preferences say another mode: the recording's own is watched.
  dir.write("watch/prefs.json", std::string("{\"mudu\": ") + (m.mudu ? "0" : "1") + "}");
  // No scene, seed, mode or script is given here: all of that has to come from the recording, and
  // passing it would hide a recording that lacks it.
  std::vector<std::string> watch = {"--headless",
                                    "--replay",
                                    (d / "ride.swr").string(),
                                    "--seconds",
                                    "31",
                                    "--log",
                                    (d / "watch.log").string(),
                                    "--data-dir",
                                    (d / "watch").string(),
                                    "--ads",
                                    "thread=main"};
  auto w = dumps(d, "watch");
  watch.insert(watch.end(), w.begin(), w.end());
  auto watched = run_slopewood(watch);
  ASSERT_EQ(watched.exit_code, 0) << watched.output;

  EXPECT_EQ(ride_lines(dir.read("watch.log")), ride_lines(dir.read("live.log")));
  // Counts the moments really compared, because the loop may leave early and would otherwise pass
  // having checked nothing.
  int compared = 0;
  for (int i = 1; i <= kMoments; ++i) {
    SCOPED_TRACE("at " + std::to_string(i * 2.5) + " s");
    const json want = ride_at(read_json(d / ("live" + std::to_string(i))));
    const json got = ride_at(read_json(d / ("watch" + std::to_string(i))));
    // One frame past the recorded end is still compared; later dumps show what follows the ride,
    // which the recording does not hold.
    if (want["frame"].get<int>() > rec.recording.result.end_frame + 1) break;  // the recording has ended
    EXPECT_EQ(got, want);
    ++compared;
  }
  // Ten moments means the ride must still be comparable at 10 * 2.5 = 25 s.
  EXPECT_GE(compared, 10) << "the ride lasts through most moments";
  // Compared as text, so even a rewrite with the same values but other spacing would fail.
  EXPECT_EQ(dir.read("watch/prefs.json"), std::string("{\"mudu\": ") + (m.mudu ? "0" : "1") + "}")
      << "a replay stores no best and no mode";
  EXPECT_EQ(dir.read("watch.log").find("LevelFailed"), std::string::npos) << "a replay sends no analytics";
}

// The message the menu shows, and every line of the log that says it.
struct Refusal {
  // Stays empty when the message object is missing or hidden.
  std::string shown;
  std::vector<std::string> logged;
};

// Reads the text only from an object active in the hierarchy, so a message that exists but is not
// on screen does not count as shown.
Refusal refusal_of(const json& dump, const std::string& log) {
  Refusal r;
  for (const auto& o : dump["objects"])
    if (o["path"] == "Canvas/RideMessage/Reason" && o["active_in_hierarchy"].get<bool>())
      for (const auto& c : o["components"])
        if (c["type"] == "Text") r.shown = c["fields"]["text"];
  std::istringstream lines(log);
  // Cutting from "This ride" drops the frame, time and level, leaving text that can be compared
  // directly with the menu's. A line with the first phrase must hold the second too, or `substr`
  // throws.
  for (std::string line; std::getline(lines, line);)
    if (line.find("cannot be opened") != std::string::npos) r.logged.push_back(line.substr(line.find("This ride")));
  return r;
}

TEST(BadRides, AreRefusedWithOneMessageAndChangeNothing) {
  TempDir dir;
  const auto d = dir.path();
  // A good ride's bytes to spoil: the bear ends it.
  dir.write("ride.txt", kSeedOneBearRide);
  auto made = run_slopewood({"--headless", "--scene", "1", "--seed", "1", "--seconds", "31", "--script",
                             (d / "ride.txt").string(), "--data-dir", (d / "made").string(), "--record",
                             (d / "good.ride").string()});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::string good = dir.read("good.ride");
  // Proves the unspoiled bytes decode, so each refusal below is due to what was done to them.
  ASSERT_TRUE(decode_recording(good));
  // Each is a copy of the good ride with a single byte changed and the length kept, so neither can
  // be mistaken for a cut file.
  std::string flipped = good, newer = good;
  // XOR with 0x04 turns over exactly one bit of the middle byte.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x04);
  newer[3] = 9;
  struct Case {
    const char* what;
    std::vector<std::string> args;  // how the ride is handed in
    std::string file;               // the file's bytes, for --replay
    const char* message;
  };
  // One path serves all the cases: the arguments are built once and the file's bytes are replaced
  // before each run.
  const std::string file = (d / "bad.ride").string();
  // The oversized case keeps the good ride's first four bytes and needs the explicit length 8,
  // since its literal holds zero bytes and would otherwise end after four. The folder and link
  // cases leave `file` empty because their arguments never name it.
  const Case cases[] = {
      {"cut", {"--replay", file}, good.substr(0, good.size() - 7), "it is cut short"},
      {"a flipped bit", {"--replay", file}, flipped, "it is damaged"},
      {"a newer version", {"--replay", file}, newer, "it was made by a newer version of Slopewood"},
      {"oversized",
       {"--replay", file},
       good.substr(0, 4) + std::string("\x81\x80\x08\x10\0\0\0\0", 8),
       "it is larger than 64 KB"},
      {"empty", {"--replay", file}, "", "it is empty"},
      {"made up", {"--replay", file}, "ride along, nothing to see", "it is not a Slopewood ride"},
      {"a folder", {"--replay", d.string()}, "", "cannot be read"},
      {"a cut link", {"--ride", "https://x.example/#ride=" + to_link_text(good).substr(0, 300)}, "", "it is cut short"},
      {"a made-up link", {"--ride", "ride=%3Cscript%3E"}, "", "it is not a Slopewood ride"},
  };
  const std::string prefs = "{\"best\": 3.5, \"mudu\": 1, \"sound\": 1}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new data folder for each case, so nothing an earlier run left behind can satisfy or break
    // the checks on it.
    TempDir data;
    data.write("prefs.json", prefs);
    dir.write("bad.ride", c.file);
    // No scene is asked for, and the dump at 1.5 s falls inside the 2 s run, when the menu must be
    // up with its message.
    std::vector<std::string> args = {"--headless",
                                     "--seconds",
                                     "2",
                                     "--data-dir",
                                     data.path().string(),
                                     "--log",
                                     (d / "bad.log").string(),
                                     "--dump",
                                     "1.5:" + (d / "bad.json").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run_slopewood(args);
    // A refused ride is not a failed run: the game carries on into the menu and exits with 0.
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const json dump = read_json(d / "bad.json");
    EXPECT_EQ(dump["scene"], "menu");
    const Refusal refused = refusal_of(dump, dir.read("bad.log"));
    // Must hold before `logged[0]` is read. The log path is shared by the cases, so exactly one
    // line also means that each run starts its log anew.
    ASSERT_EQ(refused.logged.size(), 1u) << dir.read("bad.log");
    EXPECT_EQ(refused.logged[0], refused.shown) << "the menu says what the log says";
    EXPECT_NE(refused.shown.find(c.message), std::string::npos) << refused.shown;
    EXPECT_EQ(data.read("prefs.json"), prefs) << "no preference touched";
    EXPECT_FALSE(std::filesystem::exists(data.path() / "daily.ride"));
  }
}

// The generator names the cases `simple` and `vr` in the test list; GoogleTest requires such names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothModes, Replay, testing::Values(Mode{"simple", 0, "1115 580"}, Mode{"vr", 1, "512 472"}),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
