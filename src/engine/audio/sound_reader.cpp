/*
 * Picks the decoder by a file's first four bytes and registers that choice with the asset cache as
 * the reader for AudioClip.
 */
#include "engine/audio/sound_reader.h"

#include <memory>

#include "engine/audio/vorbis_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/asset_cache.h"

namespace sw {

bool read_sound(std::string_view bytes, AudioClip& out, std::string& error) {
  if (bytes.starts_with("OggS")) return read_vorbis(bytes, out, error);
  if (bytes.starts_with("RIFF")) return read_wav(bytes, out, error);
  error = "not a sound file (Ogg Vorbis or WAVE)";
  return false;
}

void register_audio_assets(AssetCache& cache) {
  cache.add_reader(typeid(AudioClip), {.read = [](const std::string& bytes, std::string& error) {
                     auto clip = std::make_shared<AudioClip>();
                     // On failure the partly filled clip is dropped and null returned, with the
                     // reason in error.
                     return read_sound(bytes, *clip, error) ? clip : nullptr;
                   }});
}

}  // namespace sw
