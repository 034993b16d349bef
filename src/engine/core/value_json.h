// Reflected values to and from JSON, for scene files and the state dump.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/reflect.h"

namespace sw {

class Assets;

// A reference read from a scene, resolved once every object of the scene exists.
struct PendingRef {
  const ValueType* type;
  void* address;
  std::string path;   // object path in the scene
  std::string place;  // where it was read, for messages
};

struct ReadContext {
  Assets* assets = nullptr;
  std::vector<PendingRef>* refs = nullptr;
  std::string place;  // e.g. "Player/controller.speed"
};

// Throws SceneError (scene_loader.h) with the place and the reason on bad input.
void read_value(const ValueType& type, void* address, const nlohmann::json& value, ReadContext& ctx);
void read_record(const RecordInfo& record, void* address, const nlohmann::json& object, ReadContext& ctx,
                 const std::vector<std::string>& skip_keys = {});

nlohmann::json write_value(const ValueType& type, const void* address);
nlohmann::json write_record(const RecordInfo& record, const void* address);

}  // namespace sw
