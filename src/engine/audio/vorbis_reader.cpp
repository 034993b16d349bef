/*
 * Turns an Ogg Vorbis file in memory into mono float samples. A first pass walks the Ogg pages to
 * the end of the file, checking their lengths and checksums, and collects the three header
 * packets, whose contents are checked next. Only then does stb_vorbis decode the same bytes from
 * the start, working inside a fixed arena. Each step stops at its first fault and leaves the
 * reason in error. A fault found during decoding can leave samples in the clip, so its contents
 * count only when read_vorbis() returns true.
 */
#include "engine/audio/vorbis_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#include <stb_vorbis.h>

namespace sw {

namespace {

// What the decoder may take of the memory for one sound, its setup and its buffers: every
// allocation comes from this arena, so no file can make it ask for more (nor for a large stack).
constexpr size_t kDecoderMemory = size_t{4} << 20;
constexpr int kMaxChannels = 2;

// Little-endian: the bytes 44 AC 00 00 give 44100. The top byte is widened first because shifting
// it by 24 as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, from 0.
const std::array<uint32_t, 256>& crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      // Each entry is the effect of eight single-bit steps on one byte at the top of the register,
      // which lets page_crc() go byte by byte. Entry 1 shifts up seven times, then meets the
      // polynomial once and ends as 0x04c11db7.
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

uint32_t page_crc(const unsigned char* page, size_t size) {
  const auto& table = crc_table();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum's own field counts as 0
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
  }
  return crc;
}

// Walks every page of one logical stream and gathers its first three packets (the headers).
bool read_pages(const unsigned char* d, size_t size, std::vector<std::string>& headers, std::string& error) {
  size_t pos = 0;
  uint32_t serial = 0;
  std::string packet;
  bool first = true;
  // The walk goes on after the three headers are gathered, so the pages with the sound itself are
  // checked as well.
  while (pos < size) {
    const unsigned char* page = d + pos;
    // The comparison covers only the bytes that are left. A tail such as "Og" passes here and is
    // reported as a cut-off page by the next check.
    if (std::memcmp(page, "OggS", std::min<size_t>(4, size - pos)) != 0 || (size - pos >= 5 && page[4] != 0)) {
      error = "broken Ogg page at byte " + std::to_string(pos);
      return false;
    }
    // A page has 27 fixed bytes, then a table with as many entries as byte 26 says. The first half
    // of the test must come first, as it makes byte 26 readable.
    if (size - pos < 27 || size - pos < 27 + static_cast<size_t>(page[26])) {
      error = "the file ends inside an Ogg page at byte " + std::to_string(pos);
      return false;
    }
    const unsigned char flags = page[5];
    const size_t segments = page[26];
    size_t body = 0;
    // The table holds the segment lengths, and their sum is the body: 255, 255 and 90 make 600
    // bytes.
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    const size_t page_size = 27 + segments + body;
    if (size - pos < page_size) {
      error = "the file ends inside an Ogg page at byte " + std::to_string(pos);
      return false;
    }
    if (page_crc(page, page_size) != le32(page + 22)) {
      error = "the Ogg page at byte " + std::to_string(pos) + " is damaged (its checksum does not match)";
      return false;
    }
    const bool begins = flags & 0x02;
    // The first page sets the serial number. A later page with another serial, or one that begins
    // a stream again, means interleaved or chained streams, which are refused.
    if (first) {
      if (!begins) {
        error = "the first Ogg page does not begin a stream";
        return false;
      }
      serial = le32(page + 14);
    } else if (begins || le32(page + 14) != serial) {
      error = "the file holds more than one Ogg stream";
      return false;
    }
    // Bit 0x01 marks a page that continues a packet. A page without it while a packet is still
    // open means the rest of that packet is lost.
    if (!(flags & 0x01) && !packet.empty() && headers.size() < 3) {
      error = "a header packet of the stream is cut short";
      return false;
    }
    const unsigned char* data = page + 27 + segments;
    for (size_t i = 0; i < segments && headers.size() < 3; ++i) {
      packet.append(reinterpret_cast<const char*>(data), page[27 + i]);
      data += page[27 + i];
      // A segment shorter than 255 bytes ends its packet, while one of 255 runs on, perhaps into
      // the next page, which is why packet outlives the loop. A packet of 510 bytes is stored as
      // 255, 255, 0.
      if (page[27 + i] < 255) headers.push_back(std::exchange(packet, {}));
    }
    first = false;
    pos += page_size;
  }
  // An empty file ends up here too, since the loop does not run for it.
  if (headers.size() < 3) {
    error = "the stream ends before its headers do";
    return false;
  }
  return true;
}

bool is_header(const std::string& p, unsigned char type) {
  return p.size() >= 7 && static_cast<unsigned char>(p[0]) == type && p.compare(1, 6, "vorbis") == 0;
}

// The identification header: the stream's channels, rate and block sizes, and its framing bit.
bool check_identification(const std::string& p, std::string& error) {
  auto* b = reinterpret_cast<const unsigned char*>(p.data());
  if (!is_header(p, 1) || p.size() < 30) {
    error = "no Vorbis stream (its first packet is no identification header)";
    return false;
  }
  const int channels = b[11];
  const uint32_t rate = le32(b + 12);
  // One byte holds two exponents: 0xB8 means blocks of 2^8 = 256 and 2^11 = 2048 samples.
  const int small = b[28] & 0x0f, large = b[28] >> 4;
  if (le32(b + 7) != 0 || small < 6 || large > 13 || small > large || !(b[29] & 1)) {
    error = "the Vorbis identification header is invalid";
    return false;
  }
  if (channels < 1 || channels > kMaxChannels) {
    error = "the sound has " + std::to_string(channels) + " channels (mono or stereo are played)";
    return false;
  }
  if (rate < kMinSampleRate || rate > kMaxSampleRate) {
    error = "the sample rate " + std::to_string(rate) + " Hz is outside " + std::to_string(kMinSampleRate) + ".." +
            std::to_string(kMaxSampleRate);
    return false;
  }
  return true;
}

// The comment header: every length within the packet.
bool check_comments(const std::string& p, std::string& error) {
  // Set in advance for all the early returns below and cleared only on success.
  error = "the Vorbis comment header is invalid";
  if (!is_header(p, 3)) return false;
  auto* b = reinterpret_cast<const unsigned char*>(p.data());
  size_t pos = 7;
  // Steps over one length and the bytes it counts. Comparing with what remains, instead of adding
  // to pos, cannot wrap, because pos does not pass the end.
  auto field = [&]() -> bool {
    if (p.size() - pos < 4) return false;
    size_t len = le32(b + pos);
    pos += 4;
    if (p.size() - pos < len) return false;
    pos += len;
    return true;
  };
  // The vendor string comes first, then the number of comments.
  if (!field() || p.size() - pos < 4) return false;
  size_t count = le32(b + pos);
  pos += 4;
  // Each comment needs at least its four length bytes, so 40 remaining bytes allow ten at most.
  // This bounds the loop before it starts.
  if (count > (p.size() - pos) / 4) return false;
  for (size_t i = 0; i < count; ++i)
    if (!field()) return false;
  if (p.size() - pos < 1 || !(b[pos] & 1)) return false;
  error.clear();
  return true;
}

struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

bool read_vorbis(std::string_view bytes, AudioClip& clip, std::string& error) {
  auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  // The decoder takes the length as an int.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "the file is too large for a sound";
    return false;
  }
  std::vector<std::string> headers;
  // Success from read_pages() means exactly three headers, so the indexes here and below exist.
  if (!read_pages(d, bytes.size(), headers, error) || !check_identification(headers[0], error) ||
      !check_comments(headers[1], error))
    return false;
  if (!is_header(headers[2], 5)) {
    error = "the Vorbis setup header is missing";
    return false;
  }

