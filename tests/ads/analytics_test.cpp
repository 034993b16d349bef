// The analytics sender and the sink's analytics.jsonl.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "ads_rig.h"
#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "sdk/analytics_sink.h"
#include "sdk/install.h"

namespace sw::test {
namespace {

// An unterminated last piece counts as a line too, since getline drops the newline: "a\nb" and
// "a\nb\n" both give two lines. A caller that cares about the final newline must look at the text
// itself, as expect_whole_lines does.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST(Analytics, OneJsonLinePerEventWithAndWithoutTheLevelParameter) {
  AdsRig rig;
  rig.seconds(0.5);
  CustomEvents* events = rig.manager().get_component<CustomEvents>();
  events->CustomEvent("SimpleMode");
  rig.seconds(1.0);
  events->LevelEvent("LevelCompleted", 2);
  events->LevelEvent("LevelFailed", 1);

  auto lines = lines_of(rig.test().data().read("analytics.jsonl"));
  ASSERT_EQ(lines.size(), 3u);
  // Matching the raw text pins the key order, the spacing and the three decimals, which a parsed
  // comparison would let through. The last two digits stay free because the time depends on the
  // frame the event falls in.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\{"t": 0\.5[0-9]{2}, "name": "SimpleMode", "params": \{\}\})")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex(R"(\{"t": 1\.5[0-9]{2}, "name": "LevelCompleted", "params": \{"level_no": 2\}\})")))
      << lines[1];
  auto failed = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(failed["name"], "LevelFailed");
  EXPECT_EQ(failed["params"], (nlohmann::json{{"level_no", 1}}));
}

TEST(Analytics, AnUnwritableDataFolderGivesOneErrorEachAndTheGameGoesOn) {
  TempDir base;
  base.write("taken", "a file where the data folder should be");
  EngineConfig config;
  config.assets_dir = base.path();
  // The parent of this path is a regular file, so the folder cannot be created whatever rights the
  // test runs with; permission bits alone would not stop root.
  config.data_dir = base.path() / "taken" / "data";
  config.seed = 1;
  Engine engine(config);
  register_game_types(engine.registry());
  install_sdk_stand_ins(engine, {});
  GameObject& manager = engine.world().create_object("AdsManager");
  manager.add_component<AdsController>().topLefbigbanner = true;
  auto& events = manager.add_component<CustomEvents>();
  for (int i = 0; i < 3 * 60; ++i) engine.run_frame(1.0 / 60);
  // Without this wait the count below could come before the dependency check has given its result.
  dynamic_cast<AnalyticsSink&>(*engine.services().analytics).wait_for_check();
  events.CustomEvent("VrMode");
  // A second event that cannot be written either: the count of one below shows that the error is
  // not repeated for each event.
  events.LevelEvent("LevelFailed", 1);
  for (int i = 0; i < 10; ++i) engine.run_frame(1.0 / 60);

  int dependency = 0, write = 0;
  for (const auto& line : engine.log().lines()) {
    if (line.find(" error Could not resolve all analytics dependencies: UnavailablePermission") != std::string::npos)
      ++dependency;
    if (line.find(" error Cannot write analytics events to analytics.jsonl") != std::string::npos) ++write;
  }
  EXPECT_EQ(dependency, 1);
  EXPECT_EQ(write, 1);
  EXPECT_TRUE(engine.log().messages().size() > 0);
}

// The sink alone, on a data folder of the test's.
struct Sink {
  explicit Sink(const TempDir& dir) : sink(dir.path(), clock, log) {}
  // Members are built in the order they are declared, so clock and log must stay above sink, whose
  // constructor is handed both.
  ClockService clock;
  LogService log;
  AnalyticsSink sink;
};

// Looks at the final newline as well as the count, because a cut-off last line would still be
// counted. Empty text passes only with a count of 0.
void expect_whole_lines(const std::string& text, size_t count) {
  auto lines = lines_of(text);
  EXPECT_EQ(lines.size(), count) << text;
  EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
  for (const auto& line : lines) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST(Analytics, ABrokenLastLineIsCutOffBeforeTheNextEvent) {
  const std::string whole = R"({"t": 0.500, "name": "SimpleMode", "params": {}})";
  struct Case {
    const char* name;
    std::string before;
    size_t lines_after;
  };
  // Both cases end in the same 29 bytes, so one expected message serves both. Cutting them leaves
  // one whole line or an empty file, and the new event makes that 2 or 1.
  const Case cases[] = {
      {"after whole lines", whole + "\n" + R"({"t": 0.983, "name": "SimpleM)", 2},
      {"the only line", R"({"t": 0.983, "name": "SimpleM)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("analytics.jsonl", c.before);
    Sink s(dir);
    s.sink.log_event("VrMode");
    std::string after = dir.read("analytics.jsonl");
    expect_whole_lines(after, c.lines_after);
    EXPECT_NE(lines_of(after).back().find("\"VrMode\""), std::string::npos);
    ASSERT_EQ(s.log.messages().size(), 1u);
    EXPECT_EQ(s.log.messages()[0],
              "analytics.jsonl ended in a broken line; its last 29 bytes were cut off, back to "
              "its last whole line");
  }
}

TEST(Analytics, AFullDiskLeavesNoHalfLineAndTheNextEventGoesInWhole) {
  TempDir dir;
  Sink first(dir);
  first.sink.log_event("SimpleMode");
  // A child whose files cannot grow more than 20 bytes: the disk is full half-way through a line.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit holds for the child alone, so the parent's sink can still write afterwards. With
    // SIGXFSZ ignored, a write past the limit fails with an error instead of killing the child.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = std::filesystem::file_size(dir.path() / "analytics.jsonl") + 20;
    // The child leaves through _exit, so it never runs the parent's remaining tests or exit
    // handlers. Its status carries the result: 3 for no limit set, 4 for a wrong report, 0 for
    // success.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    Sink full(dir);
    full.sink.log_event("LevelCompleted", {{"level_no", 2}});
    // This event fails as well, yet one message in all is expected.
    full.sink.log_event("LevelFailed", {{"level_no", 2}});
    auto messages = full.log.messages();
    bool reported =
        messages.size() == 1 && messages[0].rfind("Cannot write analytics events to analytics.jsonl (", 0) == 0;
    ::_exit(reported ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full disk was not reported once";
  // Only the first event may remain: the up to 20 bytes that still fitted must be gone again.
  expect_whole_lines(dir.read("analytics.jsonl"), 1);
  first.sink.log_event("VrMode");
  expect_whole_lines(dir.read("analytics.jsonl"), 2);
}

// A link at analytics.jsonl is never followed: its target stays as it was, and the events are
// refused with one message.
TEST(Analytics, ALinkAtTheFileIsNeverFollowed) {
  TempDir dir;
  // The missing newline makes this look like a broken last line, so a sink that followed the link
  // would change it by cutting as well as by appending.
  const std::string victim = "not the game's, and no newline at its end";
  dir.write("victim", victim);
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "analytics.jsonl");
  Sink s(dir);
  s.sink.log_event("SimpleMode");
  s.sink.log_event("LevelFailed", {{"level_no", 1}});
  EXPECT_EQ(dir.read("victim"), victim);
  EXPECT_EQ(s.log.messages(), std::vector<std::string>{"Cannot write analytics events to analytics.jsonl (it is a "
                                                       "symbolic link, which is not followed); they are dropped."});
  // Starts as true so that the test also fails if the callback never runs.
  bool checked = true;
  s.sink.check_and_fix_dependencies([&](DependencyStatus status) { checked = status == DependencyStatus::Available; });
  s.sink.wait_for_check();
  EXPECT_FALSE(checked) << "the link passed for a writable file";
}

// Past its size the file moves to analytics.jsonl.1, replacing the one before: the latest events
// are kept in whole lines, and the two files never hold much more than twice the size.
TEST(Analytics, TheFileIsCappedAndTheLastOneKept) {
  TempDir dir;
  Sink s(dir);
  constexpr std::uintmax_t kCap = 1000;
  // A line with a two-digit level takes about 67 bytes, so some 14 fit under the cap and 100
  // events move the file several times, replacing an earlier analytics.jsonl.1 on the way.
  s.sink.set_rotate_at(kCap);
  for (int level = 1; level <= 100; ++level) s.sink.log_event("LevelCompleted", {{"level_no", level}});
  auto now = lines_of(dir.read("analytics.jsonl")), last = lines_of(dir.read("analytics.jsonl.1"));
  EXPECT_LE(std::filesystem::file_size(dir.path() / "analytics.jsonl"), kCap);
  EXPECT_LE(std::filesystem::file_size(dir.path() / "analytics.jsonl.1"), kCap);
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(last.empty());
  expect_whole_lines(dir.read("analytics.jsonl.1"), last.size());
  // The newest event last, the one before it at the end of the last file, nothing in between lost.
  EXPECT_EQ(nlohmann::json::parse(now.back())["params"]["level_no"], 100);
  // The two files must join without a gap: if the current one starts at level 99, the last one has
  // to end at 98.
  EXPECT_EQ(nlohmann::json::parse(now.front())["params"]["level_no"].get<int>() - 1,
            nlohmann::json::parse(last.back())["params"]["level_no"].get<int>());
  // Just the two files: no older generation and no temporary file stays behind.
  EXPECT_EQ(dir.entries(), 2);
  EXPECT_TRUE(s.log.messages().empty()) << testing::PrintToString(s.log.messages());
}

}  // namespace
}  // namespace sw::test
