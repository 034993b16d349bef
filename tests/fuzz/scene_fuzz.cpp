// Scene files with arbitrary content, loaded with a small registry of component types that has a
// field of every kind: a clear error, or objects that enter the world and dump cleanly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_service.h"
#include "engine/core/scene_loader.h"
#include "engine/core/state_dump.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace {

enum class Mood : int32_t { Calm, Wild };

struct Gate {
  static constexpr const char* type_name = "Gate";
  static void describe(sw::TypeBuilder<Gate>& t) {
    t.field("width", &Gate::width).field("open", &Gate::open).field("marks", &Gate::marks);
  }
  float width = 1;
  bool open = false;
  std::vector<sw::Vec2> marks;
};

class Probe : public sw::Behaviour {
 public:
  static constexpr const char* type_name = "Probe";
  static void describe(sw::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("big", &Probe::big)
        .field("speed", &Probe::speed)
        .field("exact", &Probe::exact)
        .field("on", &Probe::on)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("position", &Probe::position)
        .field("plane", &Probe::plane)
        .field("turn", &Probe::turn)
        .field("tint", &Probe::tint)
        .field("area", &Probe::area)
        .field("key", &Probe::key)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("gate", &Probe::gate)
        .field("gates", &Probe::gates)
        .field("path", &Probe::path)
        .field("texture", &Probe::texture)
        .field("material", &Probe::material)
        .field("mesh", &Probe::mesh);
  }
  int32_t count = 0;
  int64_t big = 0;
  float speed = 0;
  double exact = 0;
  bool on = false;
  std::string label;
  sw::Vec2 offset;
  sw::Vec3 position;
  sw::Vec4 plane;
  sw::Quat turn;
  sw::Color tint;
  sw::Rect area;
  sw::Key key = sw::Key::None;
  Mood mood = Mood::Calm;
  sw::Ref<sw::GameObject> target;
  sw::Ref<Probe> peer;
  Gate gate;
  std::vector<Gate> gates;
  std::vector<sw::Ref<sw::GameObject>> path;
  std::shared_ptr<sw::Texture> texture;
  std::shared_ptr<sw::Material> material;
  std::shared_ptr<sw::Mesh> mesh;
};

// A component with no fields, for references to the wrong type.
class Marker : public sw::Component {
 public:
  static constexpr const char* type_name = "Marker";
};

sw::Engine& engine() {
  static const std::unique_ptr<sw::Engine> e = [] {
    sw::EngineConfig config;
    config.assets_dir = SLOPEWOOD_FUZZ_ASSETS;
    config.data_dir = sw::fuzz::scratch_dir();
    config.seed = 1;
    auto made = std::make_unique<sw::Engine>(config);
    made->log().set_keep(false);
    made->registry().add<Probe>();
    made->registry().add<Marker>();
    // Copies of the entry's "objects": nests generators and prefabs as deep as the input does.
    made->loader().add_generator("copy", [](const nlohmann::json& entry) { return entry.at("objects"); });
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::Engine& e = engine();
  auto scene = e.loader().load_text(std::string(reinterpret_cast<const char*>(data), size), "scenes/fuzz.json", 0);
  if (!scene) {
    // The file is the scene's, or the prefab's where the fault is in a prefab.
    const std::string& error = e.loader().last_error();
    if (error.rfind("Cannot load scene ", 0) != 0 || error.find(": ", 18) == std::string::npos)
      sw::fuzz::broken("a failed scene load does not name the file and the reason");
    return 0;
  }
  e.world().commit_staged(std::move(scene->objects), scene->name, 0);
  (void)sw::dump_state(e).dump();
  e.world().clear();
  return 0;
}
