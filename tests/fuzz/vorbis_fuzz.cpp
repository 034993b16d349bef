// Ogg Vorbis files with arbitrary bytes: refused with a reason, or read into a playable clip.
#include <cstdint>

#include "engine/audio/vorbis_reader.h"
#include "sound_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::fuzz::check_sound(sw::read_vorbis, data, size);
  return 0;
}
