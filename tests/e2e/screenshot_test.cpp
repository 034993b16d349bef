/*
 * Asks the binary for screenshots at given times and checks the resulting files by their PNG
 * header alone, without decoding the picture. A second run aims at a path that cannot be written
 * and expects a line in the log and a normal exit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Width and height from a PNG's header, or (0, 0) when it is not one.
std::pair<int, int> png_size(const std::filesystem::path& file) {
  // The 24 bytes are the 8-byte signature, the length and type of the first chunk, then width and
  // height. A missing or shorter file fails the read and gives (0, 0).
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the highest byte first: 320 is 0, 0, 1, 64, that is 256 + 64.
  auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be32(16), be32(20)};
}

TEST(Screenshots, HeadlessRunWritesEachAskedFrameAtTheScreenSize) {
  test::TempDir dir;
  auto a = dir.path() / "a.png", b = dir.path() / "b.png";
  auto r =
      test::run_slopewood({"--headless", "--seconds", "1.2", "--size", "320x200", "--data-dir", dir.path().string(),
                           "--screenshot", "0.5:" + a.string(), "--screenshot", "1:" + b.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  if (r.output.find("Screenshots need an OpenGL context") != std::string::npos) GTEST_SKIP() << r.output;
  EXPECT_EQ(png_size(a), (std::pair{320, 200}));
  EXPECT_EQ(png_size(b), (std::pair{320, 200}));
}

// The folder "missing" is never created, so the screenshot file cannot be opened.
TEST(Screenshots, AnUnwritableFileIsReportedAndTheRunGoesOn) {
  test::TempDir dir;
  auto log = dir.path() / "run.log";
  auto r = test::run_slopewood({"--headless", "--seconds", "1", "--size", "64x64", "--data-dir", dir.path().string(),
                                "--log", log.string(), "--screenshot",
                                "0.5:" + (dir.path() / "missing" / "x.png").string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("screenshot"), std::string::npos) << text;
}

}  // namespace
}  // namespace sw
