/*
 * Runs the menu headless for a minute with a state dump at each second from 1 to 59, then reads
 * the dumps in order to follow two things over time: the rider's z position and the sprite on the
 * promotion tile.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Returns a pointer into the dump, not a copy, so the dump must outlive it; null when no object
// has that path.
const nlohmann::json* find_object(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const nlohmann::json* find_component(const nlohmann::json& object, const std::string& type) {
  for (const auto& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// A minute of the menu: the rider loops down the slope behind
// the menu and the promotion tile goes through its apps.
TEST(MenuScene, RiderLoopsAndTileCycles) {
  test::TempDir dir;
  std::vector<std::string> args{"--headless", "--seconds", "60", "--data-dir", dir.path().string()};
  for (int t = 1; t < 60; ++t) {
    args.push_back("--dump");
    args.push_back(std::to_string(t) + ":" + (dir.path() / ("d" + std::to_string(t) + ".json")).string());
  }
  auto r = test::run_slopewood(args);
  ASSERT_EQ(r.exit_code, 0) << r.output;

  // The rider's z grows along the slope, and a drop of more than 500 between two dumps counts as a
  // jump back to the start: -3500 to -4100 counts, -3500 to -3600 does not. The first dump is left
  // out, because against the initial last_z of 0 its z, at most -3390, would count as a jump.
  int resets = 0;
  float last_z = 0;
  std::set<std::string> icons;
  for (int t = 1; t < 60; ++t) {
    std::ifstream in(dir.path() / ("d" + std::to_string(t) + ".json"));
    auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << "dump at " << t;
    const auto* rider = find_object(dump, "MenuRider");
    const auto* tile = find_object(dump, "Canvas/MenuPopUp/PromoTile");
    ASSERT_TRUE(rider && tile);
    float z = (*rider)["position"][2];
    EXPECT_LE(z, -3390) << "past the end of the loop at " << t;
    if (t > 1 && z < last_z - 500) ++resets;
    last_z = z;
    icons.insert((*find_component(*tile, "Image"))["fields"]["sprite"].get<std::string>());
  }
  EXPECT_GE(resets, 1);
  EXPECT_EQ(icons, (std::set<std::string>{"ui/promo_tile.png", "ui/promo_snow_trail.png", "ui/promo_river_canoe.png",
                                          "ui/promo_cliff_jump.png"}));
}

}  // namespace
}  // namespace sw
