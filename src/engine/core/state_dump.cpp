/*
 * Builds a JSON snapshot of the running engine: clock and scene name, registered statics, then the
 * objects as a flat list with parents before their children. Fields are written through
 * reflection, so this code knows no component type by name. The engine's extra sections run last
 * and are merged in at the top level.
 */
#include "engine/core/state_dump.h"

#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/core/value_json.h"
#include "engine/core/world.h"

namespace sw {

using nlohmann::json;

namespace {
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

json dump_state(EngineCore& engine) {
  json out = json::object();
  auto& clock = engine.clock();
  out["frame"] = clock.frame();
  out["time"] = clock.device_time();
  out["time_scale"] = clock.time_scale();
  out["scene"] = engine.world().active_name();
  json statics = json::object();
  for (const auto& s : engine.registry().statics()) statics[s.name] = write_value(*s.type, s.address);
  out["statics"] = statics;
  json objects = json::array();
  engine.world().for_each_object([&](GameObject& o) {
    json j;
    j["path"] = o.path();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.active_self();
    j["active_in_hierarchy"] = o.active_in_hierarchy();
    j["position"] = vec(o.transform().position());
    j["euler"] = vec(o.transform().euler_angles());
    json comps = json::array();
    for (const auto& c : o.components()) {
      json cj;
      cj["type"] = c->type_name();
      // Left out for a component without the flag, so a missing key does not mean disabled.
      if (c->has_enabled_flag()) cj["enabled"] = c->enabled();
      cj["fields"] = write_record(c->type(), c.get());
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    objects.push_back(std::move(j));
  });
  out["objects"] = std::move(objects);
  // The key exists even if no section fills it. A section replaces a key that already has its
  // name, this one included.
  out["gui"] = json::array();
  for (const auto& [name, section] : engine.dump_sections()) out[name] = section();
  return out;
}

}  // namespace sw
