// A file of whole lines (one JSON object each) that any number of writers append to: each line
// goes in whole or not at all, so a full disk or a crash never leaves half a line with the next
// one glued on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

// Appends `line` and a newline. A broken last line found first (a crash or a full disk before
// this writer) is cut off and its length put in `cut`. On a failed write the file is cut back
// to where it was and false comes back with the reason.
bool append_line(const std::filesystem::path& file, std::string_view line, size_t& cut, std::string& error);

}  // namespace sw
