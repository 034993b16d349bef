// PNG pictures into RGBA textures, with a size limit checked before anything is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace sw {

constexpr int kMaxPictureSide = 8192;                // pixels, either way
constexpr uint64_t kMaxPicturePixels = 4096 * 4096;  // 64 MB of RGBA

// False with the reason when the bytes are no readable PNG or one larger than the limits.
bool read_png(std::string_view bytes, Texture& out, std::string& error);

}  // namespace sw
