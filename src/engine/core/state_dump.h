// The state dump: frame, time, scene, statics, every object with its components' fields, and
// extra sections (the overlay GUI's draw list).
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace sw {

class EngineCore;

nlohmann::json dump_state(EngineCore& engine);

}  // namespace sw