  // Declared before the decoder so that it is destroyed after it: the decoder's state lives in
  // this memory until it is closed.
  std::vector<char> arena(kDecoderMemory);
  stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
  int code = 0;
  std::unique_ptr<stb_vorbis, Closer> v(stb_vorbis_open_memory(d, static_cast<int>(bytes.size()), &code, &alloc));
  if (!v) {
    error = code == VORBIS_outofmem ? "the Vorbis stream needs more memory than a sound may take"
                                    : "the Vorbis stream cannot be decoded (error " + std::to_string(code) + ")";
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  const int channels = info.channels;
  // The decoder's own count sizes the buffer and divides the mix, so it is checked as well as the
  // header's.
  if (channels < 1 || channels > kMaxChannels) {
    error = "the Vorbis stream cannot be decoded (" + std::to_string(channels) + " channels)";
    return false;
  }
  clip.sample_rate = static_cast<int>(info.sample_rate);
  clip.samples.clear();
  std::vector<float> buffer(4096 * static_cast<size_t>(channels));
  for (;;) {
    // Takes the buffer's size in floats but returns frames. Zero can mean the end or an error,
    // which the code after the loop tells apart.
    int n = stb_vorbis_get_samples_float_interleaved(v.get(), channels, buffer.data(), static_cast<int>(buffer.size()));
    if (n <= 0) break;
    if (clip.samples.size() + static_cast<size_t>(n) > kMaxSoundSamples) {
      error = "the sound is longer than " + std::to_string(kMaxSoundSamples) + " samples";
      return false;
    }
    for (int i = 0; i < n; ++i) {
      float s = 0;
      for (int c = 0; c < channels; ++c) {
        float f = buffer[static_cast<size_t>(i * channels + c)];
        // A sample beyond full scale, or not a number at all, would blow up the mix.
        s += std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
      }
      // The mean of the channels stays within full scale: 0.5 and -0.1 give 0.2.
      clip.samples.push_back(s / static_cast<float>(channels));
    }
  }
  // Running out of data counts as the end of the sound, and what was decoded is kept.
  code = stb_vorbis_get_error(v.get());
  if (code != VORBIS__no_error && code != VORBIS_need_more_data && code != VORBIS_unexpected_eof) {
    error = "the Vorbis stream is damaged (error " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

}  // namespace sw
