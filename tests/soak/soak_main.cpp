// The soak: many autopilot runs, headless, in sessions that each start the game afresh with its
// own mode, level, frame rate, player and ads sandbox (failing loads, late callbacks, the worker
// thread). It fails on a crash (the process dies), a leak (LeakSanitizer at exit under ASan, live
// heap growth across runs and sessions always), a NaN or infinity anywhere in the game, an error
// on the game's log, a run with other than one outcome event, or a stored best distance other
// than the largest one ridden.
//
//   slopewood_soak [--runs N] [--seed S] [--data-dir DIR]
//
// The seed decides every session; a failure prints the command that replays it.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/data_dir.h"
#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "engine/core/scene_loader.h"
#include "engine/engine.h"
#include "game/pref_keys.h"
#include "platform/reflect.h"
#include "ride/controller.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"
#include "soak/counting_analytics.h"
#include "soak/interruptions.h"
#include "soak/live_heap.h"
#include "soak/run_watch.h"

namespace sw::soak {

namespace {

constexpr double kSettle = 6;                   // seconds after the last outcome for its sequence to finish
constexpr int kLongestSession = 15;             // runs
constexpr double kSessionHeapGrowth = 2 << 20;  // bytes a long session may gain between its runs
constexpr double kHeapGrowth = 2 << 20;         // bytes the program may gain over its sessions

struct Settings {
  bool vr = false;
  int scene = 0;  // 0 starts at the menu, 1 in the ride
  int level = 1;
  int runs = 1;
  int fps = 60;                              // frames per second of game time
  uint64_t seed = 0;                         // the engine's
  double lapse_every = 0, lapse_length = 0;  // the autopilot's inattention (0: none)
  double interrupt_every = 0;                // back key presses and absences (0: none)
  SandboxOptions ads;
};

std::string describe(const Settings& s) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "%s, %s, level %d, %d fps, looks away %.1f s every %.0f s, interrupted every %.0f s, ads fill=%.2f "
                "latency=%.2f dismiss=%.2f "
                "fallback.fill=%.2f paid=%d "
                "thread=%s, seed %llu",
                s.vr ? "VR" : "Simple", s.scene == 0 ? "from the menu" : "straight into the ride", s.level, s.fps,
                s.lapse_length, s.lapse_every, s.interrupt_every, s.ads.fill, s.ads.latency, s.ads.dismiss,
                s.ads.fallback_fill, s.ads.paid ? 1 : 0, s.ads.worker_thread ? "worker" : "main",
                static_cast<unsigned long long>(s.seed));
  return buf;
}

Settings pick(std::mt19937_64& rng, int runs_left) {
  auto one_of = [&](std::initializer_list<double> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
  };
  auto between = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  Settings s;
  s.vr = rng() % 2;
  s.scene = static_cast<int>(rng() % 2);
  s.level = 1 + static_cast<int>(rng() % 3);
  s.runs = std::min(runs_left, 1 + static_cast<int>(rng() % kLongestSession));
  s.fps = rng() % 2 ? 30 : 60;
  s.seed = rng() % 1000000;
  // From a perfect player to one that often looks away: the sloppier, the more runs fail, and
  // failures bring the level back to 1, so runs stay short.
  static constexpr double kLapses[][2] = {{0, 0}, {8, 1}, {4, 1.5}, {2, 2}};
  const auto& lapse = kLapses[rng() % 4];
  s.lapse_every = lapse[0];
  s.lapse_length = lapse[1];
  s.interrupt_every = one_of({0.0, 0.0, 30.0, 10.0});
  s.ads.fill = one_of({0.0, 0.3, 0.7, 1.0});
  s.ads.latency = between(0, 3);
  s.ads.dismiss = between(0.3, 3);
  s.ads.fallback_fill = one_of({0.0, 0.5, 1.0});
  s.ads.paid = rng() % 2;
  s.ads.worker_thread = rng() % 5 != 0;
  return s;
}

struct Totals {
  int runs = 0, completed = 0, failed = 0, overturned = 0, vr_runs = 0;
  int highest_level = 0;
  int outcome_events = 0;                             // counted as they were sent
  int back_presses = 0, absences = 0;                 // interruptions
  float best = 0;                                     // the largest distance ridden, as the game should have stored it
  double seconds = 0;                                 // unscaled game time
  double session_heap_from = 0, session_heap_to = 0;  // live heap at the last session's second and last run
};

void set_level(Engine& engine, int level) {
  for (const auto& s : engine.registry().statics())
    if (s.name == "controller.level" && s.type->kind == Kind::Int) *static_cast<int32_t*>(s.address) = level;
}

