// The game binary with the placeholder scenes: the ads service's start-up in the run log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/test_engine.h"

namespace sw::test {
namespace {

// Runs the real game binary without a window for 4 seconds and checks that the ads service's
// start-up lines reach its log file in order. The log is cut down to its messages and compared as
// a subsequence, so other lines may come in between.
TEST(AdsRun, StartUpLinesAndLoadResultsInTheRunLog) {
  TempDir dir;
  std::string command = std::string("\"") + SLOPEWOOD_BINARY + "\" --headless --seconds 4 --log \"" +
                        (dir.path() / "run.log").string() + "\" --data-dir \"" + (dir.path() / "data").string() +
                        "\" --seed 3";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<std::string> messages;
  std::istringstream log(dir.read("run.log"));
  for (std::string line; std::getline(log, line);) {
    // FRAME SECONDS LEVEL MESSAGE
    size_t at = 0;
    // Finds the third space, after which the message starts: "12 0.20 info Start call" gives index
    // 12, and the text from 13 on is "Start call". Lines with fewer than three spaces are skipped.
    for (int i = 0; i < 3 && at != std::string::npos; ++i) at = line.find(' ', at + 1);
    if (at != std::string::npos) messages.push_back(line.substr(at + 1));
  }
  const char* expected[] = {"Start call",
                            "Initialization complete.",
                            "Requesting Banner ad.",
                            "Requesting Interstitial ad.",
                            "Requesting Banner ad.",
                            "Requesting App Open ad.",
                            "Banner ad loaded.",
                            "Interstitial ad loaded.",
                            "Banner ad loaded.",
                            "App Open ad loaded. Please background the app and return."};
  size_t next = 0;
  // Each message can satisfy only one entry, so the repeated banner lines need two separate
  // messages. If the check fails, next is the index of the first entry not found.
  for (const auto& m : messages)
    if (next < std::size(expected) && m == expected[next]) ++next;
  EXPECT_EQ(next, std::size(expected)) << dir.read("run.log");
}

}  // namespace
}  // namespace sw::test
