// An advisory lock on a file or a folder, held while it lives: copies of the game that share a
// data folder take turns at reading and replacing the files in it. Where the platform has no
// such locks (the browser's storage) it holds nothing.
//
// Where a folder cannot be locked (no right to list it, a file system without flock), a lock
// file named by the caller stands in: created exclusively, holding the holder's process id,
// removed on release and taken over when its holder is gone.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/unique_fd.h"

namespace sw {

class FileLock {
 public:
  enum class State {
    Held,        // on the file or folder itself
    HeldByFile,  // through the stand-in lock file
    Busy,        // another holder kept it for the whole wait
    Unavailable  // it cannot be taken here at all; reason() says why
  };

  // Waits for the lock as long as it takes.
  explicit FileLock(const std::filesystem::path& file_or_folder);
  // Waits at most `patience`. An empty `stand_in` means no lock file is tried.
  FileLock(const std::filesystem::path& file_or_folder, std::chrono::milliseconds patience,
           std::filesystem::path stand_in = {});
  // Locks a file the caller has open (so no link is followed to it), waiting at most `patience`.
  FileLock(int open_file, std::chrono::milliseconds patience);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  bool held() const { return state_ == State::Held || state_ == State::HeldByFile; }
  // Why the file or folder itself could not be locked (with HeldByFile or Unavailable).
  const std::string& reason() const { return reason_; }

 private:
  bool lock_target(const std::filesystem::path& target, std::chrono::steady_clock::time_point deadline);
  bool lock_open(std::chrono::steady_clock::time_point deadline);
  bool lock_stand_in(std::chrono::steady_clock::time_point deadline);

  UniqueFd target_;                 // the open file or folder the lock is on; closing it releases the lock
  std::filesystem::path stand_in_;  // the lock file, while this lock holds it
  State state_ = State::Unavailable;
  std::string reason_;
  bool stand_in_held_ = false;  // stand_in_ is ours and goes on release
  ino_t stand_in_ino_ = 0;      // the file it made, told apart from one made after a takeover
  dev_t stand_in_dev_ = 0;
};

}  // namespace sw
