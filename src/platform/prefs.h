// The persistent preference store: string keys to integers and floats.
#pragma once

#include <string_view>

namespace sw {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int get_int(std::string_view key, int fallback = 0) const = 0;
  virtual float get_float(std::string_view key, float fallback = 0.0f) const = 0;
  virtual bool has_key(std::string_view key) const = 0;
  virtual void set_int(std::string_view key, int value) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  // Raises a float to at least `value`, never lowers it: the save keeps the larger of `value` and
  // what the file holds then, so a copy that read an older value cannot undo a higher one.
  virtual void raise_float(std::string_view key, float value) = 0;
  virtual void delete_key(std::string_view key) = 0;
  // Writes pending changes now; the engine also saves at the end of every frame that changed them.
  virtual void save() = 0;
};

}  // namespace sw
