// The analytics sender and the sink's analytics.jsonl.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "ads_rig.h"
#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "sdk/analytics_sink.h"
#include "sdk/install.h"

namespace sw::test {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST(Analytics, OneJsonLinePerEventWithAndWithoutTheLevelParameter) {
  AdsRig rig;
  rig.seconds(0.5);
  CustomEvents* events = rig.manager().get_component<CustomEvents>();
  events->CustomEvent("SimpleMode");
  rig.seconds(1.0);
  events->LevelEvent("LevelCompleted", 2);
  events->LevelEvent("LevelFailed", 1);

  auto lines = lines_of(rig.test().data().read("analytics.jsonl"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\{"t": 0\.5[0-9]{2}, "name": "SimpleMode", "params": \{\}\})")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex(R"(\{"t": 1\.5[0-9]{2}, "name": "LevelCompleted", "params": \{"level_no": 2\}\})")))
      << lines[1];
  auto failed = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(failed["name"], "LevelFailed");
  EXPECT_EQ(failed["params"], (nlohmann::json{{"level_no", 1}}));
}

TEST(Analytics, AnUnwritableDataFolderGivesOneErrorEachAndTheGameGoesOn) {
  TempDir base;
  base.write("taken", "a file where the data folder should be");
  EngineConfig config;
  config.assets_dir = base.path();
  config.data_dir = base.path() / "taken" / "data";
  config.seed = 1;
  Engine engine(config);
  register_game_types(engine.registry());
  install_sdk_stand_ins(engine, {});
  GameObject& manager = engine.world().create_object("AdsManager");
  manager.add_component<AdsController>().topLefbigbanner = true;
  auto& events = manager.add_component<CustomEvents>();
  for (int i = 0; i < 3 * 60; ++i) engine.run_frame(1.0 / 60);
  dynamic_cast<AnalyticsSink&>(*engine.services().analytics).wait_for_check();
  events.CustomEvent("VrMode");
  events.LevelEvent("LevelFailed", 1);
  for (int i = 0; i < 10; ++i) engine.run_frame(1.0 / 60);

  int dependency = 0, write = 0;
  for (const auto& line : engine.log().lines()) {
    if (line.find(" error Could not resolve all analytics dependencies: UnavailablePermission") != std::string::npos)
      ++dependency;
    if (line.find(" error Cannot write analytics events to analytics.jsonl") != std::string::npos) ++write;
  }
  EXPECT_EQ(dependency, 1);
  EXPECT_EQ(write, 1);
  EXPECT_TRUE(engine.log().messages().size() > 0);
}

}  // namespace
}  // namespace sw::test
