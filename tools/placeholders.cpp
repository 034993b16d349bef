// Makes the placeholder pictures and sounds from their plain-text descriptions:
//   assets/ui/pictures.txt  ->  assets/ui/NAME.png
//   assets/sounds/sounds.txt -> assets/sounds/NAME.wav
// Run through tools/make_placeholders.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Reads eight hex digits in the order red, green, blue, alpha: "ff8000ff" gives 255, 128, 0, 255.
// On failure c keeps its old value.
bool parse_colour(const std::string& hex, Rgba& c) {
  if (hex.size() != 8) return false;
  unsigned v = 0;
  if (std::sscanf(hex.c_str(), "%8x", &v) != 1) return false;
  c = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
       static_cast<uint8_t>(v)};
  return true;
}

// Is (x, y) on the mark, in coordinates 0..1 of the picture?
bool on_mark(const std::string& mark, float x, float y) {
  if (mark == "cross") return std::fabs(x - y) < 0.08f || std::fabs(x + y - 1) < 0.08f;
  // A triangle pointing right: half its height is 0.315 at x 0.35 and shrinks to nothing at 0.7.
  if (mark == "triangle") return x > 0.35f && x < 0.7f && std::fabs(y - 0.5f) < (0.7f - x) * 0.9f;
  // A small box on the left, then a cone whose half height grows from 0.11 at x 0.4 to 0.33 at
  // 0.6.
  if (mark == "speaker")
    return (x > 0.2f && x < 0.4f && std::fabs(y - 0.5f) < 0.12f) ||
           (x >= 0.4f && x < 0.6f && std::fabs(y - 0.5f) < (x - 0.3f) * 1.1f);
  // Five bars, each filling the first 0.3 of a fifth of the height.
  if (mark == "bars") return std::fmod(y * 5, 1.0f) < 0.3f && x > 0.15f && x < 0.85f;
  return false;
}

// NAME WIDTH HEIGHT FILL BORDER [MARK MARK_COLOUR]
bool make_picture(const std::string& line, const std::string& dir) {
  std::istringstream in(line);
  std::string name, fill_hex, border_hex, mark, mark_hex;
  int w = 0, h = 0;
  if (!(in >> name >> w >> h >> fill_hex >> border_hex) || w <= 0 || h <= 0 || w > 1024 || h > 1024) return false;
  in >> mark >> mark_hex;
  Rgba fill, border, ink{255, 255, 255, 255};
  if (!parse_colour(fill_hex, fill) || !parse_colour(border_hex, border)) return false;
  // The mark is optional, but once named it needs a colour: a missing one leaves mark_hex empty,
  // which parse_colour refuses.
  if (!mark.empty() && !parse_colour(mark_hex, ink)) return false;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  // The border is a sixteenth of the shorter side, 4 pixels for 128 by 64, and at least 1 so that
  // tiny pictures keep one.
  int edge = std::max(1, std::min(w, h) / 16);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = fill;
      if (x < edge || y < edge || x >= w - edge || y >= h - edge) c = border;
      // Samples the centre of the pixel, scaled by width and height separately, so the mark
      // stretches with the picture. It comes after the border test and therefore paints over the
      // border.
      if (!mark.empty() && on_mark(mark, (x + 0.5f) / w, (y + 0.5f) / h)) c = ink;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return stbi_write_png((dir + "/" + name + ".png").c_str(), w, h, 4, px.data(), w * 4) != 0;
}

// WAV numbers are little-endian; writing byte by byte, low byte first, gives that on any host.
void put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// NAME FREQUENCY_HZ SECONDS VOLUME: a sine tone that fades out, 16-bit mono 22050 Hz.
bool make_sound(const std::string& line, const std::string& dir) {
  std::istringstream in(line);
  std::string name;
  float freq = 0, seconds = 0, volume = 0;
  if (!(in >> name >> freq >> seconds >> volume) || freq <= 0 || seconds <= 0 || seconds > 10) return false;
  const int rate = 22050;
  auto n = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(dir + "/" + name + ".wav", std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own eight leading bytes: 36 bytes of remaining header plus two
  // bytes per sample.
  put32(out, 36 + n * 2);
  out.write("WAVEfmt ", 8);
  // The format block: 16 bytes long, uncompressed PCM, one channel, then samples per second, bytes
  // per second, bytes per sample and bits per sample.
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, rate);
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, n * 2);
  for (uint32_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / rate;
    float fade = 1.0f - static_cast<float>(i) / n;
    float s = std::sin(2 * 3.14159265f * freq * t) * volume * fade;
    // Going through int16_t keeps the sign of a negative sample as two's complement bits, which
    // put16 then writes unsigned. A volume of at most 1 keeps the value within 16 bits.
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
  }
  // A file that could not be opened shows up here, as writes to a failed stream do nothing.
  return static_cast<bool>(out);
}

// A bad line is reported and counted but does not stop the rest, so one run shows all of them.
// Blank and # lines still advance the number, which keeps it equal to the line in the list.
int run(const std::string& list, const std::string& dir, bool (*make)(const std::string&, const std::string&)) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "placeholders: cannot read %s\n", list.c_str());
    return 1;
  }
  std::string line;
  int number = 0, failed = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (!make(line, dir)) {
      std::fprintf(stderr, "placeholders: %s:%d: cannot make \"%s\"\n", list.c_str(), number, line.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: placeholders ASSETS_DIR\n");
    return 2;
  }
  std::string assets = argv[1];
  int rc = run(assets + "/ui/pictures.txt", assets + "/ui", make_picture);
  // The sounds are made even when the pictures failed, and either failure makes the exit status 1;
  // wrong usage gives 2.
  rc |= run(assets + "/sounds/sounds.txt", assets + "/sounds", make_sound);
  return rc;
}
