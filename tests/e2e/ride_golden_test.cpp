// A scripted ride in each mode against the record of an earlier build: the same log lines at the
// same frames, and the controller's values and the rider's position at forty moments within a
// thousandth. The ride tilts both ways (also in the countdown), pauses by the back key and resumes,
// hits two dry branches, takes a flag, meets the bear's swipe and starts again (Simple by the
// restart control, VR by itself). SLOPEWOOD_WRITE_GOLDEN=1 records the files anew, for a change
// that means to change what the ride does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e_files.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

using nlohmann::json;

constexpr int kSamples = 40;  // at 0.5, 1.5, ... s
constexpr double kTolerance = 1e-3;

// Controller fields renamed since the record: its name there, its name now.
const std::map<std::string, std::string> kRenamed = {{"chot", "hit_cost"}};

struct Mode {
  const char* name;
  int mudu;
  const char* resume_tap;  // where the resume control is seen: the VR layout draws it for each eye
  const char* after;       // what the script does once the run has failed
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

std::string script(const Mode& m) {
  return std::string(
             "0 tilt 0\n"
             "3.0 tilt 0.2\n"  // the sleeping rider is moved too
             "4.0 tilt 0\n"
             "7.0 tilt -0.5\n"  // into the line of two branches and a flag
             "9.1 tilt 0\n"
             "9.2 key Escape\n"
             "10.0 tap ") +
         m.resume_tap +
         "\n"
         "21.0 tilt 0.5\n"  // past the flag, towards the bear
         "23.8 tilt 0\n" +
         m.after;
}

// The log's lines without their seconds (the frame says when): frame, level, message.
json events_of(const std::string& log) {
  json out = json::array();
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long frame = 0;
    std::string seconds, level, message;
    words >> frame >> seconds >> level;
    std::getline(words >> std::ws, message);
    out.push_back({frame, level, message});
  }
  return out;
}

// What one dump says of the run: the frame, the clock, the level, the rider's position and the
// controller's numbers and flags (its references and assets say nothing of how the ride goes).
json sample_of(const json& dump) {
  json s = {{"frame", dump["frame"]},
            {"scene", dump["scene"]},
            {"time_scale", dump["time_scale"]},
            {"level", dump["statics"].value("controller.level", json())},
            {"position", nullptr},
            {"controller", json::object()}};
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "Player") continue;
    s["position"] = o["position"];
    for (const auto& c : o["components"])
      if (c["type"] == "controller")
        for (const auto& [name, value] : c["fields"].items())
          if (value.is_number() || value.is_boolean()) s["controller"][name] = value;
  }
  return s;
}

json ride(const Mode& m) {
  TempDir dir;
  dir.write("ride.txt", script(m));
  const auto d = dir.path();
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "1",
                                   "--seed",
                                   "1",
                                   "--set",
                                   "mudu=" + std::to_string(m.mudu),
                                   "--seconds",
                                   std::to_string(kSamples),
                                   "--script",
                                   (d / "ride.txt").string(),
                                   "--log",
                                   (d / "ride.log").string(),
                                   "--data-dir",
                                   (d / "data").string()};
  // The ads' callbacks on the main thread: a worker's log lines fall in one frame or the next as
  // the machine's load goes.
  args.insert(args.end(), {"--ads", "thread=main"});
  for (int i = 0; i < kSamples; ++i)
    args.insert(args.end(), {"--dump", std::to_string(i) + ".5:" + (d / (std::to_string(i) + ".json")).string()});
  auto r = run_slopewood(args);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  json out = {{"events", events_of(dir.read("ride.log"))}, {"samples", json::array()}};
  for (int i = 0; i < kSamples; ++i) out["samples"].push_back(sample_of(read_json(d / (std::to_string(i) + ".json"))));
  return out;
}

// One sample a line, so a change shows as the moments it touches.
std::string golden_text(const json& g) {
  std::string text = "{\"events\": [\n";
  for (size_t i = 0; i < g["events"].size(); ++i) text += (i ? ",\n  " : "  ") + g["events"][i].dump();
  text += "\n],\n\"samples\": [\n";
  for (size_t i = 0; i < g["samples"].size(); ++i) text += (i ? ",\n  " : "  ") + g["samples"][i].dump();
  return text + "\n]}\n";
}

bool near(const json& want, const json& got) {
  if (want.is_number() && got.is_number()) return std::fabs(want.get<double>() - got.get<double>()) <= kTolerance;
  if (want.is_array() && got.is_array() && want.size() == got.size()) {
    for (size_t i = 0; i < want.size(); ++i)
      if (!near(want[i], got[i])) return false;
    return true;
  }
  return want == got;
}

class RideGolden : public testing::TestWithParam<Mode> {};

TEST_P(RideGolden, RideMatchesItsRecord) {
  const Mode& m = GetParam();
  const auto file = source_dir() / "tests" / "e2e" / "golden" / (std::string("ride_") + m.name + ".json");
  json got = ride(m);
  if (std::getenv("SLOPEWOOD_WRITE_GOLDEN")) {
    std::ofstream(file) << golden_text(got);
    GTEST_SKIP() << "recorded " << file.filename();
  }
  json want = read_json(file);

  EXPECT_EQ(got["events"], want["events"]);
  ASSERT_EQ(got["samples"].size(), want["samples"].size());
  for (size_t i = 0; i < want["samples"].size(); ++i) {
    SCOPED_TRACE("at " + std::to_string(i) + ".5 s");
    const json& w = want["samples"][i];
    const json& g = got["samples"][i];
    for (const char* key : {"frame", "scene", "time_scale", "level"}) EXPECT_EQ(g[key], w[key]) << key;
    EXPECT_TRUE(near(w["position"], g["position"])) << "rider at " << g["position"] << ", was " << w["position"];
    for (const auto& [old_name, value] : w["controller"].items()) {
      auto renamed = kRenamed.find(old_name);
      const std::string name = renamed == kRenamed.end() ? old_name : renamed->second;
      ASSERT_TRUE(g["controller"].contains(name)) << "no controller field " << name;
      EXPECT_TRUE(near(value, g["controller"][name])) << name << " is " << g["controller"][name] << ", was " << value;
    }
    EXPECT_EQ(g["controller"].size(), w["controller"].size());
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RideGolden,
                         testing::Values(Mode{"simple", 0, "1115 580", "31.0 tap 1140 680\n"},
                                         Mode{"vr", 1, "512 472", ""}),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
