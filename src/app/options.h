// The command line of build/slopewood.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/host/run_plan.h"

namespace sw {

// The ride's missions grow with the level (twice it in distance or flags); far beyond this they
// would leave the range of the numbers that hold them.
constexpr int kMaxLevel = 1000000;

struct AppOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  std::string scene = "0";  // index or name
  std::optional<std::filesystem::path> data_dir;
  using PrefValue = std::pair<std::string, std::variant<int, float>>;
  std::vector<PrefValue> prefs;      // --set, in order: saved
  std::vector<PrefValue> run_prefs;  // --set-for-run, in order: for this run only, never saved
  std::optional<int> level;
  std::optional<uint64_t> seed;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> log;
  std::vector<TimedFile> dumps;
  std::vector<TimedFile> screenshots;
  int width = 1280, height = 800;
  float dpi = 0;                  // the screen's density; 0: the display's, or unknown
  std::array<float, 4> insets{};  // where notches and bars cut in: left, top, right, bottom, pixels
  double fps = 60;
  std::string ads;  // K=V,... for the ads sandbox
  bool autopilot = false;
  bool editor = false;
  std::optional<std::filesystem::path> replay;  // a recorded ride to watch
  std::optional<std::string> ride;              // a shared ride's link, offered in the menu
  std::optional<std::filesystem::path> record;  // where the last ride's recording goes at the end
  std::optional<double> clock;                  // the wall clock's start, seconds since 1970 UTC
};

// False with a message on a bad option or value.
bool parse_options(int argc, const char* const* argv, AppOptions& out, std::string& error);
std::string usage();

}  // namespace sw
