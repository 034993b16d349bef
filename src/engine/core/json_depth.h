// A nesting limit for JSON read from files: copying, comparing and writing JSON values recurse,
// so a file nested thousands of levels deep would overflow the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sw {

constexpr int kMaxJsonDepth = 128;

// The byte offset of the first bracket that opens level max_depth + 1, or nothing.
std::optional<size_t> json_too_deep(std::string_view text, int max_depth = kMaxJsonDepth);

}  // namespace sw
