// A small compressor for recordings: an adaptive binary range coder over the bytes, each bit
// predicted from the bits of its byte before it and the byte before that. A recording is mostly
// runs and small steps, which it packs to a few bits a frame; the same bytes in always give the
// same bytes out, on every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sw {

std::string compress_bytes(std::string_view bytes);

// The `size` bytes `packed` holds, or nothing when it ends before they are all there (a cut
// input). A damaged input gives bytes all the same: the caller checks them.
std::optional<std::string> expand_bytes(std::string_view packed, size_t size);

}  // namespace sw
