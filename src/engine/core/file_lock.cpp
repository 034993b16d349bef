/*
 * Opens the target read-only and blocks in flock for an exclusive lock, retrying after signals; on
 * other failures held_ stays false.
 */
#include "engine/core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace sw {

FileLock::FileLock(const std::filesystem::path& file_or_folder) {
#if defined(__EMSCRIPTEN__)
  (void)file_or_folder;
#else
  target_ = UniqueFd(
      ::open(file_or_folder.empty() ? "." : file_or_folder.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!target_) return;
  int r;
  do {
    r = ::flock(target_.get(), LOCK_EX);
  } while (r != 0 && errno == EINTR);
  held_ = r == 0;
#endif
}

}  // namespace sw
