// Files of the game's own in the data folder, beside prefs.json: each read whole and replaced
// whole, never half-written, taking turns with other copies of the game at the folder's lock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

struct DataFile {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Missing;
  std::string bytes;   // the whole file when Ok
  std::string reason;  // why it could not be read when Failed
};

class DataFiles {
 public:
  virtual ~DataFiles() = default;
  // A plain file name (no folders). A file larger than max_bytes, or one that is not a regular
  // file, is not read: it fails with the reason. A file this copy replaced reads as replaced, also
  // while it is still on its way to the disk.
  virtual DataFile read(std::string_view name, size_t max_bytes) const = 0;
  // Replaces the file with the bytes; the frame never waits for the disk or for another copy's
  // lock. A failure is logged; the file stays as it was.
  virtual void replace(std::string_view name, std::string bytes) = 0;
};

}  // namespace sw
