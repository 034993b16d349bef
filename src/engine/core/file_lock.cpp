#include "engine/core/file_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>
#include <system_error>
#include <thread>

namespace sw {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kForever = Clock::time_point::max();
// A save holds the lock for milliseconds: a lock file this old was left by a copy that stopped.
constexpr auto kStaleAge = std::chrono::seconds(30);
// A lock file just created may not hold its process id yet.
constexpr auto kUnwrittenGrace = std::chrono::seconds(2);

std::string reason_of(int err) { return std::generic_category().message(err); }

// Sleeps a little longer each time, never past the deadline; false once it has passed.
bool pause_before_retry(int& attempt, Clock::time_point deadline) {
  auto now = Clock::now();
  if (now >= deadline) return false;
  auto step = std::chrono::milliseconds(attempt < 5 ? 1 << attempt : 25);
  ++attempt;
  std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - now));
  return true;
}

// Whether the lock file `st` describes was left by a holder that is gone.
bool is_stale(const std::filesystem::path& file, const struct stat& st) {
  auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  if (age > kStaleAge) return true;
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return false;
  char text[32];
  ssize_t n = ::read(fd.get(), text, sizeof text);
  long pid = 0;
  auto [end, ec] = std::from_chars(text, text + (n > 0 ? n : 0), pid);
  if (n <= 0 || ec != std::errc() || pid <= 0) return age > kUnwrittenGrace;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Moves a stale lock file out of the way. Another copy may have taken it over in the meantime:
// a file that is not the one found stale is put back. False when it cannot be moved at all.
bool take_over(const std::filesystem::path& file, const struct stat& found) {
  thread_local std::mt19937_64 names{std::random_device{}()};
  auto aside = file;
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".stale-%d-%016llx", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(names()));
  aside += suffix;
  if (::rename(file.c_str(), aside.c_str()) != 0) return errno == ENOENT;  // gone already: try again
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) == 0 && (moved.st_ino != found.st_ino || moved.st_dev != found.st_dev)) {
    if (::link(aside.c_str(), file.c_str()) != 0 && errno != EEXIST) ::rename(aside.c_str(), file.c_str());
  }
  ::unlink(aside.c_str());
  return true;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& file_or_folder) {
#if defined(__EMSCRIPTEN__)
  (void)file_or_folder;
  state_ = State::Held;
#else
  lock_target(file_or_folder, kForever);
#endif
}

FileLock::FileLock(const std::filesystem::path& file_or_folder, std::chrono::milliseconds patience,
                   std::filesystem::path stand_in) {
#if defined(__EMSCRIPTEN__)
  (void)file_or_folder, (void)patience, (void)stand_in;
  state_ = State::Held;
#else
  auto deadline = Clock::now() + patience;
  if (lock_target(file_or_folder, deadline) || state_ == State::Busy || stand_in.empty()) return;
  stand_in_ = std::move(stand_in);
  lock_stand_in(deadline);
#endif
}

FileLock::FileLock(int open_file, std::chrono::milliseconds patience) {
#if defined(__EMSCRIPTEN__)
  (void)open_file, (void)patience;
  state_ = State::Held;
#else
  // A lock of its own on the same open file, released with it.
  target_ = UniqueFd(::fcntl(open_file, F_DUPFD_CLOEXEC, 0));
  if (!target_) {
    reason_ = reason_of(errno);
    return;
  }
  lock_open(Clock::now() + patience);
#endif
}

FileLock::~FileLock() {
  // The caller may keep its own descriptor of the same file open past this lock.
  if (state_ == State::Held && target_) ::flock(target_.get(), LOCK_UN);
  // Only while it is still the file this lock made: a copy that took it for stale may have made its own.
  struct stat now {};
  if (stand_in_held_ && ::lstat(stand_in_.c_str(), &now) == 0 && now.st_ino == stand_in_ino_ &&
      now.st_dev == stand_in_dev_)
    ::unlink(stand_in_.c_str());
}

bool FileLock::lock_target(const std::filesystem::path& target, Clock::time_point deadline) {
  target_ = UniqueFd(::open(target.empty() ? "." : target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!target_) {
    reason_ = "it cannot be opened (" + reason_of(errno) + ")";
    return false;
  }
  return lock_open(deadline);
}

bool FileLock::lock_open(Clock::time_point deadline) {
  bool wait = deadline == kForever;
  for (int attempt = 0;;) {
    if (::flock(target_.get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) {
      state_ = State::Held;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      reason_ = "it cannot be locked (" + reason_of(errno) + ")";
      target_.reset();
      return false;
    }
    if (!pause_before_retry(attempt, deadline)) {
      state_ = State::Busy;
      target_.reset();
      return false;
    }
  }
}

bool FileLock::lock_stand_in(Clock::time_point deadline) {
  for (int attempt = 0;;) {
    UniqueFd fd(::open(stand_in_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd) {
      struct stat made {};
      ::fstat(fd.get(), &made);
      stand_in_ino_ = made.st_ino;
      stand_in_dev_ = made.st_dev;
      stand_in_held_ = true;
      state_ = State::HeldByFile;
      char pid[24];
      int n = std::snprintf(pid, sizeof pid, "%d\n", static_cast<int>(::getpid()));
      if (::write(fd.get(), pid, static_cast<size_t>(n)) != n) {
        // An empty lock file still works; it only goes stale sooner.
      }
      return true;
    }
    if (errno != EEXIST) {
      reason_ += "; nor can its lock file be made (" + reason_of(errno) + ")";
      state_ = State::Unavailable;
      return false;
    }
    struct stat st {};
    if (::lstat(stand_in_.c_str(), &st) == 0 && is_stale(stand_in_, st) && take_over(stand_in_, st)) continue;
    if (!pause_before_retry(attempt, deadline)) {
      state_ = State::Busy;
      return false;
    }
  }
}

}  // namespace sw
