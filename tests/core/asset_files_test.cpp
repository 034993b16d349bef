// Asset files from outside: cut and forged fonts, pictures that declare huge sizes, sounds at
// rates no device plays, folders and FIFOs where a file should be. Each fails its load with the
// reason; none reaches a reader that would read outside it, decode gigabytes or block.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/core/scene_loader.h"
#include "engine/render/font_raster.h"
#include "engine/render/truetype_check.h"
#include "platform/assets.h"
#include "support/test_engine.h"

namespace sw {
namespace {

std::string real_font() {
  std::ifstream in(test::source_dir() / "assets" / "sources" / "fonts" / "DejaVuSans.ttf", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string corpus(const std::string& rel) {
  std::ifstream in(test::source_dir() / "tests" / "fuzz" / "corpus" / rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const std::string& s, size_t at) {
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + k])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

void put_be32(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
}

// The directory entry of a table: its offset is at +8, its length at +12.
size_t table_entry(const std::string& ttf, const char* tag) {
  int tables = static_cast<unsigned char>(ttf[4]) << 8 | static_cast<unsigned char>(ttf[5]);
  for (int i = 0; i < tables; ++i) {
    size_t rec = 12 + 16 * static_cast<size_t>(i);
    if (ttf.compare(rec, 4, tag) == 0) return rec;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}

class AssetFiles : public testing::Test {
 protected:
  // Loads the bytes as an asset of type T from a file of that name; the log's error if it fails.
  template <class T>
  std::shared_ptr<T> load(const std::string& name, const std::string& bytes) {
    t.assets().write(name, bytes);
    return t.engine().assets().load<T>(name);
  }
  std::string last_error() {
    auto lines = t.log().messages();
    return lines.empty() ? std::string() : lines.back();
  }
  test::TestEngine t;
};

TEST_F(AssetFiles, ACutFontFailsItsLoadWithTheReason) {
  const std::string whole = real_font();
  ASSERT_GT(whole.size(), 100000u);
  for (size_t cut : {100u, 400u, 1000u, 5000u, 20000u}) {
    SCOPED_TRACE(cut);
    std::string name = "fonts/cut_" + std::to_string(cut) + ".ttf";
    EXPECT_EQ(load<Font>(name, whole.substr(0, cut)), nullptr);
    EXPECT_EQ(last_error().rfind("Cannot load asset \"" + name + "\": not a usable font: the file is cut short", 0), 0u)
        << last_error();
  }
  auto font = load<Font>("fonts/whole.ttf", whole);
  ASSERT_NE(font, nullptr) << last_error();
  std::string error;
  auto sheet = rasterize_glyphs(font->ttf, 24, error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_GT(sheet->glyphs['A' - kFirstBakedCodepoint].advance, 5);
}

TEST_F(AssetFiles, AForgedFontIsRefusedWhereItsTablesDisagree) {
  const std::string whole = real_font();
  struct Case {
    const char* name;
    std::function<void(std::string&)> forge;
    const char* reason;
  };
  const Case cases[] = {
      {"glyph data past its table", [](std::string& f) { put_be32(f, table_entry(f, "glyf") + 12, 64); },
       "is out of order or outside the table's 64 bytes"},
      {"metrics past their table", [](std::string& f) { put_be32(f, table_entry(f, "hmtx") + 12, 4); },
       "lie outside the \"hmtx\" table"},
      {"character map outside its table",
       [](std::string& f) {
         size_t cmap = be32(f, table_entry(f, "cmap") + 8);
         // Every subtable offset of the map's directory points far away.
         int n = static_cast<unsigned char>(f[cmap + 2]) << 8 | static_cast<unsigned char>(f[cmap + 3]);
         for (int i = 0; i < n; ++i) put_be32(f, cmap + 4 + 8 * static_cast<size_t>(i) + 4, 0x7fff0000);
       },
       "its Unicode character map lies outside the \"cmap\" table"},
      {"a table beyond the end of the file",
       [](std::string& f) { put_be32(f, table_entry(f, "loca") + 8, static_cast<uint32_t>(f.size()) - 8); },
       "its \"loca\" table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string forged = whole;
    c.forge(forged);
    EXPECT_EQ(load<Font>("fonts/forged.ttf", forged), nullptr);
    EXPECT_NE(last_error().find(c.reason), std::string::npos) << last_error();
    // Handed to the rasteriser some other way, it is refused there too.
    std::string error;
    EXPECT_FALSE(rasterize_glyphs(std::vector<uint8_t>(forged.begin(), forged.end()), 24, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(AssetFiles, APictureLargerThanTheLimitsIsRefusedBeforeItIsDecoded) {
  // The corpus' picture declares 23000 x 23000 pixels over a few hundred bytes; the others are
  // a 3 x 3 picture's header made to say more (stb_image reads no checksum).
  auto sized = [](uint32_t w, uint32_t h) {
    std::string png = corpus("picture/rgba8.png");
    put_be32(png, 16, w);
    put_be32(png, 20, h);
    return png;
  };
  struct Case {
    const char* name;
    std::string png;
    const char* size;
  };
  const Case cases[] = {
      {"23000 x 23000", corpus("picture/huge_dimensions.png"), "23000 x 23000"},
      {"one side too long", sized(8193, 1), "8193 x 1"},
      {"the other side", sized(1, 8193), "1 x 8193"},
      {"too many pixels in all", sized(4097, 4097), "4097 x 4097"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load<Texture>("ui/big.png", c.png), nullptr);
    EXPECT_NE(last_error().find(std::string("the picture is ") + c.size + " pixels, larger than"), std::string::npos)
        << last_error();
  }
  auto small = load<Texture>("ui/small.png", corpus("picture/rgba8.png"));
  ASSERT_NE(small, nullptr) << last_error();
  EXPECT_EQ(small->width, 3);
  EXPECT_EQ(small->rgba.size(), 3u * 3u * 4u);
}

// The shipped pictures are palettes with a transparency table shorter than the palette: the
// indices past its end are opaque.
TEST_F(AssetFiles, APalettePictureReadsWithItsTransparency) {
  auto picture = load<Texture>("ui/palette.png", corpus("picture/palette8_alpha.png"));
  ASSERT_NE(picture, nullptr) << last_error();
  ASSERT_EQ(picture->width, 5);
  ASSERT_EQ(picture->height, 3);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &picture->rgba[(static_cast<size_t>(y) * 5 + x) * 4];
    return std::vector<int>(p, p + 4);
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(pixel(1, 0), (std::vector<int>{3, 4, 5, 64}));
  EXPECT_EQ(pixel(3, 0), (std::vector<int>{9, 10, 11, 200}));
  EXPECT_EQ(pixel(4, 0), (std::vector<int>{27, 28, 29, 255}));
}

TEST_F(AssetFiles, SoundsPlayAtARateADeviceHasAndWithinFullScale) {
  auto mono = load<AudioClip>("sounds/mono.wav", corpus("sound/mono16.wav"));
  ASSERT_NE(mono, nullptr) << last_error();
  EXPECT_EQ(mono->sample_rate, 22050);
  EXPECT_EQ(mono->samples.size(), 64u);

  // 0.5, -0.5, 1.5, NaN and 0 as 32-bit floats.
  auto floats = load<AudioClip>("sounds/float.wav", corpus("sound/float32.wav"));
  ASSERT_NE(floats, nullptr) << last_error();
  ASSERT_EQ(floats->samples.size(), 5u);
  EXPECT_EQ(floats->samples[2], 1.0f);
  EXPECT_EQ(floats->samples[3], 0.0f);

  EXPECT_EQ(load<AudioClip>("sounds/zero.wav", corpus("sound/rate_zero.wav")), nullptr);
  EXPECT_NE(last_error().find("the sample rate 0 Hz is outside 4000..192000"), std::string::npos) << last_error();
}

// Ogg Vorbis, as the game ships its sounds: mixed down to mono at the stream's rate; a damaged or
// doctored file refused with its reason before the decoder sees it.
TEST_F(AssetFiles, OggVorbisSoundsAreReadOrRefusedWithTheirReason) {
  struct Case {
    const char* file;
    int rate;         // 0: refused
    size_t samples;   // read, at least
    const char* why;  // refused: part of the reason
  };
  const Case cases[] = {
      {"mono8k.ogg", 8000, 400, nullptr},
      {"stereo44k.ogg", 44100, 2205, nullptr},
      {"comment.ogg", 22050, 600, nullptr},
      {"pages.ogg", 22050, 33075, nullptr},
      {"cut_at_a_page.ogg", 22050, 1, nullptr},  // a stream cut between pages plays what it has
      {"rate_high.ogg", 0, 0, "the sample rate 200000 Hz is outside 4000..192000"},
      {"three_channels.ogg", 0, 0, "3 channels"},
      {"vendor_too_long.ogg", 0, 0, "comment header is invalid"},
      {"comments_too_many.ogg", 0, 0, "comment header is invalid"},
      {"damaged.ogg", 0, 0, "is damaged (its checksum does not match)"},
      {"cut_inside_a_page.ogg", 0, 0, "the file ends inside an Ogg page"},
      {"two_streams.ogg", 0, 0, "more than one Ogg stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto clip = load<AudioClip>(std::string("sounds/") + c.file, corpus(std::string("vorbis/") + c.file));
    if (!c.rate) {
      EXPECT_EQ(clip, nullptr);
      EXPECT_NE(last_error().find(c.why), std::string::npos) << last_error();
      continue;
    }
    ASSERT_NE(clip, nullptr) << last_error();
    EXPECT_EQ(clip->sample_rate, c.rate);
    EXPECT_GE(clip->samples.size(), c.samples);
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f) << "the tone is there";
    EXPECT_LE(peak, 1.0f);
  }
}

TEST_F(AssetFiles, AFolderOrAFifoWhereAFileShouldBeFailsAtOnce) {
  std::filesystem::create_directories(t.assets_dir() / "meshes" / "folder.obj");
  ASSERT_EQ(::mkfifo((t.assets_dir() / "meshes" / "pipe.obj").c_str(), 0644), 0) << std::strerror(errno);
  // Nothing ever writes the FIFO: a reader that opened it would wait for ever, so the test
  // process is stopped should that happen.
  ::alarm(60);
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"meshes/folder.obj", "it is a directory, not a file"},
      {"meshes/pipe.obj", "it is not a regular file (a device, a FIFO or a socket)"},
      {"meshes/none.obj", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(t.engine().assets().load<Mesh>(c.path), nullptr);
    EXPECT_EQ(last_error(), std::string("Cannot load asset \"") + c.path + "\": " + c.reason);
  }
  // Scene files and prefabs are read the same way.
  t.assets().write("scenes/build.json", R"({"scenes": ["pipe", "holder"]})");
  ASSERT_EQ(::mkfifo((t.assets_dir() / "scenes" / "pipe.json").c_str(), 0644), 0);
  t.assets().write("scenes/holder.json", R"({"objects": [{"name": "A", "prefab": "meshes/pipe.obj"}]})");
  EXPECT_FALSE(t.engine().load_scene(0));
  EXPECT_EQ(t.engine().loader().last_error(),
            "Cannot load scene scenes/pipe.json: it is not a regular file (a device, a FIFO or a socket)");
  EXPECT_FALSE(t.engine().load_scene(1));
  EXPECT_NE(t.engine().loader().last_error().find("cannot read \"meshes/pipe.obj\": it is not a regular file"),
            std::string::npos)
      << t.engine().loader().last_error();
  ::alarm(0);
}

}  // namespace
}  // namespace sw
