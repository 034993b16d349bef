// Under a full-screen ad the game stands still, headless as on a phone: wherever one shows (the
// menu's mode choice, its exit dialog, the ride's countdown on the return from the background, the
// pause screen's resume, restart and menu controls) and whichever network shows it, the whole
// state of the game is the same all the while it is up. A ride whose interstitial stays up for
// 30 s ends as the one whose interstitial closed at once: only the device's clock moved on.
#include <gtest/gtest.h>

#include <fstream>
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

// The game's side of a state dump: every object but the ads service's, its GUI and canvases, the
// time scale and the statics.
json game_of(const json& dump) {
  json objects = json::array();
  for (const auto& o : dump["objects"])
    if (!o["path"].get<std::string>().starts_with("AdsManager")) objects.push_back(o);
  return {{"objects", objects},     {"gui", dump["gui"]},         {"ui", dump["ui"]},
          {"scene", dump["scene"]}, {"statics", dump["statics"]}, {"time_scale", dump["time_scale"]}};
}

std::vector<std::string> full_screen_ads(const json& dump) {
  std::vector<std::string> out;
  for (const auto& ad : dump["ads"])
    if (ad["full_screen"])
      out.push_back(ad["format"].get<std::string>() + " (" + ad["network"].get<std::string>() + ")");
  return out;
}

struct Dumps {
  json first, second;                   // the dumps
  std::vector<std::string> game_lines;  // the log's messages but the ads service's and the SDKs'
};

Dumps run(const std::string& scene, const std::string& script, const std::string& ads, double first, double second,
          double seconds) {
  TempDir dir;
  dir.write("script.txt", script);
  const auto d = dir.path();
  auto r = run_slopewood({"--headless",
                          "--scene",
                          scene,
                          "--seed",
                          "1",
                          "--set",
                          "mudu=0",
                          "--seconds",
                          std::to_string(seconds),
                          "--script",
                          (d / "script.txt").string(),
                          "--log",
                          (d / "run.log").string(),
                          "--data-dir",
                          (d / "data").string(),
                          "--ads",
                          ads,
                          "--dump",
                          std::to_string(first) + ":" + (d / "1.json").string(),
                          "--dump",
                          std::to_string(second) + ":" + (d / "2.json").string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  Dumps out{read_json(d / "1.json"), read_json(d / "2.json"), {}};
  std::istringstream lines(dir.read("run.log"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string frame, time, level, message;
    words >> frame >> time >> level;
    std::getline(words >> std::ws, message);
    bool ads = message.find(" ad") != std::string::npos || message.find("Ad") != std::string::npos ||
               message.find("banner") != std::string::npos || message.starts_with("App State") ||
               message.starts_with("Requesting") || message.starts_with("showing") || message.starts_with("Destroy") ||
               message.starts_with("Initialization") || message.starts_with("Fallback") ||
               message.starts_with("Start call");
    if (!ads) out.game_lines.push_back(message);
  }
  return out;
}

TEST(AdFreeze, WhereverAFullScreenAdShowsTheGameStandsStillUnderIt) {
  struct Case {
    const char* where;
    const char* scene;
    const char* script;
    const char* ads;
    double up;  // device seconds: the ad is up from before this to past this + 2.5
    const char* shown;
  };
  const char* kPause = "0 tilt 0\n7.0 key Escape\n";
  const Case cases[] = {
      {"the menu's mode choice", "0", "0.5 click PlayBtn\n1.0 click SimpleModeBtn\n", "", 2.5,
       "Interstitial (sandbox)"},
      {"the menu's exit dialog", "0", "1.5 click ExitBtn\n", "", 2.0, "Interstitial (fallback)"},
      {"the ride's countdown, back from the background", "1", "2.0 background\n2.2 foreground\n", "", 2.7,
       "App open (sandbox)"},
      {"the pause screen's resume", "1", "8.0 tap 1115 580\n", "", 9.0, "Interstitial (sandbox)"},
      {"the pause screen's resume, no interstitial to show", "1", "8.0 tap 1115 580\n", "fill=0,", 9.0,
       "Interstitial (fallback)"},
      {"the pause screen's restart", "1", "8.0 tap 960 580\n", "", 9.0, "Interstitial (sandbox)"},
      {"the pause screen's way to the menu", "1", "8.0 tap 805 580\n", "", 9.0, "Interstitial (sandbox)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string script = std::string(c.scene) == "1" && std::string(c.script).starts_with("8.0")
                                   ? kPause + std::string(c.script)
                                   : c.script;
    Dumps r = run(c.scene, script, std::string(c.ads) + "thread=main,dismiss=4", c.up, c.up + 2.5, c.up + 3);
    EXPECT_EQ(full_screen_ads(r.first), std::vector<std::string>{c.shown});
    EXPECT_EQ(full_screen_ads(r.second), std::vector<std::string>{c.shown});
    EXPECT_GT(r.second["frame"].get<int>(), r.first["frame"].get<int>());
    EXPECT_TRUE(game_of(r.first) == game_of(r.second)) << "the game moved under the ad";
  }
}

// Held up for 30 s or closed after three frames, the resume's interstitial changes nothing of the
// ride: every value of the game at the same moment of its own clock, and what it logged.
TEST(AdFreeze, ARideWhoseInterstitialStaysUpHalfAMinuteEndsAsOneClosedAtOnce) {
  const std::string script =
      "0 tilt 0\n3.0 tilt 0.2\n4.0 tilt 0\n6.5 tilt -0.4\n6.9 tilt 0\n7.0 key Escape\n8.0 tap 1115 580\n";
  constexpr double kEnd = 39.508;          // between two frames
  constexpr double kHeld = 30 - 3.0 / 60;  // the longer ad's time on screen past the short one's
  Dumps quick = run("1", script, "thread=main,dismiss=0.05", 20.008, kEnd, kEnd + 0.1);
  Dumps held = run("1", script, "thread=main,dismiss=30", 20.008 + kHeld, kEnd + kHeld, kEnd + kHeld + 0.1);
  EXPECT_TRUE(game_of(quick.first) == game_of(held.first)) << "half way";
  EXPECT_TRUE(game_of(quick.second) == game_of(held.second)) << "at the end";
  EXPECT_EQ(quick.game_lines, held.game_lines);
  EXPECT_EQ(held.second["frame"].get<int>() - quick.second["frame"].get<int>(), 30 * 60 - 3);
}

}  // namespace
}  // namespace sw::test
