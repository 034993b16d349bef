// Picture files with arbitrary bytes: a reason, or a picture within the size limits whose
// pixels are all there.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/picture_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::Texture picture;
  std::string error;
  if (!sw::read_png(std::string_view(reinterpret_cast<const char*>(data), size), picture, error)) {
    if (error.empty()) sw::fuzz::broken("a refused picture gives no reason");
    return 0;
  }
  if (picture.width < 1 || picture.height < 1 || picture.width > sw::kMaxPictureSide ||
      picture.height > sw::kMaxPictureSide ||
      static_cast<uint64_t>(picture.width) * picture.height > sw::kMaxPicturePixels)
    sw::fuzz::broken("a picture beyond the size limits was read");
  if (picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
    sw::fuzz::broken("a picture's pixels are not all there");
  return 0;
}
