// The lock file that stands in where a folder cannot be locked: taken when free, waited for while
// its holder lives, taken over when the holder is gone.
#include "engine/core/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/test_engine.h"

namespace sw {
namespace {

// The process id of a process that has ended.
pid_t gone_pid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(FileLock, TheStandInIsWaitedForWhileItsHolderLivesAndTakenOverOnceItIsGone) {
  using State = FileLock::State;
  struct Case {
    const char* name;
    std::string holder;  // what the lock file holds; none: no lock file
    int age_seconds;     // how long ago it was last written
    State state;         // what a lock finds
  };
  const Case cases[] = {
      {"no lock file", "", 0, State::HeldByFile},
      {"held by a copy that runs", std::to_string(::getpid()) + "\n", 0, State::Busy},
      {"left by a copy that has ended", std::to_string(gone_pid()) + "\n", 0, State::HeldByFile},
      {"left long ago, its holder unknown", "", 3600, State::HeldByFile},
      {"held by a copy that runs, long ago", std::to_string(::getpid()) + "\n", 3600, State::HeldByFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto lock_file = dir.path() / "prefs.json.lock";
    if (!c.holder.empty() || c.age_seconds) {
      dir.write("prefs.json.lock", c.holder);
      std::filesystem::last_write_time(
          lock_file, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(c.age_seconds));
    }
    {
      // A folder that is not there cannot be locked itself.
      FileLock lock(dir.path() / "no folder", std::chrono::milliseconds(30), lock_file);
      EXPECT_EQ(lock.state(), c.state);
      EXPECT_EQ(lock.reason(), "it cannot be opened (No such file or directory)");
      if (c.state == State::HeldByFile) {
        EXPECT_EQ(dir.read("prefs.json.lock"), std::to_string(::getpid()) + "\n");
        EXPECT_EQ(dir.entries(), 1);  // nothing left from the takeover
      }
    }
    EXPECT_EQ(std::filesystem::exists(lock_file), c.state == State::Busy) << "released, or left to its holder";
  }
}

}  // namespace
}  // namespace sw
