/*
 * Appends one line to a file that several processes share. The regular-file check comes first,
 * then the lock, then the repair of a broken tail, and last the write. Offsets are taken under the
 * lock because ftruncate cuts back to them.
 */
#include "engine/core/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/file_lock.h"
#include "engine/core/file_write.h"
#include "engine/core/unique_fd.h"

namespace sw {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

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

}  // namespace

bool append_line(const std::filesystem::path& file, std::string_view line, size_t& cut, std::string& error) {
  cut = 0;
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
  if (!fd) {
    error = reason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    return false;
  }
  // Other copies of the game append to the same file.
  FileLock lock(file);
  off_t end = ::lseek(fd.get(), 0, SEEK_END);
  if (end < 0) {
    error = reason(errno);
    return false;
  }
  // Starts as a newline so that an empty file counts as whole.
  char last = '\n';
  if (end > 0 && ::pread(fd.get(), &last, 1, end - 1) != 1) {
    error = reason(errno);
    return false;
  }
  if (last != '\n') {
    off_t whole = 0;
    if (!last_line_end(fd.get(), end, whole) || ::ftruncate(fd.get(), whole) != 0) {
      error = "its broken last line cannot be cut off (" + reason(errno) + ")";
      return false;
    }
    // For "ab\ncd" end is 5 and whole is 3, so cut becomes 2.
    cut = static_cast<size_t>(end - whole);
    // From here end is the size to return to if the write fails.
    end = whole;
  }
  std::string text(line);
  text += '\n';
  if (!write_all(fd.get(), text, error)) {
    // Half a line is worse than none: the next line would be glued to it.
    if (::ftruncate(fd.get(), end) != 0) error += "; the part written stays until the next append cuts it off";
    return false;
  }
  return true;
}

}  // namespace sw
