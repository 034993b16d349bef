/*
 * Checks a recipe runs before it lays anything out, so that bad numbers end in a message naming
 * the field, such as "clumps must be 0 to 100000, not -3". On success `error` is left untouched.
 */
#include "scenery/scenery_parts.h"

namespace sw {

bool count_within(int32_t count, const char* what, std::string& error) {
  if (count >= 0 && count <= kMaxCount) return true;
  error = std::string(what) + " must be 0 to " + std::to_string(kMaxCount) + ", not " + std::to_string(count);
  return false;
}

bool placements_within(int64_t placements, const char* what, std::string& error) {
  if (placements <= kMaxPlacements) return true;
  error =
      std::string(what) + " come to " + std::to_string(placements) + ", more than " + std::to_string(kMaxPlacements);
  return false;
}

bool model_ready(const Model& model, const char* what, std::string& error) {
  if (model.mesh && !model.materials.empty()) return true;
  error = std::string(what) + " needs a mesh and its materials";
  return false;
}

}  // namespace sw
