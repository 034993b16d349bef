// Reads a whole file the game was handed from outside (an asset, a scene, a script, the
// preferences): regular files only, since a FIFO or a device would block the read or never end,
// and no larger than the caller allows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sw {

struct FileBytes {
  enum class Status { Ok, Missing, NotAFile, TooLarge, Unreadable };
  Status status = Status::Ok;
  std::string bytes;   // the whole file when Ok
  std::string reason;  // what is wrong, e.g. "no such file", "it is a directory, not a file"
  explicit operator bool() const { return status == Status::Ok; }
};

FileBytes read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes);

}  // namespace sw
