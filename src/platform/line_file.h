// A file of whole lines (one JSON object each) that any number of writers append to: each line
// goes in whole or not at all, so a full disk or a crash never leaves half a line with the next
// one glued on. The file is never reached through a symbolic link, and it can be capped: past
// its size it is moved to FILE.1 (replacing the one before) and a new file begins.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

struct LineFileAppend {
  std::uintmax_t rotate_at = 0;  // bytes; 0: the file grows without a cap
  // The longest wait for another writer's lock. Past it the line is appended all the same (in
  // one write, which the system keeps whole), without the repair and the cap.
  std::chrono::milliseconds patience{100};
  size_t cut = 0;        // out: the length of a broken last line found and cut off first
  bool rotated = false;  // out: the file was moved to FILE.1 first
};

// Appends `line` and a newline. A broken last line found first (a crash or a full disk before
// this writer) is cut off. On a failed write the file is cut back to where it was and false
// comes back with the reason.
bool append_line(const std::filesystem::path& file, std::string_view line, LineFileAppend& append, std::string& error);

// Whether append_line could open the file (creating it): false with the reason when not.
bool can_append(const std::filesystem::path& file, std::string& error);

}  // namespace sw