double mb(double bytes) { return bytes / (1 << 20); }

// One start of the game: plays s.runs runs to their outcome, then closes the game.
bool play_session(const Settings& s, const std::filesystem::path& assets, const std::filesystem::path& data,
                  Totals& totals, std::vector<std::string>& problems) {
  EngineConfig config;
  config.assets_dir = assets;
  config.data_dir = data;
  config.headless = true;
  config.seed = s.seed;
  config.log_file = data / "session.log";
  std::error_code ec;
  std::filesystem::remove(*config.log_file, ec);

  Engine engine(config);
  engine.log().set_keep(false);
  register_game_types(engine.registry());
  install_sdk_stand_ins(engine, s.ads);
  auto counting = std::make_shared<CountingAnalytics>(*engine.services().analytics);
  engine.own(counting);
  engine.services().analytics = counting.get();
  engine.prefs().set_int(pref::mudu, s.vr ? 1 : 0);
  set_level(engine, s.level);
  if (!engine.load_scene(s.scene)) {
    problems.push_back("the scene does not load: " + engine.loader().last_error());
    return false;
  }

  Autopilot autopilot(engine);
  autopilot.set_lapses(s.lapse_every, s.lapse_length, s.seed);
  RunWatch watch(engine, *counting);
  Interruptions interruptions(engine, s.interrupt_every, s.seed + 1);
  while (true) {
    watch.before_frame();
    if (!watch.problems().empty()) break;
    if (watch.ended_runs() >= s.runs && engine.clock().unscaled_time() - watch.last_end() >= kSettle) break;
    if (engine.quit_requested()) {
      watch.problem("the game quit by itself");
      break;
    }
    interruptions.before_frame();
    autopilot.before_frame();
    engine.run_frame(1.0 / s.fps);
  }
  watch.finish();
  totals.seconds += engine.clock().unscaled_time();
  totals.back_presses += interruptions.back_presses();
  totals.absences += interruptions.absences();

  for (const Run& r : watch.runs()) {
    ++totals.runs;
    r.completed && !r.overturned ? ++totals.completed : ++totals.failed;
    totals.overturned += r.overturned;
    totals.vr_runs += r.vr;
    totals.highest_level = std::max(totals.highest_level, r.level);
    totals.best = std::max(totals.best, r.distance);
  }
  const auto& runs = watch.runs();
  totals.session_heap_from = totals.session_heap_to = 0;
  if (runs.size() >= 3) {
    size_t heap_floor = runs[1].heap_at_start;  // once the caches are warm
    size_t last = runs.back().heap_at_start;
    totals.session_heap_from = mb(heap_floor);
    totals.session_heap_to = mb(last);
    if (last > heap_floor + kSessionHeapGrowth)
      watch.problem("the live heap grew from " + std::to_string(mb(heap_floor)) + " MB at run 2 to " +
                    std::to_string(mb(last)) + " MB at run " + std::to_string(runs.size()));
  }
  totals.outcome_events += counting->outcomes();
  for (const auto& p : watch.problems()) problems.push_back(p);
  return problems.empty();
}

std::optional<nlohmann::json> read_json(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.filename().string();
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    error = file.filename().string() + " does not parse: " + e.what();
    return std::nullopt;
  }
}

// The game reports what goes wrong on its log; a soak of good input must leave no error there.
void check_log(const std::filesystem::path& file, std::vector<std::string>& problems) {
  std::ifstream in(file);
  if (!in) {
    problems.push_back("the session left no log");
    return;
  }
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);  // FRAME SECONDS LEVEL MESSAGE
    std::string frame, seconds, level;
    fields >> frame >> seconds >> level;
    if (level == "error") {
      problems.push_back("the log has an error: " + line);
      return;
    }
  }
}

// What the game left on disk must match what was played.
void check_files(const std::filesystem::path& data, const Totals& totals, std::vector<std::string>& problems) {
  std::string error;
  auto prefs = read_json(data / "prefs.json", error);
  if (!prefs) {
    problems.push_back(error);
  } else {
    float stored = 0;
    const std::string best(pref::best);
    if (prefs->contains(best) && (*prefs)[best].is_number()) stored = (*prefs)[best].get<float>();
    if (stored != totals.best) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "prefs.json has best %.6f, but the largest distance ridden is %.6f", stored,
                    totals.best);
      problems.push_back(buf);
    }
  }
  std::ifstream in(data / "analytics.jsonl");
  int outcomes = 0, line_no = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_no;
    try {
      auto event = nlohmann::json::parse(line);
      if (CountingAnalytics::is_outcome(event.at("name").get<std::string>())) ++outcomes;
    } catch (const std::exception& e) {
      problems.push_back("analytics.jsonl line " + std::to_string(line_no) + " is broken: " + e.what());
      return;
    }
  }
  if (outcomes != totals.outcome_events || outcomes != totals.runs)
    problems.push_back("analytics.jsonl holds " + std::to_string(outcomes) + " outcome events; " +
                       std::to_string(totals.outcome_events) + " were sent for " + std::to_string(totals.runs) +
                       " runs");
}

