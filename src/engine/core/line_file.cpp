#include "platform/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/core/file_lock.h"
#include "engine/core/file_write.h"
#include "engine/core/unique_fd.h"

namespace sw {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

// The file for appending, created when missing; never through a link, never anything but a
// regular file.
UniqueFd open_for_append(const std::filesystem::path& file, std::string& error) {
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd) {
    error = errno == ELOOP ? "it is a symbolic link, which is not followed" : reason(errno);
    return fd;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    return UniqueFd();
  }
  return fd;
}

// Whether the open file is still the one at `file`: another writer may have moved it aside.
bool still_there(int fd, const std::filesystem::path& file) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
         open.st_dev == named.st_dev;
}

// Where the last whole line ends: just past the last newline, or 0.
bool last_line_end(int fd, off_t size, off_t& end) {
  char buf[4096];
  // Reads blocks backwards from the end: a size of 5000 reads bytes 904 to 5000, then 0 to 904.
  for (off_t to = size; to > 0;) {
    off_t from = to > static_cast<off_t>(sizeof buf) ? to - static_cast<off_t>(sizeof buf) : 0;
    ssize_t n = ::pread(fd, buf, static_cast<size_t>(to - from), from);
    // The bounds have not moved, so an interrupted read repeats the same block.
    if (n < 0 && errno == EINTR) continue;
    if (n != to - from) return false;
    for (off_t i = n - 1; i >= 0; --i)
      if (buf[i] == '\n') {
        end = from + i + 1;
        return true;
      }
    to = from;
  }
  end = 0;
  return true;
}

// Cuts a broken last line off; the file's end after it in `end`.
bool repair(int fd, off_t& end, LineFileAppend& append, std::string& error) {
  char last = '\n';
  if (end > 0 && ::pread(fd, &last, 1, end - 1) != 1) {
    error = reason(errno);
    return false;
  }
  if (last == '\n') return true;
  off_t whole = 0;
  if (!last_line_end(fd, end, whole) || ::ftruncate(fd, whole) != 0) {
    error = "its broken last line cannot be cut off (" + reason(errno) + ")";
    return false;
  }
  append.cut = static_cast<size_t>(end - whole);
  end = whole;
  return true;
}

}  // namespace

bool can_append(const std::filesystem::path& file, std::string& error) {
  return static_cast<bool>(open_for_append(file, error));
}

bool append_line(const std::filesystem::path& file, std::string_view line, LineFileAppend& append, std::string& error) {
  append.cut = 0;
  append.rotated = false;
  std::string text(line);
  text += '\n';
  UniqueFd fd;
  // Other copies of the game append to the same file, and one may move it aside meanwhile.
  for (int attempt = 0; attempt < 8; ++attempt) {
    fd = open_for_append(file, error);
    if (!fd) return false;
    FileLock lock(fd.get(), append.patience);
    if (lock.state() == FileLock::State::Busy) break;
    if (!still_there(fd.get(), file)) continue;
    off_t end = ::lseek(fd.get(), 0, SEEK_END);
    if (end < 0) {
      error = reason(errno);
      return false;
    }
    if (!repair(fd.get(), end, append, error)) return false;
    if (append.rotate_at && end > 0 && static_cast<std::uintmax_t>(end) + text.size() > append.rotate_at) {
      auto last = file;
      last += ".1";
      if (std::rename(file.c_str(), last.c_str()) != 0) {
        error = "it cannot be moved to " + last.filename().string() + " (" + reason(errno) + ")";
        return false;
      }
      append.rotated = true;
      continue;  // the new file, under a lock of its own
    }
    if (!write_all(fd.get(), text, error)) {
      // Half a line is worse than none: the next line would be glued to it.
      if (::ftruncate(fd.get(), end) != 0) error += "; the part written stays until the next append cuts it off";
      return false;
    }
    return true;
  }
  // Another writer holds the lock past the wait, or the file keeps moving: one write of the
  // whole line, which an append keeps whole.
  if (!fd) return false;
  return write_all(fd.get(), text, error);
}

}  // namespace sw
