// Several copies of the game on one data folder, each saving its preferences as fast as it can
// (the sound switch toggled, a value of its own raised), while a reader keeps reading the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "support/test_engine.h"

namespace sw {
namespace {

constexpr int kCopies = 4;
constexpr int kSaves = 150;

[[noreturn]] void save_over_and_over(const std::filesystem::path& file, int copy) {
  LogService log;
  log.set_keep(false);
  PrefsStore prefs(file, log);
  prefs.load();
  std::string mine = "copy" + std::to_string(copy);
  for (int i = 1; i <= kSaves; ++i) {
    prefs.set_int("sound", prefs.get_int("sound") ? 0 : 1);
    prefs.set_int(mine, i);
    prefs.save();
  }
  ::_exit(0);
}

TEST(PrefsDurability, CopiesSavingAtOnceNeverTearTheFileNorUndoEachOther) {
  test::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", "{\"best\": 812.5}");  // ridden before any of them started
  std::vector<pid_t> copies;
  for (int c = 0; c < kCopies; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) save_over_and_over(file, c);
    copies.push_back(pid);
  }
  std::map<std::string, int64_t> highest;  // what each copy had saved, as last seen
  int reads = 0;
  auto read_once = [&] {
    std::string text = dir.read("prefs.json");
    auto j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "a torn or empty prefs.json:\n" << text;
    ASSERT_EQ(j.value("best", 0.0), 812.5) << text;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key().rfind("copy", 0) != 0) continue;
      int64_t v = it.value().get<int64_t>();
      ASSERT_GE(v, highest[it.key()]) << it.key() << " went back: another copy saved over it\n" << text;
      highest[it.key()] = v;
    }
    ++reads;
  };
  while (!copies.empty()) {
    read_once();
    if (HasFatalFailure()) break;
    std::erase_if(copies, [](pid_t pid) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) != pid) return false;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return true;
    });
  }
  for (pid_t pid : copies) {  // still running only after a failed read
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (HasFatalFailure()) return;
  read_once();
  for (int c = 0; c < kCopies; ++c) EXPECT_EQ(highest["copy" + std::to_string(c)], kSaves) << "copy " << c;
  EXPECT_GT(reads, kCopies);
  EXPECT_EQ(dir.entries(), 1) << "a temporary or corrupt file was left behind";
}

}  // namespace
}  // namespace sw
