// A scene file that cannot be loaded: the file, the place in it and the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace sw {

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sw
