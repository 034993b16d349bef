#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "engine/core/unique_fd.h"

namespace sw {

namespace {

FileBytes failed(FileBytes::Status status, std::string reason) {
  FileBytes r;
  r.status = status;
  r.reason = std::move(reason);
  return r;
}

std::string too_large(std::uintmax_t size, std::uintmax_t max_bytes) {
  return "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) + " allowed";
}

}  // namespace

FileBytes read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) return failed(FileBytes::Status::Missing, "no such file");
    return failed(FileBytes::Status::Unreadable, "it cannot be opened (" + std::generic_category().message(err) + ")");
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    return failed(FileBytes::Status::Unreadable, "it cannot be read (" + std::generic_category().message(errno) + ")");
  if (S_ISDIR(st.st_mode)) return failed(FileBytes::Status::NotAFile, "it is a directory, not a file");
  if (!S_ISREG(st.st_mode))
    return failed(FileBytes::Status::NotAFile, "it is not a regular file (a device, a FIFO or a socket)");
  auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > max_bytes) return failed(FileBytes::Status::TooLarge, too_large(size, max_bytes));

  FileBytes r;
  r.bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  char tail[4096];  // the end of file is looked for here, so a file of the size it had is not copied
  for (;;) {
    // A file that grows while it is read is read on, up to the limit.
    bool full = done == r.bytes.size();
    if (full && r.bytes.size() > max_bytes) return failed(FileBytes::Status::TooLarge, too_large(done, max_bytes));
    ssize_t n =
        full ? ::read(fd.get(), tail, sizeof tail) : ::read(fd.get(), r.bytes.data() + done, r.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return failed(FileBytes::Status::Unreadable,
                    "it cannot be read (" + std::generic_category().message(errno) + ")");
    if (n == 0) break;
    if (full) r.bytes.append(tail, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
  r.bytes.resize(done);
  if (done > max_bytes) return failed(FileBytes::Status::TooLarge, too_large(done, max_bytes));
  return r;
}

}  // namespace sw
