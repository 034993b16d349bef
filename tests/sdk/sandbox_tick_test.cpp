// The sandbox is an engine service, not an object of the scene: its main-thread executor runs
// every frame ahead of all of the game's updates, whichever objects came before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/ads_sdk.h"
#include "sdk/install.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Posts to the SDK's main thread in each update and notes when its action runs.
class Poster : public Behaviour {
 public:
  static constexpr const char* type_name = "Poster";
  static void describe(TypeBuilder<Poster>&) {}
  void update() override {
    trace.push_back("update");
    services().ads->post_to_main_thread([this] { trace.push_back("posted"); });
  }
  std::vector<std::string> trace;
};

TEST(SandboxTick, PostedActionsRunAtTheStartOfTheNextFrameAndTheSceneHoldsNoObjectOfTheSdk) {
  test::TestEngine t;
  t.engine().registry().add<Poster>();
  auto& poster = t.object("Poster").add_component<Poster>();  // before the SDK
  install_sdk_stand_ins(t.engine(), {});
  EXPECT_EQ(t.world().roots().size(), 1u);
  t.frames(3);
  EXPECT_EQ(poster.trace, (std::vector<std::string>{"update", "posted", "update", "posted", "update"}));
}

}  // namespace
}  // namespace sw
