// Kills a process with SIGKILL at random moments while it writes preferences the way the game
// does (a better `best` every frame), a hundred times, and reads what it left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Runs in the forked child until it is killed: each pass rides a little further and saves.
[[noreturn]] void write_forever(const std::filesystem::path& file, int ready_fd) {
  LogService log;
  log.set_keep(false);
  PrefsStore prefs(file, log);
  prefs.load();
  float best = prefs.get_float("best");
  int rides = prefs.get_int("rides");
  char go = 1;
  if (::write(ready_fd, &go, 1) != 1) _exit(1);
  for (;;) {
    best += 1.5f;
    prefs.set_float("best", best);
    prefs.set_int("rides", ++rides);
    prefs.set_int("mudu", rides % 2);
    prefs.flush();
  }
}

TEST(PrefsDurability, SigkillWhileSavingNeverCorruptsTheFileNorRewindsBest) {
  test::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("kill times seeded with " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_us(0, 4000);

  double best = 0;
  int64_t rides = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      write_forever(file, ready[1]);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1) << "the writer died before it started";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(best, 0) << "prefs.json vanished";
      continue;  // killed before its first save
    }
    std::string text = dir.read("prefs.json");
    auto j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "prefs.json does not parse:\n" << text;
    ASSERT_TRUE(j["best"].is_number_float()) << text;
    ASSERT_TRUE(j["rides"].is_number_integer()) << text;
    EXPECT_GE(j["best"].get<double>(), best) << "best went backwards";
    EXPECT_GE(j["rides"].get<int64_t>(), rides);
    best = j["best"].get<double>();
    rides = j["rides"].get<int64_t>();
  }
  EXPECT_GT(rides, 0) << "no save ever finished; the test proved nothing";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.corrupt"));
}

}  // namespace
}  // namespace sw
