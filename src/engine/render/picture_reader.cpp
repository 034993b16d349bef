#include "engine/render/picture_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace sw {
namespace {
// The most one allocation of the decoder may take for the picture being read: set from its
// declared size, so that a small file cannot make the decoder ask for gigabytes (a chunk that
// claims more bytes than the file holds, compressed data that inflates without end).
thread_local size_t decode_budget = 0;
// The system had no memory for an allocation within the budget (a page whose memory cannot
// grow): that is no fault of the picture's.
thread_local bool decode_starved = false;
void* starved_if_null(void* p) {
  if (!p) decode_starved = true;
  return p;
}
void* budget_malloc(size_t n) { return n <= decode_budget ? starved_if_null(std::malloc(n)) : nullptr; }
void* budget_realloc(void* p, size_t n) { return n <= decode_budget ? starved_if_null(std::realloc(p, n)) : nullptr; }
}  // namespace
}  // namespace sw

#define STBI_MALLOC(n) sw::budget_malloc(n)
#define STBI_REALLOC(p, n) sw::budget_realloc(p, n)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// stb_image's own guard, should the header check below ever be bypassed.
#define STBI_MAX_DIMENSIONS sw::kMaxPictureSide
// For an empty IDAT chunk stb_image copies zero bytes to a buffer not yet made (a null
// pointer): harmless, but the sanitizer's non-null check would stop on it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace sw {

bool read_png(std::string_view bytes, Texture& out, std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "the file is too large for a picture";
    return false;
  }
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int size = static_cast<int>(bytes.size());
  // The header alone first: a small file may declare a picture of gigabytes. A PNG opens with
  // its signature and then the IHDR chunk, whose first fields are the width and the height.
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    error = "not a PNG picture";
    return false;
  }
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  uint32_t w = be32(16), h = be32(20);
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide || uint64_t{w} * h > kMaxPicturePixels) {
    error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than the " +
            std::to_string(kMaxPictureSide) + " pixels a side and " + std::to_string(kMaxPicturePixels) +
            " pixels in all allowed";
    return false;
  }
  // Up to 16 bits of 4 channels a pixel with a filter byte a row, or the file itself; twice,
  // for buffers that grow by doubling.
  decode_budget = 2 * std::max<size_t>(bytes.size(), uint64_t{w} * h * 8 + h) + (64 << 10);
  decode_starved = false;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load_from_memory(data, size, &width, &height, &channels, 4), stbi_image_free);
  if (!pixels && decode_starved) throw std::bad_alloc();
  if (!pixels) {
    std::string why = stbi_failure_reason();
    error =
        why == "outofmem" ? "its data is more than a picture of its size can hold" : "not a readable PNG (" + why + ")";
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
  return true;
}

}  // namespace sw
