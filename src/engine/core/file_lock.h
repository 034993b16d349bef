// An advisory lock on a file or a folder, held while it lives: copies of the game that share a
// data folder take turns at reading and replacing the files in it. Where the platform has no
// such locks (the browser's storage) it holds nothing; a lock that cannot be taken leaves the
// caller to go on unlocked, as a single copy would.
#pragma once

#include <filesystem>

#include "engine/core/unique_fd.h"

namespace sw {

class FileLock {
 public:
  // Waits for the lock.
  explicit FileLock(const std::filesystem::path& file_or_folder);
  bool held() const { return held_; }

 private:
  UniqueFd target_;    // the open file or folder the lock is on; closing it releases the lock
  bool held_ = false;  // the lock was granted
};

}  // namespace sw
