// Finds numbers that have gone NaN or infinite anywhere in the running game: statics, every
// object's transform and every reflected field of every component, records and arrays included.
#pragma once

#include <optional>
#include <string>

namespace sw {

class EngineCore;
struct RecordInfo;

// Where the first non-finite number is, e.g. "Player: controller.dis", or nothing.
std::optional<std::string> find_non_finite(EngineCore& engine);

// The same within one record instance; `where` prefixes the field names in the answer.
std::optional<std::string> find_non_finite(const RecordInfo& record, const void* instance, const std::string& where);

}  // namespace sw
