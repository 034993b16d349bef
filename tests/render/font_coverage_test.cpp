// The fonts the game ships are cut to the characters it draws (tools/cut_fonts.py). This holds
// them to every text the game can show: the strings of its scenes and prefabs (labels, the ads'
// unit names), the string literals of the code that draws the HUD, the menu and the sandbox's
// ads, and the characters of the numbers it writes. A text with a character they lack fails
// here until tools/make_assets cuts them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/truetype_check.h"
#include "support/test_engine.h"

// A copy of the rasteriser of its own, to look characters up in a font's map as the game does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace sw {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each text with where it comes from.
using Texts = std::vector<std::pair<std::string, std::string>>;

void strings_of(const nlohmann::json& value, const std::string& where, Texts& out) {
  if (value.is_string()) out.push_back({value.get<std::string>(), where});
  if (value.is_structured())
    for (const auto& v : value) strings_of(v, where, out);
}

Texts game_texts() {
  const fs::path root = test::source_dir();
  Texts texts{{"0123456789-.", "the HUD's numbers"}};
  for (const char* folder : {"assets/scenes", "assets/prefabs"})
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
      if (e.path().extension() == ".json")
        strings_of(nlohmann::json::parse(read(e.path())), fs::relative(e.path(), root).string(), texts);
  // Escapes (a newline, a quote) draw no character of their own.
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re"), escape(R"(\\.)");
  std::vector<fs::path> code;
  for (const char* part : {"ride", "world", "frontend", "ads", "sdk"})
    for (const auto& e : fs::recursive_directory_iterator(root / "src" / part))
      if (e.path().extension() == ".cpp" || e.path().extension() == ".h") code.push_back(e.path());
  for (const fs::path& file : code) {
    const std::string text = read(file);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), literal); m != std::sregex_iterator(); ++m)
      texts.push_back({std::regex_replace((*m)[1].str(), escape, ""), fs::relative(file, root).string()});
  }
  return texts;
}

TEST(FontCoverage, TheShippedFontsHoldEveryCharacterTheGameCanDraw) {
  const Texts texts = game_texts();
  ASSERT_GT(texts.size(), 100u);
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    const std::string ttf = read(test::source_dir() / "assets/fonts" / name);
    std::string error;
    ASSERT_TRUE(check_truetype(std::span(reinterpret_cast<const uint8_t*>(ttf.data()), ttf.size()), error)) << error;
    stbtt_fontinfo font;
    ASSERT_TRUE(stbtt_InitFont(&font, reinterpret_cast<const unsigned char*>(ttf.data()), 0));
    std::map<uint32_t, std::string> lacking;  // a character and the first text it is in
    for (const auto& [text, where] : texts)
      for (size_t i = 0; i < text.size();) {
        const uint32_t cp = next_codepoint(text, i);
        if (cp < kFirstBakedCodepoint) continue;  // a control character is drawn as nothing
        // Past Latin-1 no atlas has it, whatever the font holds.
        if (cp > kLastBakedCodepoint || stbtt_FindGlyphIndex(&font, static_cast<int>(cp)) == 0)
          lacking.emplace(cp, "\"" + text + "\" in " + where);
      }
    for (const auto& [cp, first] : lacking)
      ADD_FAILURE() << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << cp << " of " << first
                    << " is not in the cut font: run tools/make_assets to cut the fonts again";
  }
  // The cut is a cut: the whole of DejaVu is several hundred kilobytes.
  EXPECT_LT(fs::file_size(test::source_dir() / "assets/fonts/DejaVuSans.ttf"), 60'000u);
}

}  // namespace
}  // namespace sw