struct Args {
  int runs = 100;
  uint64_t seed = 0;
  bool seeded = false;
  std::optional<std::filesystem::path> data_dir;
};

bool parse_args(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    auto number = [&](auto& out) {
      std::string v = value();
      auto [p, e] = std::from_chars(v.data(), v.data() + v.size(), out);
      return e == std::errc() && p == v.data() + v.size();
    };
    if (a == "--runs") {
      if (!number(args.runs) || args.runs < 1) return false;
    } else if (a == "--seed") {
      if (!number(args.seed)) return false;
      args.seeded = true;
    } else if (a == "--data-dir") {
      args.data_dir = value();
      if (args.data_dir->empty()) return false;
    } else {
      return false;
    }
  }
  return true;
}

int soak(int argc, char** argv) {
  Args args;
  if (!parse_args(argc, argv, args)) {
    std::fprintf(stderr, "usage: slopewood_soak [--runs N] [--seed S] [--data-dir DIR]\n");
    return 2;
  }
  if (!args.seeded) args.seed = std::random_device{}() % 1000000000;
  std::filesystem::path data =
      args.data_dir ? *args.data_dir
                    : std::filesystem::temp_directory_path() /
                          ("slopewood-soak-" + std::to_string(args.seed) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::filesystem::path assets = find_assets_dir(argv[0]);
  std::string replay = "slopewood_soak --runs " + std::to_string(args.runs) + " --seed " + std::to_string(args.seed);

  std::mt19937_64 rng(args.seed);
  Totals totals;
  std::vector<std::string> problems;
  size_t heap_before = live_heap_bytes();
  size_t heap_after_first = 0;
  int session = 0;
  while (totals.runs < args.runs && problems.empty()) {
    Settings s = pick(rng, args.runs - totals.runs);
    ++session;
    int before = totals.runs;
    bool ok = play_session(s, assets, data, totals, problems);
    if (ok) check_log(data / "session.log", problems);
    if (ok) check_files(data, totals, problems);
    size_t heap = live_heap_bytes();
    if (session == 1) heap_after_first = heap;
    std::printf(
        "soak %llu: session %d (%s): %d runs; live heap %.1f MB at run 2, %.1f MB at the last, %.1f MB "
        "after it\n",
        static_cast<unsigned long long>(args.seed), session, describe(s).c_str(), totals.runs - before,
        totals.session_heap_from, totals.session_heap_to, mb(heap));
    std::fflush(stdout);
    if (!problems.empty()) {
      for (const auto& p : problems)
        std::printf("soak %llu: FAILED: %s\n", static_cast<unsigned long long>(args.seed), p.c_str());
      std::printf("soak %llu: the session's log is %s; replay: %s\n", static_cast<unsigned long long>(args.seed),
                  (data / "session.log").string().c_str(), replay.c_str());
      return 1;
    }
  }
  size_t heap_end = live_heap_bytes();
  if (session > 1 && heap_end > heap_after_first + kHeapGrowth) {
    std::printf(
        "soak %llu: FAILED: the live heap grew from %.1f MB after the first session to %.1f MB after %d; "
        "replay: %s\n",
        static_cast<unsigned long long>(args.seed), mb(heap_after_first), mb(heap_end), session, replay.c_str());
    return 1;
  }
  std::printf(
      "soak %llu: ok: %d runs in %d sessions (%d completed, %d failed, %d of them overturned; %d in VR), "
      "levels up to %d, best %.3f Km, %.1f hours of game time, %d back key presses, %d absences; live heap %.1f MB "
      "before, %.1f MB after\n",
      static_cast<unsigned long long>(args.seed), totals.runs, session, totals.completed, totals.failed,
      totals.overturned, totals.vr_runs, totals.highest_level, totals.best, totals.seconds / 3600, totals.back_presses,
      totals.absences, mb(heap_before), mb(heap_end));
  if (!args.data_dir) std::filesystem::remove_all(data);
  return 0;
}

}  // namespace

}  // namespace sw::soak

int main(int argc, char** argv) {
  try {
    return sw::soak::soak(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "slopewood_soak: %s\n", e.what());
    return 1;
  }
}
