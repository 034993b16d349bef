/*
 * Reads a RIFF WAVE file in memory into mono float samples by walking its chunks. A "fmt " chunk
 * sets the format and must come before the "data" chunk, the first of which is decoded or ends the
 * walk; other chunks are skipped. A walk that ends without a result falls through to the shared
 * error at the bottom.
 */
#include "engine/audio/wav_reader.h"

#include <cstdint>
#include <cstring>

namespace sw {

namespace {

uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool read_wav(std::string_view bytes, AudioClip& clip, std::string& error) {
  auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a WAVE file";
    return false;
  }
  int channels = 0, bits = 0, format = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    uint32_t size = le32(d + pos + 4);
    const unsigned char* body = d + pos + 8;
    // Compared with the bytes left, so a huge size cannot wrap the sum; the loop condition keeps
    // the subtraction from going below zero.
    if (size > bytes.size() - pos - 8) break;
    if (std::memcmp(d + pos, "fmt ", 4) == 0 && size >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      rate = le32(body + 4);
      bits = le16(body + 14);
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      // Still 0 when no "fmt " chunk has come yet.
      if (channels < 1 || channels > 2) break;
      if (rate < kMinSampleRate || rate > kMaxSampleRate) {
        error = "the sample rate " + std::to_string(rate) + " Hz is outside " + std::to_string(kMinSampleRate) + ".." +
                std::to_string(kMaxSampleRate);
        return false;
      }
      clip.sample_rate = static_cast<int>(rate);
      if (format == 1 && bits == 16) {
        // Rounds down: ten bytes of 16-bit stereo make two frames, and the last two bytes are
        // ignored.
        size_t frames = size / (2u * channels);
        clip.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
          float s = 0;
          for (int c = 0; c < channels; ++c) s += static_cast<int16_t>(le16(body + (i * channels + c) * 2)) / 32768.0f;
          clip.samples[i] = s / channels;
        }
        return true;
      }
      if (format == 3 && bits == 32) {
        size_t frames = size / (4u * channels);
        clip.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
          float s = 0;
          for (int c = 0; c < channels; ++c) {
            float f;
            // Copied because the body need not be aligned for a float.
            std::memcpy(&f, body + (i * channels + c) * 4, 4);
            // A float sample beyond full scale, or not a number at all, would blow up the mix.
            s += f == f ? (f > 1.0f ? 1.0f : f < -1.0f ? -1.0f : f) : 0.0f;
          }
          clip.samples[i] = s / channels;
        }
        return true;
      }
      break;
    }
    // Chunks are padded to an even length, so one of 5 bytes takes 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  error = "unsupported WAVE format (16-bit PCM or 32-bit float, mono or stereo)";
  return false;
}

}  // namespace sw
