// Several copies of the game on one data folder, each saving its preferences as fast as it can,
// while a reader keeps reading the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "support/privileges.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Copies of the game in processes of their own, each running `copy(index)` to its end.
class Copies {
 public:
  Copies(int count, const std::function<void(int)>& copy) {
    for (int c = 0; c < count; ++c) {
      pid_t pid = ::fork();
      if (pid == 0) {
        copy(c);
        ::_exit(0);
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~Copies() {
    for (pid_t pid : pids_) {  // still running only after a failure
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Reaps the copies that have ended; true once none is left.
  bool done() {
    std::erase_if(pids_, [](pid_t pid) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) != pid) return false;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return true;
    });
    return pids_.empty();
  }
  void wait() {
    while (!done()) ::usleep(1000);
  }

 private:
  std::vector<pid_t> pids_;
};

nlohmann::json read_prefs(const test::TempDir& dir, const std::string& file = "prefs.json") {
  std::string text = dir.read(file);
  auto j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_TRUE(j.is_object()) << "a torn or empty prefs.json:\n" << text;
  return j;
}

TEST(PrefsDurability, CopiesSavingAtOnceNeverTearTheFileNorUndoEachOther) {
  constexpr int kCopies = 4, kSaves = 150;
  test::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", "{\"best\": 812.5}");  // ridden before any of them started
  Copies copies(kCopies, [&](int copy) {
    LogService log;
    log.set_keep(false);
    PrefsStore prefs(file, log);
    prefs.load();
    std::string mine = "copy" + std::to_string(copy);
    for (int i = 1; i <= kSaves; ++i) {
      // The sound switch toggled, a value of its own raised.
      prefs.set_int("sound", prefs.get_int("sound") ? 0 : 1);
      prefs.set_int(mine, i);
      prefs.save();
    }
  });
  std::map<std::string, int64_t> highest;  // what each copy had saved, as last seen
  int reads = 0;
  auto read_once = [&] {
    auto j = read_prefs(dir);
    ASSERT_TRUE(j.is_object());
    ASSERT_EQ(j.value("best", 0.0), 812.5) << j;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key().rfind("copy", 0) != 0) continue;
      int64_t v = it.value().get<int64_t>();
      ASSERT_GE(v, highest[it.key()]) << it.key() << " went back: another copy saved over it\n" << j;
      highest[it.key()] = v;
    }
    ++reads;
  };
  while (!copies.done()) {
    read_once();
    if (HasFatalFailure()) return;
  }
  read_once();
  for (int c = 0; c < kCopies; ++c) EXPECT_EQ(highest["copy" + std::to_string(c)], kSaves) << "copy " << c;
  EXPECT_GT(reads, kCopies);
  EXPECT_EQ(dir.entries(), 1) << "a temporary or corrupt file was left behind";
}

// Each copy rides and stores its best the way the ride does, from the best it read when it
// started: the largest ride of them all is what stays, and the file's best never goes down.
TEST(PrefsDurability, CopiesRacingOnBestKeepTheLargestAndNeverLowerIt) {
  constexpr int kRides = 24;
  auto ridden = [](int copy, int ride) { return static_cast<float>((copy * 7919 + ride * 104729) % 1000) + 0.5f; };
  for (int count : {2, 16}) {
    SCOPED_TRACE(std::to_string(count) + " copies");
    test::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    dir.write("prefs.json", "{\"best\": 50.0}");
    float largest = 50;
    for (int c = 0; c < count; ++c)
      for (int r = 0; r < kRides; ++r) largest = std::max(largest, ridden(c, r));
    Copies copies(count, [&](int copy) {
      LogService log;
      log.set_keep(false);
      PrefsStore prefs(file, log);
      prefs.load();
      for (int r = 0; r < kRides; ++r) {
        prefs.raise_float("best", ridden(copy, r));
        prefs.save();
      }
    });
    double seen = 50;
    while (!copies.done()) {
      auto j = read_prefs(dir);
      ASSERT_TRUE(j.is_object() && j["best"].is_number());
      ASSERT_GE(j["best"].get<double>(), seen) << "best went down";
      seen = j["best"].get<double>();
    }
    EXPECT_EQ(read_prefs(dir)["best"].get<double>(), largest);
  }
}

// A data folder that cannot be listed cannot be locked either: copies take turns through a lock
// file instead, say so once, and no copy's value is lost.
TEST(PrefsDurability, CopiesOnAFolderThatCannotBeLockedLoseNothing) {
  constexpr int kCopies = 16, kSaves = 12;
  test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directory(data);
  ::chmod(dir.path().c_str(), 0755);
  auto mode_without_list = [&] { ::chmod(data.c_str(), geteuid() == 0 ? 0333 : 0300); };
  if (::geteuid() == 0) mode_without_list();
  auto lines = test::without_privileges(mode_without_list, [&] {
    int logs[2];
    if (::pipe(logs) != 0) return std::vector<std::string>{"pipe failed"};
    {
      Copies copies(kCopies, [&](int copy) {
        LogService log;
        PrefsStore prefs(data / "prefs.json", log);
        prefs.load();
        for (int i = 1; i <= kSaves; ++i) {
          prefs.set_int("counter" + std::to_string(copy), i);
          prefs.save();
        }
        std::string text;
        for (const auto& m : log.messages()) text += m + "\n";
        if (::write(logs[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(5);
      });
      copies.wait();
    }
    ::close(logs[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(logs[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(logs[0]);
    std::vector<std::string> out;
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      out.push_back(text.substr(at, nl - at));
    return out;
  });
  ::chmod(data.c_str(), 0755);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kCopies)) << testing::PrintToString(lines);  // one line a copy
  for (const auto& line : lines)
    EXPECT_EQ(line.rfind("The data folder's lock cannot be taken (it cannot be opened (Permission denied)); copies "
                         "of the game take turns through prefs.json.lock instead",
                         0),
              0u)
        << line;
  auto j = nlohmann::json::parse(dir.read("data/prefs.json"));
  for (int c = 0; c < kCopies; ++c) EXPECT_EQ(j.value("counter" + std::to_string(c), 0), kSaves) << "counter " << c;
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.json.lock"));
}

}  // namespace
}  // namespace sw
