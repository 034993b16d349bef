// SHARE on the game-over screen of a desktop ride: shown only once the ride has ended, it prints
// the link and keeps the ride as shared.ride; the link carries the very ride (its course, its
// figures, its frames) in its fragment, and opened it offers that ride.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "engine/core/log_service.h"
#include "ride/ride_book.h"
#include "ride/rules/recording_codec.h"
#include "support/e2e_files.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

using nlohmann::json;

constexpr const char* kShareButton = "textures/ride/button_share.png";

const json* share_button(const json& dump) {
  for (const auto& item : dump["gui"])
    if (item["kind"] == "button" && item["texture"] == kShareButton) return &item;
  return nullptr;
}

TEST(Share, TheGameOverScreensShareButtonPrintsTheRidesLinkAndKeepsItsFile) {
  TempDir dir;
  const auto d = dir.path();
  // The bear ends the ride at about 27 s; SHARE is tapped on the game-over screen.
  dir.write("ride.txt", std::string(kSeedOneBearRide) + "29.5 tap 975 680\n");
  auto r = run_slopewood({"--headless", "--scene", "1", "--seed", "1", "--seconds", "31", "--script",
                          (d / "ride.txt").string(), "--data-dir", (d / "data").string(), "--record",
                          (d / "ride.ride").string(), "--dump", "20:" + (d / "riding.json").string(), "--dump",
                          "29:" + (d / "over.json").string(), "--dump", "30.5:" + (d / "shared.json").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(share_button(read_json(d / "riding.json"))) << "nothing to share while riding";
  const json over = read_json(d / "over.json");
  const json* button = share_button(over);
  ASSERT_TRUE(button);
  EXPECT_NEAR(button->at("screen_rect")[0].get<double>() + 40, 975, 1) << "where the script taps";
  EXPECT_NEAR(button->at("screen_rect")[1].get<double>() + 40, 680, 1);

  std::smatch link;
  ASSERT_TRUE(std::regex_search(r.output, link, std::regex("My Slopewood ride: (https://\\S+#ride=[A-Za-z0-9_-]+)")))
      << r.output;
  EXPECT_LT(link[1].length(), 1000) << "half a minute's ride in a short link";
  EXPECT_EQ(dir.read("data/shared.ride"), dir.read("ride.ride")) << "the file is the ride recorded";
  bool noted = false;
  const json shared = read_json(d / "shared.json");
  for (const auto& item : shared["gui"]) noted = noted || item["text"] == "Link printed, kept as shared.ride";
  EXPECT_TRUE(noted) << "the screen says what was done";

  LogService log;
  ASSERT_TRUE(RideBook::hand_in_link(link[1].str(), log));
  EXPECT_EQ(*RideBook::offered, decode_recording(dir.read("ride.ride")).recording);
  RideBook::offered.reset();
}

}  // namespace
}  // namespace sw::test
