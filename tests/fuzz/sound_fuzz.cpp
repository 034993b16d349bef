// Sound files with arbitrary bytes, told apart by their first bytes (WAVE seeds; the Ogg reader
// has a target of its own).
#include <cstdint>

#include "engine/audio/sound_reader.h"
#include "sound_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::fuzz::check_sound(sw::read_sound, data, size);
  return 0;
}
